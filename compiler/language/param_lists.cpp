// Parameter lists of function types: the C-style list and the reacc list.
// The outermost list being parsed also records its parameter names for the
// function body that may follow.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/bounded_string.h"
#include "compiler/language/compile_ops.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"

namespace {

// Raises the nesting depth of parameter lists for one list, and lowers it
// again however the list ends (including a parse error).
struct ParamDepthScope {
  int32_t depth;
  ParamDepthScope() : depth(g_types.paramDepth++) {}
  ~ParamDepthScope() { --g_types.paramDepth; }
  ParamDepthScope(const ParamDepthScope &) = delete;
  ParamDepthScope &operator=(const ParamDepthScope &) = delete;
};

// The parameters gathered for one list.
struct ParamCollector {
  // Room for the parameters; only the first `count` are ever stored or
  // read, so the 136 slots are not constructed for every list.
  union Slot {
    QccParam param;
    Slot() {}
  };
  Slot slots[kMaxParams];
  uint32_t count = 0;
  bool outermost = false;
};

// The collector of the list at nesting `depth`, emptied: one per depth,
// kept for the next lists, so a list takes no heap allocation.
ParamCollector &CollectorAt(int32_t depth) {
  static std::vector<std::unique_ptr<ParamCollector>> pool;
  while (pool.size() <= size_t(depth)) pool.push_back(std::make_unique<ParamCollector>());
  ParamCollector &c = *pool[size_t(depth)];
  c.count = 0;
  c.outermost = false;
  return c;
}

// Starts the function type of a list and, for the outermost list, clears
// the recorded names.
QccType *BeginList(ParamCollector &c, int32_t depth, QccType *returnType) {
  c.outermost = depth == 0;
  if (c.outermost) {
    g_typeParse.variadicName = nullptr;
    g_typeParse.paramNameCount = 0;
  }
  QccType *type = NewType(type_function->name, kTypeFunction, false);
  type->target = returnType;
  return type;
}

// Parse error 86 before a parameter past the limit.
void CheckRoom(const ParamCollector &c) {
  if (c.count >= kMaxParams)
    ParseError(kErrorTooManyParameters,
               "Too many parameters. Sorry. (limit is %i)\n", kMaxParams);
}

// Refuses a struct or union parameter wider than the three words of the
// parameter slot it travels in: the callee would receive only part of it.
void CheckParamWidth(const QccParam &param) {
  const QccType *type = param.type;
  if (!type || (type->kind != kTypeStruct && type->kind != kTypeUnion) ||
      type->size <= 3)
    return;
  char name[256];
  ParseError(kWarnGeneral,
             "parameter %s: %s is %u words, but a parameter holds at most 3 "
             "(pass a pointer to it instead)",
             param.name && *param.name ? param.name : "(unnamed)",
             TypeName(type, name, sizeof name), unsigned(type->size));
}

// Stores one parameter and, for the outermost list, its name.
void AddParam(ParamCollector &c, const QccParam &param) {
  CheckRoom(c);
  CheckParamWidth(param);
  new (&c.slots[c.count].param) QccParam(param);
  if (c.outermost) {
    BoundedCopy(g_typeParse.paramNames[c.count], param.name ? param.name : "",
                kParamNameSize);
    g_typeParse.paramNameCount = static_cast<int32_t>(c.count + 1);
  }
  ++c.count;
}

// The "..." has been read: marks the type variadic and reads an optional
// name for the extra arguments, then the closing ")".
void FinishVariadic(ParamCollector &c, QccType *type) {
  type->flags |= kTypeVariadic;
  if (LexCheckPunct(")")) return;
  if (g_lexer.tokenKind != TokenName)
    ParseError(kWarnGeneral, "\"%s\" - not a name", g_lexer.tokenText);
  const char *name = LexParseName();
  type->flags |= kTypeNamedVariadic;
  if (c.outermost) {
    BoundedCopy(g_typeParse.variadicNameBuffer, name, kParamNameSize);
    g_typeParse.variadicName = g_typeParse.variadicNameBuffer;
  }
  LexExpect(")");
}

// Copies the parameters into the type and interns it unless copying.
QccType *FinishList(ParamCollector &c, QccType *type, bool copyMode) {
  if (c.count) {
    size_t bytes = sizeof(QccParam) * c.count;
    type->params = static_cast<QccParam *>(HunkAlloc(bytes));
    for (uint32_t i = 0; i < c.count; ++i) type->params[i] = c.slots[i].param;
    type->paramCount = c.count;
  }
  if (copyMode) {
    NoteTypeChanged(type);
    return type;
  }
  return InternType(type);
}

// Whether the current token is the reacc word, compared as names are.
bool IsReaccWord(const char *word) {
  if (g_lexer.tokenKind != TokenName) return false;
  return FlagOn(FlagCaseinsens) ? !strcasecmp(g_lexer.tokenText, word)
                                : !std::strcmp(g_lexer.tokenText, word);
}

// A parameter of type void: alone before ")" it means the list is empty,
// as in C (true; the ")" is consumed); beside other parameters it is an
// error.
bool CheckVoidList(const ParamCollector &c, const QccParam &param) {
  if (param.type->kind != kTypeVoid || param.optional || param.out)
    return false;
  if (c.count == 0 && LexCheckPunct(")")) return true;
  ParseError(kWarnGeneral, "void must be the only parameter");
}

// "= value" after a parameter: its default. After a parameter with a
// default, every later one needs a default too (optional ones may be left
// out anyway).
void ParseParamDefault(QccParam *param, bool *defaultSeen) {
  if (LexCheckPunct("=")) {
    if (!g_compileOps.parseParamDefault)
      ParseError(kWarnGeneral,
                 "default parameter values are not supported here");
    g_compileOps.parseParamDefault(param);
    *defaultSeen = true;
    return;
  }
  if (*defaultSeen && !param->optional)
    ParseError(kWarnGeneral,
               "parameter %s has no default value but follows one that has",
               param->name && *param->name ? param->name : "(unnamed)");
}

}  // namespace

// A C-style parameter list after "(": the function type returning
// `returnType`.
QccType *ParseParamList(bool copyMode, QccType *returnType) {
  ParamDepthScope depth;
  ParamCollector *c = &CollectorAt(depth.depth);
  QccType *type = BeginList(*c, depth.depth, returnType);
  if (LexCheckPunct(")")) return FinishList(*c, type, copyMode);
  bool optionalSeen = false, defaultSeen = false;
  for (;;) {
    if (LexCheckPunct("...")) {
      FinishVariadic(*c, type);
      break;
    }
    CheckRoom(*c);
    QccParam param{};
    param.name = "";
    if (LexCheckKeyword(KeywordOn(KeywordInout), "inout")) param.out = 1;
    if (LexCheckKeyword(KeywordOn(KeywordOptional), "optional")) {
      param.optional = 1;
      optionalSeen = true;
    } else if (optionalSeen) {
      param.optional = 1;
      ReportWarning(kWarnOptionalNotOnAll,
                    "optional not specified on all optional args\n");
    }
    param.type = ParseType(false, false);
    if (!param.type) ParseError(kWarnGeneral, "unexpected EOF");
    if (CheckVoidList(*c, param)) break;
    if (param.type->kind != kTypeVoid && std::strcmp(g_lexer.tokenText, ",") &&
        std::strcmp(g_lexer.tokenText, ")")) {
      if (LexCheckPunct("...")) {
        FinishVariadic(*c, type);
        break;
      }
      param.name = LexParseName();
    }
    ParseParamDefault(&param, &defaultSeen);
    AddParam(*c, param);
    if (LexCheckPunct(",")) continue;
    LexExpect(")");
    break;
  }
  return FinishList(*c, type, copyMode);
}

// The reacc parameter list after "(": entries "name : type", "arg", "vect"
// or "...", separated by ";".
QccType *ParseReaccParamList(bool copyMode, QccType *returnType) {
  ParamDepthScope depth;
  ParamCollector *c = &CollectorAt(depth.depth);
  QccType *type = BeginList(*c, depth.depth, returnType);
  g_typeParse.variadicName = nullptr;
  if (LexCheckPunct(")")) return FinishList(*c, type, copyMode);
  for (;;) {
    if (LexCheckPunct("...")) {
      type->flags |= kTypeVariadic;
      LexExpect(")");
      break;
    }
    CheckRoom(*c);
    QccParam param{};
    param.name = "";
    if (IsReaccWord("arg")) {
      LexNext();
      param.type = NewType("Variant", kTypeVariant, false);
    } else if (IsReaccWord("vect")) {
      LexNext();
      param.type = NewType("Vector", kTypeVector, false);
    } else {
      param.name = LexParseName();
      LexExpect(":");
      param.type = ParseType(true, false);
      if (!param.type) ParseError(kWarnGeneral, "unexpected EOF");
    }
    if (param.type->kind == kTypeVoid) {
      LexExpect(")");
      break;
    }
    AddParam(*c, param);
    if (LexCheckPunct(";")) continue;
    LexExpect(")");
    break;
  }
  return FinishList(*c, type, copyMode);
}

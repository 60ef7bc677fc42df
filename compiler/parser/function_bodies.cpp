// Function definitions: builtin numbers and names, bodies with their
// parameter locals and prologue (parameters past the eighth, variable
// arguments), nested bodies, and the epilogue with goto resolution and the
// closing DONE.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "compiler/codegen/asm_listing.h"
#include "compiler/codegen/calls.h"
#include "compiler/codegen/definition_notes.h"
#include "compiler/codegen/defs.h"
#include "compiler/codegen/emit.h"
#include "compiler/codegen/flow_checks.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/growable_array.h"
#include "compiler/language/hash.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"
#include "compiler/parser/parser_internal.h"

namespace {

enum : int32_t { kEngineParms = 8, kVaListSlots = 24 };

// True when a label of the function being compiled is at `statement`.
bool LabelAt(int32_t statement) {
  for (int32_t i = 0; i < g_parser.labelCount; ++i)
    if (g_parser.labels[i].statement == statement) return true;
  return false;
}

// The builtin number of the current immediate token, which it consumes.
int32_t ParseBuiltinNumber() {
  if (g_lexer.tokenKind == TokenImmediate &&
      g_lexer.immediateKind == ImmediateInteger) {
    int32_t n = g_lexer.immediateValue.intValue;
    LexNext();
    return n;
  }
  if (g_lexer.tokenKind == TokenImmediate &&
      g_lexer.immediateKind == ImmediateFloat) {
    float f = g_lexer.immediateValue.floatValue;
    if (f == std::floor(f) && std::fabs(f) < 2147483520.0f) {
      LexNext();
      return int32_t(f);
    }
  }
  ParseError(kErrorBadBuiltinNumber, "Bad builtin immediate");
}

// A global found by name or made with the given type and flags.
QccDef *RunGlobal(QccType *type, const char *name, uint32_t flags) {
  QccDef *def = LookupDef(name, nullptr, -1, kDefSilent);
  if (!def) def = FindOrCreateDef(type, name, nullptr, kDefCreate, 0, flags);
  ReleaseRef(def);
  return def;
}

// The word holding argument slot `s`: an engine slot or "$parm<s>".
QccValue ArgumentSlot(int32_t s, QccType *type) {
  return QccValue{ArgumentSlotDef(s), 0, type};
}

// The name parameter `i` was given where the type was parsed: in the
// list just read, or in the type's own records.
const char *ParameterName(const QccType *type, uint32_t i, bool fromType) {
  if (!fromType && int32_t(i) < g_typeParse.paramNameCount)
    return g_typeParse.paramNames[i];
  return type->params[i].name ? type->params[i].name : "";
}

// Parameter locals, the copies of parameters past the eighth, and the
// variable-argument set-up.
void EmitPrologue(QccFunction *f, QccType *type) {
  uint32_t count = type->paramCount;
  bool namesFromType = g_parser.paramNamesFromType;
  g_parser.paramNamesFromType = false;
  QccDef **locals = count ? static_cast<QccDef **>(HunkAlloc(sizeof(QccDef *) * count))
                          : nullptr;
  for (uint32_t i = 0; i < count; ++i) {
    const char *name = ParameterName(type, i, namesFromType);
    if (!name[0]) ParseError(kErrorUnnamedParameter, "Parameter is not named");
    QccParam &p = type->params[i];
    QccDef *local = FindOrCreateDef(p.type, HunkStrdup(name), f, kDefCreateUnique,
                                    int32_t(p.arraySize), 0);
    local->referenced = true;
    local->used = true;
    locals[i] = local;
    ReleaseRef(local);
  }
  f->firstStatement = g_program.numStatements;
  for (uint32_t i = kEngineParms; i < count; ++i) {
    bool vector = type->params[i].type->kind == kTypeVector;
    QccType *wordType = vector ? type_vector : type_float;
    EmitStatement(vector ? OP_STORE_V : OP_STORE_F, ArgumentSlot(int32_t(i), wordType),
                  QccValue{locals[i], 0, wordType}, NoValue());
  }
  if (type->flags & kTypeNamedVariadic) {
    const char *counter = g_typeParse.variadicName;
    if (!counter || !counter[0])
      FatalError(kErrorGeneral,
                 "I forgot what the va_count argument is meant to be called");
    QccDef *local = FindOrCreateDef(type_float, HunkStrdup(counter), f, kDefCreate, 0, 0);
    QccValue named = FloatImmediate(float(count));
    EmitStatement(OP_SUB_F, QccValue{RunGlobal(type_float, "__va_count", 0), 0, type_float},
                  named, QccValue{local, 0, type_float});
    ReleaseRef(named);
    ReleaseRef(local);
  }
  if (type->flags & kTypeVariadic) {
    bool indexable = RowValidForTarget(OP_FETCH_GBL_F) || RowValidForTarget(OP_LOADA_F);
    QccDef *list = FindOrCreateDef(type_vector, "__va_list", f, kDefCreate, kVaListSlots,
                                   indexable ? 0u : uint32_t(kDefStatic));
    for (int32_t i = 0; i < kVaListSlots; ++i)
      EmitStatement(OP_STORE_V, ArgumentSlot(int32_t(count) + i, type_vector),
                    QccValue{list, 3 * i, type_vector}, NoValue());
    ReleaseRef(list);
  }
}

// Patches every pending goto to its label; error 133 for a missing one.
void ResolveGotos() {
  for (int32_t g = 0; g < g_parser.gotoCount; ++g) {
    const LabelMark &jump = g_parser.gotos[g];
    const LabelMark *label = nullptr;
    for (int32_t l = 0; l < g_parser.labelCount && !label; ++l)
      if (!strncmp(g_parser.labels[l].name, jump.name, 255)) label = &g_parser.labels[l];
    if (!label) {
      g_parser.gotoCount = 0;
      ParseError(kErrorBadGoto, "Goto statement with no matching label \"%s\"",
                 jump.name);
    }
    QccStatement *st = &g_program.statements[jump.statement];
    int slot = JumpDistanceSlot(st->op);
    SetOperandOffset(st, slot, OperandOffset(*st, slot) + label->statement - jump.statement);
  }
  g_parser.gotoCount = 0;
}

// Whether a jump of the function lands just past its last statement,
// not counting one right after a RETURN or DONE.
bool JumpLandsAtEnd(int32_t first) {
  int32_t end = g_program.numStatements;
  for (int32_t i = first; i < end; ++i) {
    int slot = JumpDistanceSlot(g_program.statements[i].op);
    if (slot >= 0) {
      if (JumpTarget(i, slot) != end) continue;
      if (i > first) {
        int before = g_program.statements[i - 1].op;
        if (before == OP_RETURN || before == OP_DONE) continue;
      }
      return true;
    }
  }
  return false;
}

// The closing of a body: DONE unless return_only proves it unreachable.
void EmitClosing(QccFunction *f) {
  int32_t first = f->firstStatement;
  int32_t last = g_program.numStatements - 1;
  bool needsEnding = last < first || (g_program.statements[last].op != OP_RETURN &&
                                      g_program.statements[last].op != OP_DONE);
  if (OptimisationOn(OptReturnOnly) && !needsEnding && !JumpLandsAtEnd(first)) {
    ++g_session.optres.returnOnly;
    return;
  }
  WriteBackInout();
  EmitStatement(OP_DONE, NoValue(), NoValue(), NoValue());
}

// Takes the finished function's locals (those made after `mark`) out of
// the local name table: no later code can name them, and lookups in the
// functions that follow then only walk their own locals. They stay on the
// definition list and the function's locals chain.
void HideFunctionLocals(QccFunction *f, QccDef *mark) {
  if (!mark || !g_defs.locals) return;
  for (QccDef *d = DefNext(mark); d; d = DefNext(d)) {
    if (DefScope(d) != f || d->hidden || !d->name || !d->name[0]) continue;
    g_hashOps.removeData(g_defs.locals, d->name, d);
    d->hidden = true;
  }
}

// The epilogue: gotos, closing, per-function checks and layout, the
// pending jump checks and the closing "}".
void FinishBody(QccFunction *f, QccDef *mark) {
  ResolveGotos();
  EmitClosing(f);
  int32_t first = f->firstStatement, end = g_program.numStatements;
  const QccType *returnType = f->type ? f->type->target : nullptr;
  CheckControlPaths(first, end, returnType && returnType->kind != kTypeVoid, LabelAt);
  ResolveLockedTemps(first, end);
  LayoutLocals(f, first, end);
  if (OptimisationOn(OptCompoundJumps)) ShortenJumpChains(first, end);
  ListFunction(f, first);
  HideFunctionLocals(f, mark);
  g_parser.labelCount = 0;
  const char *name = f->name ? f->name : "";
  if (g_parser.pendingContinues) {
    g_parser.pendingContinues = 0;
    ParseError(kErrorIllegalContinue, "%s: function contains illegal continues",
               name);
  }
  if (g_parser.pendingBreaks) {
    g_parser.pendingBreaks = 0;
    ParseError(kErrorIllegalBreak, "%s: function contains illegal breaks",
               name);
  }
  if (g_parser.pendingCases) {
    g_parser.pendingCases = 0;
    ParseError(kErrorIllegalCase, "%s: function contains illegal cases", name);
  }
  LexExpect("}");
}

// The reacc local declarations "name : type ;" before a body's "{".
void ParseReaccLocals(QccFunction *f) {
  while (!LexCheckPunct("{")) {
    const char *name = LexParseName();
    LexExpect(":");
    QccType *type = ParseType(false, false);
    if (!type) ParseError(kWarnGeneral, "Unexpected EOF");
    LexExpect(";");
    QccDef *local = FindOrCreateDef(type, name, f, kDefCreate, 0, 0);
    ReleaseRef(local);
  }
}

// The statements (or assembler statements) of a body up to its "}".
void ParseBodyStatements(QccFunction *f) {
  if (TokenIs("[")) {
    LexNext();
    ParseStateClause();
  }
  bool assembler = LexCheckKeyword(KeywordOn(KeywordAsm), "asm");
  if (assembler) {
    LexExpect("{");
  } else if (LexCheckKeyword(KeywordOn(KeywordVar), "var")) {
    ParseReaccLocals(f);
  } else {
    LexExpect("{");
  }
  while (!TokenIs("}")) {
    if (g_lexer.tokenKind == TokenEof)
      ParseError(kWarnGeneral, "Unexpected EOF");
    if (assembler) ParseAsmStatement();
    else ParseStatement();
  }
}

// True when `f` is the builtin record of `number` named `name`.
bool IsBuiltinRecord(const QccFunction &f, int32_t number, const char *name) {
  return f.firstStatement == -1 && f.builtin == number && f.name &&
         !strcmp(f.name, name);
}

// Restores the compile state of the function a body was started in.
struct BodyScope {
  QccFunction *function = g_defs.currentFunction;
  ReportFunction diagFunction = g_diag.currentFunction;
  ~BodyScope() {
    g_defs.currentFunction = function;
    g_diag.currentFunction = diagFunction;
  }
};

}  // namespace

// The index of a function record.
int32_t FunctionIndex(const QccFunction *f) {
  return int32_t(f - g_program.functions);
}

// Records a label at the current statement.
void AddLabel(const char *name) {
  GrowForItem(g_parser.labels, g_parser.labelCount, g_parser.labelCapacity, "labels");
  g_parser.labels[g_parser.labelCount++] = LabelMark{name, g_program.numStatements};
}

// Records a jump waiting for a label.
void AddPendingGoto(const char *name, int32_t statement) {
  GrowForItem(g_parser.gotos, g_parser.gotoCount, g_parser.gotoCapacity, "goto statements");
  g_parser.gotos[g_parser.gotoCount++] = LabelMark{name, statement};
}

// A builtin number (and name) after "#" or ":", reusing a matching record
// of a redeclaration.
QccFunction *ParseBuiltinValue(QccDef *def, QccType *type) {
  int32_t number = 0;
  const char *builtinName = nullptr;
  if (g_lexer.tokenKind == TokenImmediate && g_lexer.immediateKind == ImmediateString) {
    if (g_lexer.tokenText[0]) builtinName = HunkStrdup(g_lexer.tokenText);
    LexNext();
  } else if (g_lexer.tokenKind == TokenName) {
    builtinName = LexParseName();
  } else {
    number = ParseBuiltinNumber();
  }
  if (LexCheckPunct(":")) builtinName = LexParseName();
  const char *recordName = builtinName ? builtinName : def->name;
  if (def->initialised) {
    // The record the definition already names is the usual match; other
    // records are searched only when it differs.
    uint32_t current = DefValue(def)[def->offset];
    if (current > 0 && int32_t(current) < g_program.numFunctions &&
        IsBuiltinRecord(g_program.functions[current], number, recordName))
      return &g_program.functions[current];
    for (int32_t i = 1; i < g_program.numFunctions; ++i)
      if (IsBuiltinRecord(g_program.functions[i], number, recordName))
        return &g_program.functions[i];
  }
  QccFunction *f = NewFunction(def, number);
  f->name = recordName;
  f->type = type;
  return f;
}

// A function's value: "#n", the acc "external n;", or a body.
QccFunction *ParseFunctionBody(QccDef *def, QccType *type) {
  g_expr.truthValue = 0;
  if (LexCheckPunct("#") || LexCheckPunct(":")) {
    QccFunction *f = NewFunction(def, 0);
    f->builtin = ParseBuiltinNumber();
    f->type = type;
    return f;
  }
  if (LexCheckKeyword(FlagOn(FlagAcc), "external")) {
    if (g_lexer.tokenKind != TokenImmediate || g_lexer.immediateKind != ImmediateFloat)
      ParseError(kErrorBadBuiltinNumber, "Bad builtin immediate");
    QccFunction *f = NewFunction(def, 0);
    f->builtin = -ParseBuiltinNumber();
    f->type = type;
    LexExpect(";");
    return f;
  }
  BodyScope scope;
  QccDef *mark = g_program.defTail;
  QccFunction *f = NewFunctionForBody(def, type);
  g_defs.currentFunction = f;
  SetReportFunction(def);
  SetNextLocal(g_program.defHead, nullptr);
  g_program.localTail = g_program.defHead;
  EmitPrologue(f, type);
  ParseBodyStatements(f);
  FinishBody(f, mark);
  return f;
}

// A body inside another function, jumped over by a GOTO.
QccFunction *ParseNestedFunctionBody(QccDef *def, QccType *type) {
  int32_t jump = g_program.numStatements;
  EmitStatement(OP_GOTO, NoValue(), NoValue(), NoValue());
  QccDef *savedChain = NextLocal(g_program.defHead);
  QccDef *savedTail = g_program.localTail;
  ParserState saved = g_parser;
  g_parser.labels = nullptr;
  g_parser.labelCount = g_parser.labelCapacity = 0;
  g_parser.gotos = nullptr;
  g_parser.gotoCount = g_parser.gotoCapacity = 0;
  g_parser.pendingBreaks = g_parser.pendingContinues = g_parser.pendingCases = 0;
  struct Restore {
    QccDef *chain, *tail;
    ParserState *state;
    ~Restore() {
      free(g_parser.labels);
      free(g_parser.gotos);
      g_parser = *state;
      SetNextLocal(g_program.defHead, chain);
      g_program.localTail = tail;
    }
  } restore{savedChain, savedTail, &saved};
  QccFunction *f = ParseFunctionBody(def, type);
  PatchJump(jump, g_program.numStatements);
  return f;
}

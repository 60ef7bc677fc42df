// Initializers of data: brace lists of structs (members in order) and
// unions (first member only), and translatable strings `_("text")`, which
// at file scope alias a "dotranslate_%i" definition to the string's word.
#include <cstdio>
#include <cstring>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/string_table.h"
#include "compiler/codegen/values.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"
#include "compiler/parser/parser_internal.h"

namespace {

// True when the current token is the name `_` with "(" right after it.
bool AtTranslation() {
  if (g_lexer.tokenKind != TokenName || strcmp(g_lexer.tokenText, "_") != 0)
    return false;
  const char *p = g_lexer.scanPos;
  while (p && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
  return p && *p == '(';
}

// The members of a struct in order, each with its own initializer; the
// list ends at "}", after a value without ",", or after the last member,
// where a surplus value is refused at once ("expected }").
void ParseStructList(QccDef *def, uint32_t offset, QccType *type) {
  for (uint32_t m = 0; m < type->paramCount; ++m) {
    if (LexCheckPunct("}")) return;
    const QccParam &member = type->params[m];
    ParseInitializer(int32_t(member.arraySize), def, offset + member.offset,
                     member.type);
    if (!LexCheckPunct(",")) {
      LexExpect("}");
      return;
    }
  }
  LexExpect("}");
}

// A union takes a value for its first member only: "{}" or "{value}".
void ParseUnionList(QccDef *def, uint32_t offset, QccType *type) {
  if (LexCheckPunct("}")) return;
  if (type->paramCount == 0) {
    LexExpect("}");
    return;
  }
  const QccParam &member = type->params[0];
  ParseInitializer(int32_t(member.arraySize), def, offset + member.offset,
                   member.type);
  LexExpect("}");
}

// The "dotranslate_%i" alias of a translated string's word.
void MakeTranslationAlias(QccDef *def, uint32_t offset) {
  char name[32];
  snprintf(name, sizeof name, "dotranslate_%i",
           ++g_immediates.translationCounter);
  QccDef *alias = MakeDef(type_string, HunkStrdup(name), nullptr, 0, DefRoot(def),
                          def->offset + offset, true, kDefConstant);
  alias->referenced = true;
  alias->constant = 1;
  alias->initialised = 1;
}

// `_("text")`: an ordinary local stores the translatable immediate at run
// time; any other definition holds the string itself.
void ParseTranslatedString(QccDef *def, uint32_t offset, QccType *type) {
  LexNext();
  LexExpect("(");
  if (g_lexer.tokenKind != TokenImmediate ||
      g_lexer.immediateKind != ImmediateString)
    ParseError(kWarnGeneral, "_() intrinsic accepts only a string immediate");
  char *text = HunkStrdup(g_lexer.tokenText);
  LexNext();
  LexExpect(")");
  if (DefScope(def) && !def->constant && !def->isStatic) {
    StoreInitializerValue(def, offset, type, TranslatableString(text));
    return;
  }
  DefValue(def)[def->offset + offset] = uint32_t(InternString(text));
  if (!g_defs.currentFunction || def->constant)
    MakeTranslationAlias(def, offset);
}

// True when the members overlap: a union, or a named union (which has the
// struct kind but every member at offset 0).
bool LaidOutAsUnion(const QccType *type) {
  if (type->kind == kTypeUnion) return true;
  if (type->paramCount < 2) return false;
  for (uint32_t m = 0; m < type->paramCount; ++m)
    if (type->params[m].offset != 0) return false;
  return true;
}

}  // namespace

// Struct and union brace lists and translatable strings.
bool ParseDataInitializer(int32_t arraySize, QccDef *def, uint32_t offset,
                          QccType *type) {
  if (arraySize > 0 || !type) return false;
  if (type->kind == kTypeString && AtTranslation()) {
    ParseTranslatedString(def, offset, type);
    return true;
  }
  if ((type->kind != kTypeStruct && type->kind != kTypeUnion) ||
      !TokenIs("{"))
    return false;
  LexNext();
  if (LaidOutAsUnion(type))
    ParseUnionList(def, offset, type);
  else
    ParseStructList(def, offset, type);
  return true;
}

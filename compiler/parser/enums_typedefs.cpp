// Enumerations (enum and enumflags bodies) and typedef statements.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/values.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/hash.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"
#include "compiler/parser/parser_internal.h"

namespace {

// One member value in both representations.
struct EnumValue {
  float f;
  int32_t i;
};

// The value after "=": an immediate or the name of a constant.
EnumValue ParseEnumMemberValue() {
  EnumValue v{};
  if (g_lexer.tokenKind == TokenImmediate &&
      g_lexer.immediateKind == ImmediateInteger) {
    v.i = g_lexer.immediateValue.intValue;
    v.f = float(v.i);
    LexNext();
    return v;
  }
  if (g_lexer.tokenKind == TokenImmediate &&
      g_lexer.immediateKind == ImmediateFloat) {
    v.f = g_lexer.immediateValue.floatValue;
    v.i = int32_t(v.f);
    LexNext();
    return v;
  }
  if (g_lexer.tokenKind != TokenName)
    ParseError(kErrorBadEnumValue, "enum - not a number");
  QccDef *def = LookupDef(g_lexer.tokenText, g_defs.currentFunction, -1, 0);
  if (!def) ParseError(kErrorBadEnumValue, "enum - not a number");
  if (!def->constant || !def->initialised || !DefValue(def))
    ParseError(kErrorBadEnumValue, "enum - %s is not a constant",
               g_lexer.tokenText);
  uint32_t word = DefValue(def)[def->offset];
  if (def->type && def->type->kind == kTypeFloat) {
    memcpy(&v.f, &word, sizeof v.f);
    v.i = int32_t(v.f);
  } else {
    v.i = int32_t(word);
    v.f = float(v.i);
  }
  ReleaseRef(def);
  LexNext();
  return v;
}

// The warnings of an enumflags member value.
void CheckFlagValue(const EnumValue &v, bool integers) {
  if (!integers && v.f != std::floor(v.f)) {
    ReportWarning(kWarnBadEnumFlag, "enumflags - %f not an integer value",
                  double(v.f));
    return;
  }
  uint32_t bits = uint32_t(integers ? v.i : int32_t(v.f));
  if (bits & (bits - 1))
    ReportWarning(kWarnBadEnumFlag, "enumflags - %f has multiple bits set",
                  integers ? double(v.i) : double(v.f));
}

// The value type of an enum: "int", "integer" or "float" (after a colon
// when `afterColon`), else the default.
bool ParseEnumValueType(bool afterColon) {
  if (afterColon && !LexCheckPunct(":")) return FlagOn(FlagAssumeint);
  if (LexCheckKeyword(KeywordOn(KeywordInteger), "integer") ||
      LexCheckKeyword(KeywordOn(KeywordInt), "int"))
    return true;
  if (LexCheckKeyword(KeywordOn(KeywordFloat), "float")) return false;
  if (afterColon)
    ParseError(kWarnGeneral,
               "enum base type must be int, integer or float, not \"%s\"",
               g_lexer.tokenText);
  return FlagOn(FlagAssumeint);
}

// Also records a member of a scoped enum as "Enum::member".
void AddScopedName(const char *scope, const char *name, QccDef *def) {
  if (!scope) return;
  size_t size = strlen(scope) + strlen(name) + 3;
  char *qualified = static_cast<char *>(HunkAlloc(size));
  snprintf(qualified, size, "%s::%s", scope, name);
  g_hashOps.add(g_defs.globals, qualified, def, NewHashEntry());
}

}  // namespace

// An enum or enumflags body: every member names an immediate. The value
// type is written after the keyword ("enum int { ... }") or after a colon
// ("enum : int { ... }"); "enum class Name [: type]" also names each member
// "Name::member".
void ParseEnum(bool flagsMode) {
  const char *scope = nullptr;
  if (g_lexer.tokenKind == TokenName && LexCheckName("class"))
    scope = LexParseName();
  bool integers;
  if (scope || (TokenIs(":")))
    integers = ParseEnumValueType(true);
  else
    integers = ParseEnumValueType(false);
  LexExpect("{");
  EnumValue next{0.0f, 0};
  for (;;) {
    const char *name = LexParseName();
    EnumValue v = next;
    if (LexCheckPunct("=")) v = ParseEnumMemberValue();
    if (flagsMode) CheckFlagValue(v, integers);
    QccValue immediate = integers ? IntegerImmediate(v.i) : FloatImmediate(v.f);
    g_hashOps.add(g_defs.globals, name, immediate.def, NewHashEntry());
    AddScopedName(scope, name, immediate.def);
    if (LexCheckPunct("}")) break;
    LexExpect(",");
    if (LexCheckPunct("}")) break;
    if (flagsMode) {
      next.f = v.f * 2;
      next.i = int32_t(uint32_t(v.i) * 2u);
    } else {
      next.f = v.f + 1;
      next.i = int32_t(uint32_t(v.i) + 1u);
    }
  }
}

// "typedef" type name ";" and "typedef" type "*" name ";".
void ParseTypedef() {
  QccType *type = ParseType(true, false);
  if (!type)
    ParseError(kErrorBadTypeDefinition, "typedef found unexpected tokens");
  if (LexCheckPunct("*")) {
    const char *name = LexParseName();
    QccType *pointer = NewType(name, kTypePointer, false);
    pointer->target = type;
    pointer->size = TypeKindSize(kTypePointer);
    MarkTypeNamed(pointer, name);
  } else {
    MarkTypeNamed(type, LexParseName());
  }
  LexExpect(";");
}

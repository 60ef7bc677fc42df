// Enumerations (enum and enumflags bodies) and typedef statements.
#include <cmath>
#include <cstring>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/values.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/hash.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"
#include "compiler/parser/declaration_parts.h"
#include "compiler/parser/parser_state.h"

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
  if (g_lexer.tokenKind != TokenName) ParseError(142, "enum - not a number");
  QccDef *def = LookupDef(g_lexer.tokenText, g_defs.currentFunction, -1, 0);
  if (!def) ParseError(142, "enum - not a number");
  if (!def->constant || !def->initialised || !def->value)
    ParseError(142, "enum - %s is not a constant", g_lexer.tokenText);
  uint32_t word = def->value[def->offset];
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
    ReportWarning(31, "enumflags - %f not an integer value", double(v.f));
    return;
  }
  uint32_t bits = uint32_t(integers ? v.i : int32_t(v.f));
  if (bits & (bits - 1))
    ReportWarning(31, "enumflags - %f has multiple bits set",
                  integers ? double(v.i) : double(v.f));
}

}  // namespace

// An enum or enumflags body: every member names an immediate.
void ParseEnum(bool flagsMode) {
  bool integers;
  if (LexCheckKeyword(KeywordOn(KeywordInteger), "integer") ||
      LexCheckKeyword(KeywordOn(KeywordInt), "int"))
    integers = true;
  else if (LexCheckKeyword(KeywordOn(KeywordFloat), "float"))
    integers = false;
  else
    integers = FlagOn(FlagAssumeint);
  LexExpect("{");
  EnumValue next{0.0f, 0};
  for (;;) {
    char *name = LexParseName();
    EnumValue v = next;
    if (LexCheckPunct("=")) v = ParseEnumMemberValue();
    if (flagsMode) CheckFlagValue(v, integers);
    QccValue immediate = integers ? IntegerImmediate(v.i) : FloatImmediate(v.f);
    g_hashOps.add(g_defs.globals, name, immediate.def, NewHashEntry());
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
  if (!type) ParseError(95, "typedef found unexpected tokens");
  if (LexCheckPunct("*")) {
    char *name = LexParseName();
    QccType *pointer = NewType(name, kTypePointer, false);
    pointer->target = type;
    pointer->size = TypeKindSize(kTypePointer);
    MarkTypeNamed(pointer, name);
  } else {
    MarkTypeNamed(type, LexParseName());
  }
  LexExpect(";");
}

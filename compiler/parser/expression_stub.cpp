// Stand-in for the four declaration-parser entries of the expression
// parser (compiler/parser/value_seams.h): a single immediate, optionally
// negated, or the name of a known definition. This file goes away when
// the expression parser defines these entries itself.
#include <cstring>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/values.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"
#include "compiler/parser/value_seams.h"

namespace {

// The negation of a numeric or vector immediate token's value.
QccValue NegatedImmediate() {
  const ImmediateValue &v = g_lexer.immediateValue;
  QccValue value;
  switch (g_lexer.immediateKind) {
    case ImmediateFloat:
      value = FloatImmediate(-v.floatValue);
      break;
    case ImmediateInteger:
      value = IntegerImmediate(int32_t(0u - uint32_t(v.intValue)));
      break;
    case ImmediateVector:
      value = VectorImmediate(-v.vector[0], -v.vector[1], -v.vector[2]);
      break;
    default:
      ParseError(104, "Type mismatch: cannot negate %s", g_lexer.tokenText);
  }
  LexNext();
  return value;
}

// An immediate (optionally after "-") or a known name; `unknown` makes a
// definition for a name that does not exist yet, or null for an error.
QccValue ParseSimpleValue(QccDef *(*unknown)(const char *name)) {
  if (g_lexer.tokenKind == TokenPunct && !strcmp(g_lexer.tokenText, "-")) {
    LexNext();
    if (g_lexer.tokenKind != TokenImmediate)
      ParseError(104, "Type mismatch: cannot negate %s", g_lexer.tokenText);
    return NegatedImmediate();
  }
  if (g_lexer.tokenKind == TokenImmediate) return ParseImmediate();
  if (g_lexer.tokenKind != TokenName)
    ParseError(94, "expected a value, found %s", g_lexer.tokenText);
  QccDef *def = LookupDef(g_lexer.tokenText, g_defs.currentFunction, -1, 0);
  if (!def && unknown) def = unknown(g_lexer.tokenText);
  if (!def) ParseError(122, "Unknown value \"%s\"", g_lexer.tokenText);
  def->referenced = true;
  LexNext();
  return QccValue{def, 0, def->type};
}

// A float or integer immediate of the other numeric type, when the value
// is a constant immediate and `expected` asks for it.
QccValue ConvertNumericConstant(const QccValue &value, QccType *expected) {
  if (!expected || !value.def || !value.type || !value.def->constant ||
      !value.def->value)
    return value;
  const uint32_t *word = value.def->value + value.def->offset + value.offset;
  if (expected->kind == kTypeInteger && value.type->kind == kTypeFloat) {
    float f;
    memcpy(&f, word, sizeof f);
    ReleaseRef(value);
    return IntegerImmediate(int32_t(f));
  }
  if (expected->kind == kTypeFloat && value.type->kind == kTypeInteger) {
    int32_t i;
    memcpy(&i, word, sizeof i);
    ReleaseRef(value);
    return FloatImmediate(float(i));
  }
  return value;
}

}  // namespace

// An initializer value converted to the expected type where that is a
// plain numeric change; other differing types are a type mismatch.
QccValue ParseInitializerValue(QccType *expected) {
  QccValue value = ConvertNumericConstant(ParseSimpleValue(nullptr), expected);
  if (expected && value.type && !TypesCompatible(expected, value.type) &&
      expected->kind != kTypeVariant && value.type->kind != kTypeVariant) {
    char have[256], want[256];
    ParseError(104, "Type mismatch: %s, should be %s",
               TypeName(value.type, have, sizeof have),
               TypeName(expected, want, sizeof want));
  }
  if (expected && value.type != expected) value.type = expected;
  return value;
}

// An array size value as written.
QccValue ParseArraySizeValue() { return ParseSimpleValue(nullptr); }

// A term as written.
QccValue ParseTermValue() { return ParseSimpleValue(nullptr); }

// A think function value; unknown names are made by `makeUnknown`.
QccValue ParseThinkValue(QccDef *(*makeUnknown)(const char *name)) {
  return ParseSimpleValue(makeUnknown);
}

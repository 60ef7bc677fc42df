// The values of declarations and bodies read through the expression
// parser: initializers (converted to the declared type), array sizes,
// assembler operands and the parts of a state clause.
#include <cstring>

#include "compiler/codegen/conversions.h"
#include "compiler/codegen/defs.h"
#include "compiler/codegen/values.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/types.h"
#include "compiler/parser/parser_internal.h"

namespace {

// A float or integer constant turned into an immediate of the other
// numeric type when `expected` asks for it.
QccValue ConvertNumericConstant(const QccValue &value, QccType *expected) {
  if (!expected || !value.def || !value.type || !value.def->constant ||
      !value.def->initialised || !DefValue(value.def))
    return value;
  const uint32_t *word = DefValue(value.def) + value.def->offset + value.offset;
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

// An initializer value: an expression without the comma operator, read and
// converted to the expected type (numeric constants directly, anything
// else by the explicit conversion).
QccValue ParseInitializerValue(QccType *expected) {
  QccValue value =
      ConvertNumericConstant(ParseExpressionValue(kExprNoComma), expected);
  if (expected && value.type && value.type != expected &&
      !TypesIdentical(value.type, expected))
    value = Cast(value, expected, false);
  return value;
}

// A vector brace initializer, read.
QccValue ParseVectorBraceValue() {
  QccRef ref = ParseVectorComponents("}");
  return ReadRef(&ref, true);
}

// An array size value as written.
QccValue ParseArraySizeValue() { return ParseExpressionValue(kExprNoComma); }

// A term, read.
QccValue ParseTermValue() {
  QccRef ref = ParseTerm(g_defs.currentClass, true);
  return ReadRef(&ref, true);
}

// A think function value; an unknown name becomes a function definition.
QccValue ParseThinkValue(QccFunction *scope, uint32_t flags) {
  struct Assumed {
    Assumed(QccFunction *scope, uint32_t flags) {
      g_expr.assumedType = type_function;
      g_expr.assumedScope = scope;
      g_expr.assumedFlags = flags;
    }
    ~Assumed() { g_expr.assumedType = nullptr; }
  } assumed(scope, flags);
  return ParseExpressionValue(kExprNoComma);
}

// The default value of a parameter after its "=": a constant of the
// parameter's type (numbers, strings, functions, fields and casts of
// them), kept in the parameter for the calls that leave it out.
void ParseParamDefaultValue(QccParam *param) {
  QccValue value = ParseInitializerValue(param->type);
  if (!value.def || !value.def->constant)
    ParseError(kWarnGeneral, "default value of parameter %s is not a constant",
               param->name && *param->name ? param->name : "(unnamed)");
  value.def->referenced = true;
  param->defaultDef = value.def;
  param->defaultOffset = value.offset;  // the parameter keeps the reference
}

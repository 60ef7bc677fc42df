// Implicit conversions: of a value stored into a reference and of an
// operand to a basic kind, with the typeexplicit, strict and lax rules.
#include <cstdio>

#include "compiler/codegen/conversions.h"
#include "compiler/codegen/definition_notes.h"
#include "compiler/codegen/emit.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/driver/option_tables.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/types.h"

namespace {

enum : int { kNameSize = 256 };

// The instruction converting a value of type `from` to kind `to`, or -1
// when there is none.
int ConversionRow(const QccType *from, int to) {
  if (from->kind == kTypeInteger && to == kTypeFloat) return OP_C_ITOF;
  if (from->kind == kTypeFloat && to == kTypeInteger) return OP_C_FTOI;
  if (from->kind == kTypePointer && from->target) {
    if (from->target->kind == kTypeFloat && to == kTypeInteger)
      return OP_CP_FTOI;
    if (from->target->kind == kTypeInteger && to == kTypeFloat)
      return OP_CP_ITOF;
  }
  return -1;
}

// True when a value of type `from` passes as kind `to` unchanged.
bool PassesUnchanged(const QccType *from, int to) {
  if (from->kind == to) return true;
  return from->kind == kTypeInteger &&
         (to == kTypeFunction || to == kTypePointer);
}

// Emits the conversion row on the value; the result has `type`.
QccValue EmitConversion(int row, const QccValue &value, QccType *type) {
  QccValue result = EmitOperation(row, value, NoValue(), 0);
  result.type = type;
  return result;
}

// Reports a mismatch no conversion bridges: parse error 104, or warning 50
// with the value's definition note under lax.
void ReportMismatch(const QccValue &value, const char *message) {
  if (!FlagOn(FlagLax)) ParseError(kErrorTypeMismatch, "%s", message);
  ReportWithDefinitionNote(kWarnLaxTypeMismatch, value.def, "%s", message);
}

// The basic type of a kind, for the type of a converted value.
QccType *BasicTypeOfKind(int kind) {
  switch (kind) {
    case kTypeFloat: return type_float;
    case kTypeInteger: return type_integer;
    default: return nullptr;
  }
}

}  // namespace

// The implicit conversion of a value stored into a reference.
QccValue ConvertForAssignment(QccRef *ref, const QccValue &value,
                              QccType *targetType, bool strict) {
  QccType *from = LookThroughAccessor(value.type);
  QccType *to = LookThroughAccessor(targetType);
  if (!from || !to || PassesUnchanged(from, to->kind)) return value;
  char refName[kNameSize], needed[kNameSize], got[kNameSize];
  char message[3 * kNameSize + 64];
  snprintf(message, sizeof message,
           "Implicit type mismatch on assignment to %s. Needed %s, got %s.",
           ref ? RefName(*ref, refName, sizeof refName) : "",
           TypeName(targetType, needed, sizeof needed),
           TypeName(value.type, got, sizeof got));
  int row = ConversionRow(from, to->kind);
  if (row >= 0) {
    if (FlagOn(FlagTypeexplicit)) ParseError(kErrorTypeMismatch, "%s", message);
    return EmitConversion(row, value, targetType);
  }
  if (strict && from->kind != kTypeVariant && to->kind != kTypeVariant)
    ReportMismatch(value, message);
  return value;
}

// The implicit conversion of an operand to a basic kind.
QccValue ConvertToKind(const QccValue &value, int kind, bool strict) {
  QccType *from = LookThroughAccessor(value.type);
  if (!from || PassesUnchanged(from, kind)) return value;
  char message[128];
  snprintf(message, sizeof message, "Implicit type mismatch. Needed %s, got %s.",
           TypeKindName(kind), TypeKindName(from->kind));
  int row = ConversionRow(from, kind);
  if (row >= 0) {
    if (FlagOn(FlagTypeexplicit)) ParseError(kErrorTypeMismatch, "%s", message);
    return EmitConversion(row, value, BasicTypeOfKind(kind));
  }
  if (strict && from->kind != kTypeVariant && kind != kTypeVariant)
    ReportMismatch(value, message);
  return value;
}

// The implicit conversion of an operand to float.
QccValue ToFloat(const QccValue &value) {
  return ConvertToKind(value, kTypeFloat, false);
}

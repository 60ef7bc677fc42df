// Casts: explicit conversions written in the source and the retyping the
// compiler inserts, with the rules of which types may be retyped.
#include "compiler/codegen/conversions.h"
#include "compiler/codegen/emit.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/types.h"

namespace {

enum : int { kNameSize = 256 };

// True for the kinds that retype freely among each other.
bool IsAddressLike(int kind) {
  return kind == kTypePointer || kind == kTypeInteger || kind == kTypeString;
}

// True when the retyping needs no instruction and no class check.
bool RetypesFreely(int from, int to) {
  if (IsAddressLike(from) && IsAddressLike(to)) return true;
  if (from == kTypeFunction && to == kTypeFunction) return true;
  return (from == kTypeInteger && to == kTypeEntity) ||
         (from == kTypeEntity && to == kTypeInteger);
}

// True when the class or one of its parents is compatible with the target.
bool ClassChainCompatible(const QccType *from, const QccType *to) {
  // The depth bound only guards against a class that is its own parent.
  for (int depth = 0; from && depth < 256; from = from->parent, ++depth)
    if (TypesCompatible(from, to)) return true;
  return false;
}

// Warns about an implicit retyping between types that are not compatible.
void WarnImplicitCast(const QccType *from, const QccType *to) {
  char fromName[kNameSize], toName[kNameSize];
  ReportWarning(kWarnGeneral, "Implicit cast from %s to %s",
                TypeName(from, fromName, sizeof fromName),
                TypeName(to, toName, sizeof toName));
}

}  // namespace

// Converts or retypes a value to the target type.
QccValue Cast(const QccValue &value, QccType *targetType, bool implicit) {
  QccType *from = LookThroughAccessor(value.type);
  if (!targetType || !from || TypesMatch(from, targetType)) return value;
  if (targetType->kind == kTypeAccessor &&
      TypesMatch(from, LookThroughAccessor(targetType))) {
    // A value of an accessor's base seen as the accessor: the same words.
    QccValue seen = value;
    seen.type = targetType;
    return seen;
  }
  int to = targetType->kind;
  if (to != kTypeStruct && to != kTypeUnion && IsConstantZero(value)) {
    // The null of the target type.
    ReleaseRef(value);
    QccValue zero = targetType->size == 3 ? VectorImmediate(0, 0, 0)
                                          : IntegerImmediate(0);
    zero.type = targetType;
    return zero;
  }
  if ((from->kind == kTypeInteger && to == kTypeFloat) ||
      (from->kind == kTypeFloat && to == kTypeInteger)) {
    int row = to == kTypeFloat ? OP_C_ITOF : OP_C_FTOI;
    QccValue result = EmitOperation(row, value, NoValue(), 0);
    result.type = targetType;
    return result;
  }
  QccValue result = value;
  result.type = targetType;
  if (from->kind == kTypeVariant || to == kTypeVariant) return result;
  if (RetypesFreely(from->kind, to)) {
    if (implicit && !TypesCompatible(from, targetType))
      WarnImplicitCast(value.type, targetType);
    return result;
  }
  if (from->kind == kTypeEntity && to == kTypeEntity) {
    if (implicit && !ClassChainCompatible(from, targetType))
      WarnImplicitCast(value.type, targetType);
    return result;
  }
  char fromName[kNameSize], toName[kNameSize];
  ParseError(kWarnGeneral, "Cannot cast from %s to %s\n",
             TypeName(value.type, fromName, sizeof fromName),
             TypeName(targetType, toName, sizeof toName));
}

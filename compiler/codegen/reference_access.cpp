// Reading references into values, pending post-increments and discarding
// references whose value is not used.
#include <cmath>
#include <cstring>

#include "compiler/codegen/conversions.h"
#include "compiler/codegen/emit.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/types.h"

// True when the reference carries an index value.
static bool HasIndex(const QccRef &ref) { return ref.index.def != nullptr; }

// The word offset of a constant float or integer index; false when the
// index is not such a constant. A float is truncated, with the rounding
// warning when asked and the value is not whole.
bool ConstantIndexWords(const QccValue &index, const QccValue &base,
                        bool warnRounding, int32_t *words) {
  if (!index.type) return false;
  int kind = index.type->kind;
  if (kind != kTypeFloat && kind != kTypeInteger) return false;
  const uint32_t *word = ConstantWords(index, 1);
  if (!word) return false;
  if (kind == kTypeInteger) {
    *words = int32_t(*word);
    return true;
  }
  float f;
  memcpy(&f, word, sizeof f);
  if (warnRounding && f != std::trunc(f))
    ReportWarning(kWarnGeneral, "Array index rounding on %s[%g]",
                  ValueName(base), double(f));
  // Out-of-range floats saturate instead of overflowing the conversion.
  double clamped = std::isnan(f) ? 0.0 : std::trunc(double(f));
  if (clamped > 2147483647.0) clamped = 2147483647.0;
  if (clamped < -2147483648.0) clamped = -2147483648.0;
  *words = int32_t(clamped);
  return true;
}

// The value type of a field reference: the reference's type, else the
// field's target type (variant for a variant field or one without target).
QccType *FieldValueType(const QccRef &ref) {
  QccType *field = ref.index.type;
  if (!field || (field->kind != kTypeField && field->kind != kTypeVariant))
    ParseError(kErrorGeneral, "QCC_PR_ExpandField: invalid field type");
  if (ref.type) return ref.type;
  if (field->kind == kTypeVariant || !field->target) return type_variant;
  return field->target;
}

// The field-load row of a value kind.
static int FieldLoadRow(int kind) {
  switch (kind) {
    case kTypeString: return OP_LOADF_S;
    case kTypeFloat: return OP_LOADF_F;
    case kTypeVector: return OP_LOADF_V;
    case kTypeEntity: return OP_LOADF_E;
    case kTypeField:
    case kTypeVariant: return OP_LOADF_FI;
    case kTypeFunction: return OP_LOADF_FU;
    case kTypePointer: return OP_LOADF_P;
    case kTypeInteger: return OP_LOADF_I;
    default:
      ParseError(kErrorGeneral, "QCC_PR_ExpandField: invalid field type");
  }
}

// A plain value or array element: the base, the base moved by a constant
// index, or the indexed read of a variable index.
static QccValue ReadElement(const QccRef &ref) {
  QccType *type = ref.type ? ref.type : ref.base.type;
  if (!HasIndex(ref)) {
    TakeRef(ref.base);
    return QccValue{ref.base.def, ref.base.offset, type};
  }
  int32_t words = 0;
  if (ConstantIndexWords(ref.index, ref.base, true, &words)) {
    TakeRef(ref.base);
    return QccValue{ref.base.def, ref.base.offset + words, type};
  }
  return EmitArrayRead(ref.base, ref.index, type, true);
}

// The target of a pointer, at an index converted to integer when given.
static QccValue ReadPointerTarget(const QccRef &ref) {
  QccValue offset = NoValue();
  if (HasIndex(ref)) {
    TakeRef(ref.index);
    offset = ToInteger(ref.index);
  }
  QccValue result = QCC_LoadFromPointer(ref.base, offset, ref.type);
  ReleaseRef(offset);
  return result;
}

// entity.field by the field-load row of the value type.
static QccValue ReadField(const QccRef &ref) {
  QccType *type = FieldValueType(ref);
  int row = FieldLoadRow(type->kind);
  QccValue result =
      EmitOperation(row, ref.base, ref.index, kEmitKeepA | kEmitKeepB);
  result.type = type;
  return result;
}

// A character of a string.
static QccValue ReadStringChar(const QccRef &ref) {
  QccValue result =
      EmitOperation(OP_LOADP_C, ref.base, ref.index, kEmitKeepA | kEmitKeepB);
  if (ref.type) result.type = ref.type;
  return result;
}

// The value of a reference without a pending post-increment; the
// reference's values are kept.
static QccValue ReadRefValue(const QccRef &ref) {
  switch (ref.kind) {
    case RefValue:
    case RefArrayElement:
      return ReadElement(ref);
    case RefArray:
      return AddressOfValue(ref);
    case RefPointer:
      return ReadPointerTarget(ref);
    case RefField:
      return ReadField(ref);
    case RefStringChar:
      return ReadStringChar(ref);
    case RefMethod:
      // The entity, seen as the method's type.
      TakeRef(ref.base);
      return QccValue{ref.base.def, ref.base.offset, ref.type};
    case RefAccessor:
      return ReadAccessorRef(ref);
    default:
      ReportWarning(kWarnGeneral,
                    "INTERNAL: reading a reference of unknown kind %i",
                    int(ref.kind));
      TakeRef(ref.base);
      return ref.base;
  }
}

// Refuses a post-increment of a type without an addition step.
static void CheckIncrementType(const QccType *type) {
  int kind = type ? type->kind : -1;
  if (kind != kTypePointer && kind != kTypeInteger && kind != kTypeFloat)
    ParseError(kErrorGeneral,
               "post increment operator not supported with this type");
}

// value + n: n elements for a pointer, n for an integer or a float.
static QccValue AddIncrement(const QccValue &value, int32_t n) {
  QccType *type = value.type;
  CheckIncrementType(type);
  QccValue result;
  if (type->kind == kTypePointer) {
    uint32_t size = type->target ? type->target->size : 1;
    // Wrapping arithmetic: the step is a word count of 32 bits.
    int32_t step = int32_t(uint32_t(n) * size);
    result = EmitOperation(OP_ADD_PIW, value, IntegerImmediate(step), 0);
  } else if (type->kind == kTypeInteger) {
    result = EmitOperation(OP_ADD_I, value, IntegerImmediate(n), 0);
  } else {
    result = EmitOperation(OP_ADD_F, value, FloatImmediate(float(n)), 0);
  }
  result.type = type;
  return result;
}

// Applies the reference's pending post-increment (cleared first): reads
// the value, adds the step and stores the sum back. With `keepOld` the value
// before the step is copied into a temporary and returned.
static QccValue ApplyPostIncrement(QccRef *ref, bool keepOld) {
  int32_t n = ref->postIncrement;
  ref->postIncrement = 0;
  CheckIncrementType(ref->kind == RefField ? FieldValueType(*ref) : ref->type);
  QccValue current = ReadRefValue(*ref);
  QccValue old = NoValue();
  if (keepOld) {
    old = NewTemp(current.type);
    StoreValue(old, current, current.type, true, true);
  }
  QccValue sum = AddIncrement(current, n);
  ReleaseRef(StoreToRef(ref, sum, false, true));
  return old;
}

// Reads a reference: the long way of ReadRef.
QccValue ReadRefInFull(QccRef *ref, bool release) {
  if (ref->postIncrement) {
    QccValue old = ApplyPostIncrement(ref, true);
    // The reference no longer designates its values, whatever `release`
    // says; it now holds the old value instead.
    ReleaseRefValues(*ref);
    QccRef plain = RefFromValue(old);
    plain.readOnly = true;
    *ref = plain;
    if (!release) TakeRef(old);  // the reference's own hold on it
    return old;
  }
  QccValue result = ReadRefValue(*ref);
  if (release) ReleaseRefValues(*ref);
  return result;
}

// Discards a reference whose value is not used.
void DiscardRef(QccRef *ref) {
  if (ref->postIncrement) {
    ApplyPostIncrement(ref, false);
    NoteSideEffect();
  }
  ReleaseRefValues(*ref);
}

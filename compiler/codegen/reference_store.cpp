// Storing values through references of every kind, and taking the address
// of what a reference designates.
#include <cstring>

#include "compiler/codegen/conversions.h"
#include "compiler/codegen/emit.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/types.h"

namespace {

enum : int { kNameSize = 256 };

// True when the reference carries an index value.
bool HasIndex(const QccRef &ref) { return ref.index.def != nullptr; }

// Warns that a value of another type is stored through the reference.
void WarnStoreMismatch(const QccRef &ref, const QccValue &value) {
  char valueType[kNameSize], targetType[kNameSize];
  TypeName(value.type, valueType, sizeof valueType);
  TypeName(ref.type, targetType, sizeof targetType);
  if (ref.kind == RefField) {
    ReportWarning(kWarnTypeMismatch, "type mismatch: %s %s to %s %s.%s",
                  valueType, ValueName(value), targetType, ValueName(ref.base),
                  ValueName(ref.index));
  } else if (HasIndex(ref)) {
    ReportWarning(kWarnTypeMismatch, "type mismatch: %s %s to %s[%s]",
                  valueType, ValueName(value), ValueName(ref.base),
                  ValueName(ref.index));
  } else {
    char name[kNameSize];
    ReportWarning(kWarnTypeMismatch, "type mismatch: %s %s to %s %s", valueType,
                  ValueName(value), targetType,
                  RefName(ref, name, sizeof name));
  }
}

// The value as it is stored: a zero for a vector becomes the vector zero,
// another type is converted where it can be, and what still differs warns.
QccValue PrepareStoredValue(QccRef *target, QccValue value) {
  const QccRef &ref = *target;
  if (ref.type && ref.type->kind == kTypeVector && value.type &&
      value.type->kind != kTypeVector && IsConstantZero(value)) {
    ReleaseRef(value);
    value = VectorImmediate(0, 0, 0);
  }
  if (ref.type && value.type && ref.type->kind == kTypeEntity &&
      value.type->kind == kTypeEntity && ClassDerivesFrom(value.type, ref.type))
    return value;  // an object of a class stored as one of its ancestors
  if (ref.type && value.type != ref.type && !TypesMatch(value.type, ref.type)) {
    value = ConvertForAssignment(target, value, ref.type, false);
    // An accessor value and a value of its base type are the same words.
    if (!TypesMatch(LookThroughAccessor(value.type), LookThroughAccessor(ref.type)))
      WarnStoreMismatch(ref, value);
  }
  return value;
}

// The word offset of a method reference's index, which must be numeric.
int32_t MethodIndexWords(const QccRef &ref) {
  int kind = ref.index.type ? ref.index.type->kind : -1;
  if (kind != kTypeFloat && kind != kTypeInteger)
    ParseError(kErrorGeneral, "static array index is not float nor int");
  int32_t words = 0;
  ConstantIndexWords(ref.index, ref.base, false, &words);
  return words;
}

// Stores into a plain value or array element; the result holds one
// reference.
QccValue StoreElement(const QccRef &ref, const QccValue &value) {
  QccType *type = ref.type ? ref.type : ref.base.type;
  int32_t words = 0;
  if (ref.kind == RefMethod) {
    words = MethodIndexWords(ref);
  } else if (HasIndex(ref) &&
             !ConstantIndexWords(ref.index, ref.base, false, &words)) {
    TakeRef(value);
    EmitArrayWrite(ref.base, ref.index, value, type);
    return value;
  }
  QccValue destination{ref.base.def, ref.base.offset + words, ref.base.type};
  return StoreValueForAssignment(destination, value, type, false, true);
}

// Stores through the pointer plus an optional index.
void StorePointerTarget(const QccRef &ref, const QccValue &value) {
  QccValue pointer = ref.base;
  TakeRef(pointer);
  if (HasIndex(ref)) {
    TakeRef(ref.index);
    pointer = EmitOperation(OP_ADD_PIW, pointer, ToInteger(ref.index), 0);
  }
  QCC_StoreToPointer(pointer, value, ref.type);
  ReleaseRef(pointer);
}

// Stores into entity.field through the field's address.
void StoreField(const QccRef &ref, const QccValue &value) {
  QccType *field = ref.index.type;
  QccType *type = field && field->target ? field->target : type_variant;
  QccValue pointer = EmitOperation(OP_FLDADDRESS, ref.base, ref.index,
                                   kEmitKeepA | kEmitKeepB);
  QCC_StoreToPointer(pointer, value, type);
  ReleaseRef(pointer);
}

// Stores a character into a string at an index converted to integer.
void StoreStringChar(const QccRef &ref, const QccValue &value) {
  TakeRef(ref.index);
  QccValue pointer =
      EmitOperation(OP_ADD_I, ref.base, ToInteger(ref.index), kEmitKeepA);
  EmitOperation(OP_STOREP_C, value, pointer, kEmitKeepA | kEmitNoResult);
}

// Refuses the address-of forms that need pointer instructions.
void RequirePointerTarget(const char *message) {
  if (!TargetHasPointers()) ParseError(kErrorNotSupported, "%s", message);
}

// The index converted to integer (its own reference), or none.
QccValue IntegerIndex(const QccRef &ref) {
  if (!HasIndex(ref)) return NoValue();
  TakeRef(ref.index);
  return ToInteger(ref.index);
}

}  // namespace

// Stores a value through a reference.
QccValue StoreToRef(QccRef *ref, const QccValue &value, bool keepValue,
                    bool keepRef) {
  if (ref->readOnly) {
    char name[kNameSize];
    ReportWarning(kWarnAssignmentToConstant, "Assignment to constant %s",
                  RefName(*ref, name, sizeof name));
  }
  QccValue stored = value;
  if (keepValue) TakeRef(stored);
  stored = PrepareStoredValue(ref, stored);
  switch (ref->kind) {
    case RefValue:
    case RefArrayElement:
    case RefMethod:
      stored = StoreElement(*ref, stored);
      break;
    case RefArray:
      ReportWarning(kErrorNotLvalue,
                    "left operand must be an l-value (add you mean %s[0]?)",
                    ValueName(ref->base));
      break;
    case RefPointer:
      StorePointerTarget(*ref, stored);
      break;
    case RefField:
      StoreField(*ref, stored);
      break;
    case RefStringChar:
      StoreStringChar(*ref, stored);
      break;
    case RefAccessor:
      TakeRef(stored);
      StoreAccessorRef(*ref, stored);
      break;
    default:
      ReportWarning(
          kErrorNotLvalue,
          "left operand must be an l-value (unsupported reference type)");
      break;
  }
  if (!keepRef) ReleaseRefValues(*ref);
  return stored;
}

// The pointer that & makes of a reference.
QccValue AddressOfValue(const QccRef &ref) {
  static const char kNeedsJex[] =
      "Address-of operator is not supported in this form without extensions. Consider the use of: #pragma target jex";
  QccValue pointer = NoValue();
  QccType *type = ref.type;
  switch (ref.kind) {
    case RefField:
      type = FieldValueType(ref);
      pointer = EmitOperation(OP_FLDADDRESS, ref.base, ref.index,
                              kEmitKeepA | kEmitKeepB);
      break;
    case RefPointer:
      if (HasIndex(ref)) {
        RequirePointerTarget(kNeedsJex);
        pointer = EmitOperation(OP_ADD_PIW, ref.base, IntegerIndex(ref),
                                kEmitKeepA);
      } else {
        TakeRef(ref.base);
        pointer = ref.base;
      }
      break;
    case RefValue:
    case RefArrayElement:
    case RefArray:
      RequirePointerTarget(
          ref.kind == RefArray
              ? "Address-of operator is not supported in this form without extensions. Consider the use of either '#pragma target jex' or '#pragma flag enable brokenarray'"
              : kNeedsJex);
      pointer = EmitOperation(OP_GLOBALADDRESS, ref.base, IntegerIndex(ref),
                              kEmitKeepA);
      break;
    default:
      ParseError(kErrorNotSupported,
                 "Cannot use addressof operator ('&') on a global. Please use "
                 "the JEX target.");
  }
  pointer.type = PointerTo(type ? type : ref.base.type);
  return pointer;
}

// The unary &.
QccRef AddressOf(QccRef *ref) {
  QccValue pointer = AddressOfValue(*ref);
  ReleaseRefValues(*ref);
  QccRef result = RefFromValue(pointer);
  result.readOnly = true;
  return result;
}

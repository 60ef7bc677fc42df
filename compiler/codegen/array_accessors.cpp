// Indexed array reads and writes by a variable index: the array
// instructions of the Hexen II and extended targets, stores through the
// element's address where the target has pointers, and otherwise calls of
// the accessor functions, declared here on first use.
#include "compiler/codegen/array_accessors.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "compiler/codegen/calls.h"
#include "compiler/codegen/conversions.h"
#include "compiler/codegen/defs.h"
#include "compiler/codegen/emit.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/driver/targets.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/types.h"

namespace {

enum : int { kAccessorNameSize = 512 };

struct AccessorRecord {
  QccDef *array;
  AccessorKind kind;
};

// The accessors of the run, by definition. The table belongs to the
// definition list it was filled for and is forgotten when that changes.
struct AccessorTable {
  const QccDef *listHead = nullptr;
  std::unordered_map<const QccDef *, AccessorRecord> records;
};

AccessorTable g_accessors;

// The table of the current definition list.
std::unordered_map<const QccDef *, AccessorRecord> &Records() {
  if (g_accessors.listHead != g_program.defHead) {
    g_accessors.records.clear();
    g_accessors.listHead = g_program.defHead;
  }
  return g_accessors.records;
}

// A function type called `name` returning `returnType` with one or two
// parameters.
QccType *AccessorType(const char *name, QccType *returnType, QccType *param0,
                      QccType *param1) {
  QccType *type = NewType(name, kTypeFunction, false);
  type->target = returnType;
  type->paramCount = param1 ? 2 : 1;
  type->params = static_cast<QccParam *>(HunkAlloc(sizeof(QccParam) * 2));
  type->params[0].type = param0;
  type->params[0].name = "";
  type->params[1].type = param1;
  type->params[1].name = "";
  return InternType(type);
}

// The name part after the accessor prefix: the array's name, "TEMP" for an
// unnamed array, the type's name for a temporary.
const char *AccessorBaseName(const QccDef *array) {
  if (IsTemp(array)) return array->type && array->type->name ? array->type->name : "TEMP";
  return array->name && array->name[0] ? array->name : "TEMP";
}

// The basic kind of a value's type, or -1 without a type.
int KindOf(const QccValue &value) {
  const QccType *type = LookThroughAccessor(value.type);
  return type ? type->kind : -1;
}

// True when the array's elements are vectors.
bool IsVectorArray(const QccDef *array) {
  return array && array->type && array->type->kind == kTypeVector;
}

// Moves a float index by the array value's word offset.
QccValue AddOffset(const QccValue &index, int32_t offset) {
  if (!offset) return index;
  return EmitOperation(OP_ADD_F, index, FloatImmediate(float(offset)), 0);
}

// True when one word of a vector array is accessed: the targets without
// array instructions read and write such arrays a whole element at a time.
bool IsComponentOfVectorArray(const QccValue &array, const QccType *elementType) {
  return IsVectorArray(array.def) && elementType && elementType->kind != kTypeVector &&
         elementType->size == 1;
}

// Parse error 104 unless the value is an array a getter or setter can
// serve.
void CheckAccessorArray(const QccValue &array) {
  if (!array.def || DefArraySize(array.def) <= 0)
    ParseError(kErrorTypeMismatch, "array lookup on non-array");
}

// ---------------------------------------------------------------------------
// Reads.

// True when the word before the array holds its bound, as FETCH_GBL
// expects: only a whole global array gets that word; locals and arrays
// inside a struct do not.
bool HasBoundWord(const QccValue &array) {
  return DefRoot(array.def) == array.def && !array.def->local && array.offset == 0;
}

QccValue ReadByGetter(const QccValue &array, QccValue index, QccType *elementType);

// The Hexen II read: FETCH_GBL by the element kind with a float index; an
// array without a bound word is read through its getter.
QccValue ReadByFetch(const QccValue &array, QccValue index, QccType *elementType) {
  if (!array.def || DefArraySize(array.def) <= 0)
    ParseError(kErrorTypeMismatch, "array lookup on non-array");
  if (IsTemp(array.def))
    ParseError(kErrorTypeMismatch, "array lookup on a temp");
  int indexKind = KindOf(index);
  if (indexKind == kTypeInteger) index = ToFloat(index);
  else if (indexKind != kTypeFloat)
    ParseError(kErrorTypeMismatch, "array index is not a single numeric value");
  if (!HasBoundWord(array)) return ReadByGetter(array, index, elementType);
  if (IsComponentOfVectorArray(array, elementType)) {
    QccValue element, position;
    SplitVectorWordIndex(index, &element, &position);
    QccValue vector = Retyped(EmitOperation(OP_FETCH_GBL_V, array, element, 0), type_vector);
    return Retyped(PickVectorComponent(vector, position), elementType);
  }
  int op;
  switch (elementType ? elementType->kind : kTypeVoid) {
    case kTypeString: op = OP_FETCH_GBL_S; break;
    case kTypeVector:
      op = OP_FETCH_GBL_V;
      index = EmitOperation(OP_DIV_F, index, FloatImmediate(3), 0);
      break;
    case kTypeEntity: op = OP_FETCH_GBL_E; break;
    case kTypeFunction: op = OP_FETCH_GBL_FNC; break;
    case kTypeVoid:
      ParseError(kErrorNoArrayRead, "No op available to read array");
    default:
      if (elementType->kind > kTypeInteger)
        ParseError(kErrorNoArrayRead, "No op available to read array");
      op = OP_FETCH_GBL_F;
  }
  return Retyped(EmitOperation(op, array, index, 0), elementType);
}

// The read of the extended targets: LOADA by the element kind with an
// integer index.
QccValue ReadByLoadArray(const QccValue &array, QccValue index, QccType *elementType) {
  int indexKind = KindOf(index);
  if (indexKind == kTypeFloat) index = ToInteger(index);
  else if (indexKind != kTypeInteger)
    ParseError(kErrorTypeMismatch, "array index is not a single numeric value");
  int op;
  switch (elementType ? elementType->kind : kTypeVoid) {
    case kTypeString: op = OP_LOADA_S; break;
    case kTypeFloat: op = OP_LOADA_F; break;
    case kTypeVector: op = OP_LOADA_V; break;
    case kTypeEntity: op = OP_LOADA_ENT; break;
    case kTypeField: op = OP_LOADA_FLD; break;
    case kTypeFunction: op = OP_LOADA_FNC; break;
    case kTypePointer:
    case kTypeInteger: op = OP_LOADA_I; break;
    case kTypeStruct:
    case kTypeUnion:
      ParseError(kErrorTypeMismatch, "variable is a struct");
    default:
      ParseError(kErrorTypeMismatch, "Unable to load type... oops.");
  }
  return Retyped(EmitOperation(op, array, index, 0), elementType);
}

// The field-number shortcut: a constant array of consecutive field numbers
// read without a call when neither bounds checks nor accessors are wanted.
bool ReadConsecutiveFields(const QccValue &array, const QccValue &index,
                           QccType *elementType, QccValue *result) {
  const QccDef *d = array.def;
  if (!d || !d->type || d->type->kind != kTypeField || !d->constant || d->initialised ||
      !DefValue(d) || !FlagOn(FlagNoboundchecks) || !FlagOn(FlagFastarrays) || DefArraySize(d) <= 0)
    return false;
  int32_t count = DefArraySize(d) - array.offset;
  if (array.offset < 0 || count <= 0) return false;
  const uint32_t *values = DefValue(d) + array.offset;
  for (int32_t i = 1; i < count; ++i)
    if (values[i] != values[i - 1] + 1) return false;
  QccValue scaled = EmitOperation(OP_MUL_F, ToFloat(index), IntegerImmediate(1), 0);
  *result = Retyped(EmitOperation(OP_ADD_F, scaled, array, 0), elementType);
  return true;
}

// The read through the getter: one call, or one per word of a wide element.
QccValue ReadByGetter(const QccValue &array, QccValue index, QccType *elementType) {
  QccValue fields;
  if (ReadConsecutiveFields(array, index, elementType, &fields)) return fields;
  CheckAccessorArray(array);
  QccType *word = AccessorWordType(array.def->type);
  QccDef *getter = FindOrDeclareAccessor(array.def, "ArrayGet*", kAccessorGetter,
                                         word, type_float, nullptr);
  QccValue function{getter, 0, getter->type};
  index = AddOffset(ToFloat(index), array.offset);
  ReleaseRef(array);
  if (IsComponentOfVectorArray(array, elementType)) {
    QccValue element, position;
    SplitVectorWordIndex(index, &element, &position);
    QccValue vector = Retyped(EmitCall1(function, NoValue(), element, type_float), type_vector);
    return Retyped(PickVectorComponent(vector, position), elementType);
  }
  bool vectorArray = IsVectorArray(array.def);
  uint32_t words = elementType && elementType->size ? elementType->size : 1;
  if (words > 1 && !(vectorArray && elementType->kind == kTypeVector)) {
    QccValue temp = NewTemp(elementType);
    for (uint32_t w = 0; w < words; ++w) {
      QccValue argument = index;
      if (w) argument = EmitOperation(OP_ADD_F, index, FloatImmediate(float(w)), kEmitKeepA);
      else TakeRef(index);
      TakeRef(function);
      QccValue part = EmitCall1(function, NoValue(), argument, type_float);
      StoreValue(QccValue{temp.def, temp.offset + int32_t(w), type_float}, Retyped(part, type_float),
                 type_float, false, true);
    }
    ReleaseRef(index);
    ReleaseRef(function);
    return temp;
  }
  if (vectorArray) index = EmitOperation(OP_DIV_F, index, FloatImmediate(3), 0);
  return Retyped(EmitCall1(function, NoValue(), index, type_float), elementType);
}

// ---------------------------------------------------------------------------
// Writes.

// The write through the setter: one call, or one per word of a wide
// element.
void WriteBySetter(const QccValue &array, QccValue index, QccValue value, QccType *elementType) {
  CheckAccessorArray(array);
  QccType *word = AccessorWordType(array.def->type);
  bool vectorArray = IsVectorArray(array.def);
  uint32_t words = elementType && elementType->size ? elementType->size : 1;
  bool wide = words > 1 && !(vectorArray && elementType->kind == kTypeVector);
  bool component = IsComponentOfVectorArray(array, elementType);
  const QccType *valueType = LookThroughAccessor(value.type);
  if (!wide && (!valueType || !elementType || valueType->kind != elementType->kind))
    ParseError(kErrorTypeMismatch, "Type Mismatch on array assignment");
  if (value.def) value.def->referenced = true;
  QccDef *setter = FindOrDeclareAccessor(array.def, "ArraySet*", kAccessorSetter,
                                         type_void, type_float, word);
  QccValue function{setter, 0, setter->type};
  index = AddOffset(ToFloat(index), array.offset);
  if (vectorArray && !wide && !component)
    index = EmitOperation(OP_DIV_F, index, FloatImmediate(3), 0);
  NoteSideEffect();
  QccType *types[2] = {type_float, wide ? type_float : word};
  if (component) {
    // A word of a vector array: the element read, changed and written back.
    QccValue element, position;
    SplitVectorWordIndex(index, &element, &position);
    QccDef *getter = FindOrDeclareAccessor(array.def, "ArrayGet*", kAccessorGetter, word,
                                           type_float, nullptr);
    TakeRef(element);
    QccValue old = Retyped(EmitCall1(QccValue{getter, 0, getter->type}, NoValue(), element,
                                     type_float), type_vector);
    QccValue arguments[2] = {element, ReplaceVectorComponent(old, position, value)};
    ReleaseRef(EmitCall(function, NoValue(), arguments, types, 2));
    return;
  }
  if (!wide) {
    QccValue arguments[2] = {index, value};
    ReleaseRef(EmitCall(function, NoValue(), arguments, types, 2));
    return;
  }
  for (uint32_t w = 0; w < words; ++w) {
    QccValue arguments[2] = {
        EmitOperation(OP_ADD_F, index, FloatImmediate(float(w)), kEmitKeepA),
        QccValue{value.def, value.offset + int32_t(w), type_float}};
    TakeRef(arguments[1]);
    TakeRef(function);
    ReleaseRef(EmitCall(function, NoValue(), arguments, types, 2));
  }
  ReleaseRef(index);
  ReleaseRef(value);
  ReleaseRef(function);
}

// The write of the targets with pointers: a store through the element's
// address.
void WriteByAddress(const QccValue &array, QccValue index, const QccValue &value,
                    QccType *elementType) {
  QccValue pointer = EmitOperation(OP_GLOBALADDRESS, array, ToInteger(index), kEmitKeepA);
  QCC_StoreToPointer(pointer, value, elementType);
  ReleaseRef(pointer);
  ReleaseRef(value);
}

}  // namespace

// The array an accessor serves.
QccDef *AccessorArray(const QccDef *accessor) {
  auto &records = Records();
  auto found = records.find(accessor);
  return found == records.end() ? nullptr : found->second.array;
}

// Records the array an accessor serves.
void NoteAccessor(QccDef *accessor, QccDef *array, AccessorKind kind) {
  Records()[accessor] = AccessorRecord{array, kind};
}

// The word type of an accessor.
QccType *AccessorWordType(const QccType *arrayType) {
  if (!arrayType) return type_float;
  if (arrayType->kind == kTypeVector || arrayType->size == 1) return const_cast<QccType *>(arrayType);
  return type_float;
}

// The accessor serving `array`, found or declared in the array's scope.
QccDef *FindOrDeclareAccessor(QccDef *array, const char *prefix, AccessorKind kind,
                              QccType *returnType, QccType *param0, QccType *param1) {
  QccFunction *scope = DefScope(array);
  char name[kAccessorNameSize];
  snprintf(name, sizeof name, "%s%s", prefix, AccessorBaseName(array));
  for (int attempt = 1;; ++attempt) {
    QccDef *found = LookupDef(name, scope, -1, kDefSilent);
    if (found && DefScope(found) == scope) {
      QccDef *served = AccessorArray(found);
      if (!served || served == array) {
        if (!served) NoteAccessor(found, array, kind);
        if (!found->constant) HostPrint("not constant?\n");
        found->referenced = true;
        return found;
      }
    }
    if (found) ReleaseRef(found);
    if (!found || DefScope(found) != scope) break;
    // The name serves another array (two unnamed arrays): number this one.
    snprintf(name, sizeof name, "%s%s*%d", prefix, AccessorBaseName(array), attempt);
  }
  const char *typeName = kind == kAccessorSetter ? "ArraySet" : "ArrayGet";
  QccType *type = AccessorType(typeName, returnType, param0, param1);
  uint32_t flags = scope ? (kDefConstant | kDefStatic) : kDefConstant;
  QccDef *accessor = FindOrCreateDef(type, HunkStrdup(name), scope, kDefCreate, 0, flags);
  accessor->referenced = true;
  NoteAccessor(accessor, array, kind);
  return accessor;
}

// The element at word `index` of an array.
QccValue EmitArrayRead(const QccValue &array, const QccValue &index, QccType *elementType,
                       bool keep) {
  if (keep) {
    TakeRef(array);
    TakeRef(index);
  }
  switch (g_targetOption) {
    case TargetHexen2: return ReadByFetch(array, index, elementType);
    case TargetJex:
    case TargetJexDbg:
    case TargetJexH2: return ReadByLoadArray(array, index, elementType);
    default: return ReadByGetter(array, index, elementType);
  }
}

// Stores `value` into the element at word `index` of an array.
void EmitArrayWrite(const QccValue &array, const QccValue &index, const QccValue &value,
                    QccType *elementType) {
  TakeRef(index);
  if (TargetHasPointers()) {
    WriteByAddress(array, index, value, elementType);
    return;
  }
  WriteBySetter(array, index, value, elementType);
}

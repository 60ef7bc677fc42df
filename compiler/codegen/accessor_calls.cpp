// Reading and writing accessor properties (reference kind 7): calls of the
// property's get and set functions with the object, by value or by its
// address, the index when the property takes one, and the stored value.
#include "compiler/codegen/calls.h"
#include "compiler/codegen/conversions.h"
#include "compiler/codegen/defs.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/values.h"
#include "compiler/language/accessor_types.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/types.h"

namespace {

enum : int { kMaxAccessorArguments = 3 };

// The name of a property for messages ("" for the default one).
const char *PropertyName(const AccessorProperty *property) {
  return property && property->name ? property->name : "";
}

// The object argument: the value itself, or its address for a function
// that takes the object by reference. `message` refuses a temporary.
QccValue ObjectArgument(const QccRef &ref, bool byReference, const char *message) {
  if (!byReference) {
    TakeRef(ref.base);
    return ref.base;
  }
  if (IsTemp(ref.base.def) || IsReturnHolder(ref.base.def))
    ParseError(kErrorUndefinedFunction, message, PropertyName(ref.accessor));
  QccRef plain = RefFromValue(ref.base);
  plain.type = ref.base.type;
  return AddressOfValue(plain);
}

// The index argument converted to the property's index kind (the integer
// 0 when the reference has none).
QccValue IndexArgument(const QccRef &ref) {
  if (!ref.index.type) return IntegerImmediate(0);
  TakeRef(ref.index);
  QccType *indexType = LookThroughAccessor(ref.accessor->indexType);
  if (indexType->kind == ref.index.type->kind) return ref.index;
  return ConvertToKind(ref.index, indexType->kind, false);
}

// Calls a property function with its arguments; returns the result holder.
QccValue CallProperty(QccDef *functionDef, QccValue *arguments, int count) {
  QccValue function{functionDef, 0, functionDef->type};
  QccType *types[kMaxAccessorArguments] = {};
  for (int i = 0; i < count; ++i) {
    QccType *t = i < int(function.type->paramCount) ? function.type->params[i].type
                                                    : arguments[i].type;
    types[i] = LookThroughAccessor(t);
  }
  // The property keeps its function without a reference, as a name
  // looked up again would: the call is handed a fresh one.
  if (function.def) {
    DefRoot(function.def)->refCount++;
    function.def->referenced = true;
  }
  return EmitCall(function, NoValue(), arguments, types, count);
}

}  // namespace

// The value of an accessor property: the result of its get function.
QccValue ReadAccessorRef(const QccRef &ref) {
  const AccessorProperty *property = ref.accessor;
  if (!property || !property->getFunction)
    ParseError(kErrorUndefinedFunction, "Accessor %s has no get function",
               PropertyName(property));
  QccValue arguments[kMaxAccessorArguments];
  int count = 0;
  arguments[count++] = ObjectArgument(
      ref, property->getByReference != 0,
      "Accessor %s(get) cannot be used on a temporary accessor reference");
  if (property->indexType) arguments[count++] = IndexArgument(ref);
  return CallProperty(property->getFunction, arguments, count);
}

// Stores a value through an accessor property's set function.
void StoreAccessorRef(const QccRef &ref, const QccValue &value) {
  const AccessorProperty *property = ref.accessor;
  if (!property || !property->setFunction)
    ParseError(kErrorUndefinedFunction, "Accessor has no set function");
  QccValue arguments[kMaxAccessorArguments];
  int count = 0;
  arguments[count++] = ObjectArgument(
      ref, property->setByReference != 0,
      "Accessor %s(set) cannot be used on a temporary accessor reference");
  if (property->indexType) arguments[count++] = IndexArgument(ref);
  arguments[count++] = value;
  ReleaseRef(CallProperty(property->setFunction, arguments, count));
}

// Reading references into values, storing values through references,
// taking addresses, implicit conversions and casts between types, and the
// loads and stores through pointers that these need.
//
// Reference counts: every returned QccValue holds one reference (none when
// it is empty). Values passed in are consumed unless a keep argument says
// otherwise; the values of a reference (base and index) are released as the
// `release` / `keepRef` arguments say.
#pragma once

#include <cstdint>

#include "compiler/codegen/values.h"
#include "compiler/language/types.h"

struct QccType;
struct QccStatement;

// ---------------------------------------------------------------------------
// References.

// The value a reference designates. A pending post-increment is applied
// first: the result is then the old value in a temporary and the reference
// becomes a read-only plain reference to it. With `release` the reference's
// values are released afterwards.
QccValue ReadRefInFull(QccRef *ref, bool release);
// ReadRef inline for the common case: a released plain value without an
// index or post-increment is the value itself, whose reference passes from
// the reference to the caller (reading would take one and releasing give it
// back). A root with none left goes the long way, for its warning.
inline QccValue ReadRef(QccRef *ref, bool release) {
  if (release && ref->kind == RefValue && !ref->postIncrement && !ref->index.def) {
    QccDef *root = ref->base.def ? DefRoot(ref->base.def) : nullptr;
    if (!root || root->refCount > 0)
      return QccValue{ref->base.def, ref->base.offset,
                      ref->type ? ref->type : ref->base.type};
  }
  return ReadRefInFull(ref, release);
}
// An expression statement whose value is not used: applies a pending
// post-increment, then releases the reference's values.
void DiscardRef(QccRef *ref);
// Stores `value` through the reference (converting it to the reference's
// type where an implicit conversion exists) and returns the stored value.
// The value is consumed unless `keepValue`; the reference's values are
// released unless `keepRef`.
QccValue StoreToRef(QccRef *ref, const QccValue &value, bool keepValue,
                    bool keepRef);
// The unary &: a read-only plain reference to a pointer to what the
// reference designates. The reference's values are released.
QccRef AddressOf(QccRef *ref);

// ---------------------------------------------------------------------------
// Conversions. Each consumes `value` and returns the converted value (the
// same value when nothing had to change).

// Implicit conversion of a value stored into `ref` (null when the store has
// no reference, such as a return value) of type `targetType`. With `strict`
// a difference that no conversion bridges is an error (a warning with lax).
QccValue ConvertForAssignment(QccRef *ref, const QccValue &value,
                              QccType *targetType, bool strict);
// Implicit conversion of an operand to a basic kind.
QccValue ConvertToKind(const QccValue &value, int kind, bool strict);
// ConvertToKind with kind float, not strict. (The conversion to integer is
// the emitter's ToInteger.)
QccValue ToFloat(const QccValue &value);
// An explicit cast, or one the compiler inserts (`implicit`, which warns
// about retyping between types that are not compatible).
QccValue Cast(const QccValue &value, QccType *targetType, bool implicit);

// ---------------------------------------------------------------------------
// Stores by type and pointer access.

// Stores `source` into `destination` by the store row of `type`; structs
// and unions are copied word by word. The operands are consumed unless the
// keep arguments say otherwise.
void StoreValue(const QccValue &destination, const QccValue &source,
                QccType *type, bool keepSource, bool keepDestination);
// The store of an assignment: first tries to make the statement that
// computed `source` write into `destination` directly. Returns the stored
// value (the destination when merged, else the source) holding one
// reference; the keep arguments as for StoreValue.
QccValue StoreValueForAssignment(const QccValue &destination,
                                 const QccValue &source, QccType *type,
                                 bool keepSource, bool keepDestination);
// Stores `source` through `pointer` by the store-through row of `type`.
// Neither operand is consumed.
void QCC_StoreToPointer(const QccValue &pointer, const QccValue &source,
                        QccType *type);
// Loads a value of `type` from `pointer` plus the integer word `offset`
// (empty for none). Neither operand is consumed.
QccValue QCC_LoadFromPointer(const QccValue &pointer, const QccValue &offset,
                             QccType *type);

// ---------------------------------------------------------------------------
// Work filled in by the array accessor and the class and accessor code.

// The element at the word `index` of an array, read by an index that is not
// a constant; with `keep` the array's and the index's references are kept,
// otherwise consumed.
QccValue EmitArrayRead(const QccValue &array, const QccValue &index,
                       QccType *elementType, bool keep);
// Stores `value` into the element at the word `index` of an array. The
// value's reference is consumed; the array's and the index's are kept.
void EmitArrayWrite(const QccValue &array, const QccValue &index,
                    const QccValue &value, QccType *elementType);
// Reads an accessor property (reference kind 7) through its get function;
// the reference's values are kept.
QccValue ReadAccessorRef(const QccRef &ref);
// Stores `value` through an accessor property's set function; the value's
// reference is consumed, the reference's values are kept.
void StoreAccessorRef(const QccRef &ref, const QccValue &value);

// The expression parser's side-effect flag: set when an expression calls,
// assigns or increments (it decides the "Statement does not do anything"
// warning).
extern bool g_sideEffect;
// Sets the side-effect flag.
void NoteSideEffect();

// ---------------------------------------------------------------------------
// Pieces shared by this module's source files.

// The type with accessor types replaced by their base type (null when the
// chain ends on an accessor). Inline for the types that are no accessor,
// as nearly every operand's is.
QccType *LookThroughAccessorChain(QccType *type);
inline QccType *LookThroughAccessor(QccType *type) {
  if (!type || type->kind != kTypeAccessor) return type;
  return LookThroughAccessorChain(type);
}
// True when the target has the pointer and address instructions (dp, jex,
// jexdbg, jexh2).
bool TargetHasPointers();
// Appends a statement without the emitter (no replacement, no folding);
// only a target value outside 0-7 refuses it, with parse error 87. The
// operands' definitions are marked referenced; no reference is consumed.
QccStatement *AppendDirect(int op, const QccValue &a, const QccValue &b,
                           const QccValue &c);
// Releases the base and index values of a reference. Inline: every
// reference read or stored ends here.
inline void ReleaseRefValues(const QccRef &ref) {
  ReleaseRef(ref.base);
  ReleaseRef(ref.index);
}
// The word offset of a constant float or integer index (a float truncated,
// with the "Array index rounding" warning when `warnRounding`); false when
// the index is not such a constant.
bool ConstantIndexWords(const QccValue &index, const QccValue &base,
                        bool warnRounding, int32_t *words);
// The value type read through a field reference; parse error 68 when the
// field operand is neither a field nor a variant.
QccType *FieldValueType(const QccRef &ref);
// The pointer the unary & makes of a reference; the reference's values are
// kept.
QccValue AddressOfValue(const QccRef &ref);

// Operands and l-value references of the code generator, and the reference
// counts that say when the storage behind a value may be reused.
#pragma once

#include <cstdint>

struct QccDef;
struct QccType;
struct AccessorProperty;

// An operand: a definition (or none for a bare number such as a jump
// distance), a word offset into the definition's storage, and its type.
struct QccValue {
  QccDef *def;
  int32_t offset;
  QccType *type;
};

// What a reference designates.
enum RefKind : int32_t {
  RefValue = 0,         // plain value: definition, immediate or temporary
  RefArrayElement = 1,  // base[index]
  RefArray = 2,         // a whole array
  RefPointer = 3,       // the target of a pointer
  RefField = 4,         // entity.field
  RefStringChar = 5,    // a character of a string
  RefMethod = 6,        // a method of an entity
  RefAccessor = 7       // an accessor property
};

// An l-value reference: the result of parsing an expression before it is
// read or assigned.
struct QccRef {
  int32_t kind;          // RefKind
  QccValue base;         // variable, array, pointer, entity or string
  QccValue index;        // element, field, character or accessor index
  QccType *type;         // type of the referenced value
  AccessorProperty *accessor;  // the property used (kind 7), else null
  int32_t postIncrement;       // pending post-increment count
  int32_t readOnly;            // 32-bit boolean
};

// The value with no definition, offset 0 and no type.
inline QccValue NoValue() { return QccValue{nullptr, 0, nullptr}; }

// Raises the reference count of the value's root (nothing without a
// definition); warns when the root had already been fully freed.
void TakeRef(const QccValue &value);
void TakeRef(QccDef *def);
// Lowers the reference count of the value's root; warns when it goes
// negative.
void ReleaseRef(const QccValue &value);
void ReleaseRef(QccDef *def);

// A reference to a plain value, read-only when the value has no definition
// or a constant one.
QccRef *RefFromValue(QccRef *ref, const QccValue &value);
// A general reference; `type` defaults to the base's type when null.
QccRef *MakeRef(QccRef *ref, int32_t kind, const QccValue &base,
                const QccValue &index, QccType *type, bool readOnly);
// A reference to an accessor property.
QccRef *MakeAccessorRef(QccRef *ref, const QccValue &base,
                        const QccValue &index, AccessorProperty *property,
                        bool readOnly);

// Names of values for listings and messages.
enum : int { kValueTextSize = 1024 };
// Writes the listing text of a value into `buffer` (kValueTextSize bytes)
// and returns it.
const char *ValueText(const QccValue &value, char *buffer);
// Short name for messages (static storage or the definition's name).
const char *ValueName(const QccValue &value);
// Short name of a reference for messages, written into `buffer` of `size`.
const char *RefName(const QccRef &ref, char *buffer, int size);
// The "a op b" text of the statement that last wrote a temporary of the
// current function; false (and an empty buffer) when there is none.
bool DescribeTemp(const QccDef *temp, char *buffer, int size);

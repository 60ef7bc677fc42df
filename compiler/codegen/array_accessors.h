// Reading and writing global and local arrays by an index that is not a
// constant, on every target: the array instructions where the target has
// them, otherwise calls of generated accessor functions ("ArrayGet*name",
// "ArraySet*name", "ArrayGetVec*name") whose bodies are made at the finish.
#pragma once

#include <cstdint>

struct QccDef;
struct QccType;

// What an accessor serves: the array definition and the accessor's kind.
enum AccessorKind : int32_t {
  kAccessorGetter = 0,
  kAccessorSetter = 1,
  kAccessorVectorGroup = 2,  // the three-words-at-a-time getter
};

// The array an accessor definition serves, or null when it is not one.
QccDef *AccessorArray(const QccDef *accessor);
// Records that `accessor` serves `array`.
void NoteAccessor(QccDef *accessor, QccDef *array, AccessorKind kind);

// True when the name is that of a getter or setter the finish generates.
bool IsArrayAccessorName(const char *name);
// Gives a bodiless accessor its body (getter or setter by its name); a
// definition that serves no known array is reported and left alone.
void GenerateArrayAccessor(QccDef *accessor);
// The bodies of a getter and a setter of `array`.
void GenerateArrayGetter(QccDef *accessor, QccDef *array);
void GenerateArraySetter(QccDef *accessor, QccDef *array);

// The accessor of `prefix` for `array`, found in the array's scope or
// declared there (function type returning `returnType` with the given
// parameters); holds one reference.
QccDef *FindOrDeclareAccessor(QccDef *array, const char *prefix,
                              AccessorKind kind, QccType *returnType,
                              QccType *param0, QccType *param1);
// The type one call of a getter returns and a setter stores for an array
// of `arrayType`: the type itself for one-word types and vectors, else a
// float word.
QccType *AccessorWordType(const QccType *arrayType);

// ---------------------------------------------------------------------------
// Pieces shared by the array accessor files: one word of a vector array
// read or written by a variable word index.

struct QccValue;
// Splits a float word index of a vector array (consumed) into the element
// index, truncated, and the word 0-2 within the element.
void SplitVectorWordIndex(const QccValue &index, QccValue *element, QccValue *word);
// The float at `word` (0-2) of `vector`; both are consumed.
QccValue PickVectorComponent(const QccValue &vector, const QccValue &word);
// A copy of `vector` with `value` at `word`; all three are consumed.
QccValue ReplaceVectorComponent(const QccValue &vector, const QccValue &word,
                                const QccValue &value);

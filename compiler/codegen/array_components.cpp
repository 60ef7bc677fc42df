// One word of a vector array by a variable word index, on the targets that
// read vector arrays a whole element at a time: the element is read, then
// the word chosen (or replaced) by tests on its position.
#include "compiler/codegen/array_accessors.h"
#include "compiler/codegen/conversions.h"
#include "compiler/codegen/emit.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/codegen/values.h"
#include "compiler/language/types.h"

namespace {

// Word `k` of a vector value.
QccValue Word(const QccValue &vector, int k) {
  return QccValue{vector.def, vector.offset + k, type_float};
}

// A jump on `word` < `bound` being false; returns its index.
int32_t JumpUnlessBelow(const QccValue &word, float bound) {
  QccValue test = EmitOperation(OP_LT_F, word, FloatImmediate(bound), kEmitKeepA);
  return int32_t(EmitJumpIfFalse(test, false) - g_program.statements);
}

// Lands the jump at statement `jump` at the next statement.
void LandHere(int32_t jump) {
  PatchJump(jump, g_program.numStatements);
}

}  // namespace

// Element index and word within it of a word index.
void SplitVectorWordIndex(const QccValue &index, QccValue *element, QccValue *word) {
  QccValue third = EmitOperation(OP_DIV_F, index, FloatImmediate(3), kEmitKeepA);
  QccValue whole = NewTemp(type_float);
  AppendDirect(OP_BITAND, third, third, whole);
  ReleaseRef(third);
  QccValue base = EmitOperation(OP_MUL_F, whole, FloatImmediate(3), kEmitKeepA);
  *word = EmitOperation(OP_SUB_F, index, base, 0);
  *element = whole;
}

// The word of a vector chosen by a position 0-2.
QccValue PickVectorComponent(const QccValue &vector, const QccValue &word) {
  QccValue result = NewTemp(type_float);
  EmitStatement(OP_STORE_F, Word(vector, 2), result, NoValue());
  int32_t notY = JumpUnlessBelow(word, 1.5f);
  EmitStatement(OP_STORE_F, Word(vector, 1), result, NoValue());
  LandHere(notY);
  int32_t notX = JumpUnlessBelow(word, 0.5f);
  EmitStatement(OP_STORE_F, Word(vector, 0), result, NoValue());
  LandHere(notX);
  ReleaseRef(vector);
  ReleaseRef(word);
  return result;
}

// A copy of the vector with one word replaced.
QccValue ReplaceVectorComponent(const QccValue &vector, const QccValue &word,
                                const QccValue &value) {
  QccValue copy = NewTemp(type_vector);
  EmitStatement(OP_STORE_V, vector, copy, NoValue());
  ReleaseRef(vector);
  int32_t notX = JumpUnlessBelow(word, 0.5f);
  EmitStatement(OP_STORE_F, value, Word(copy, 0), NoValue());
  int32_t doneX = int32_t(EmitGoto() - g_program.statements);
  LandHere(notX);
  int32_t notY = JumpUnlessBelow(word, 1.5f);
  EmitStatement(OP_STORE_F, value, Word(copy, 1), NoValue());
  int32_t doneY = int32_t(EmitGoto() - g_program.statements);
  LandHere(notY);
  EmitStatement(OP_STORE_F, value, Word(copy, 2), NoValue());
  LandHere(doneX);
  LandHere(doneY);
  if (value.def) value.def->referenced = true;
  ReleaseRef(value);
  ReleaseRef(word);
  return copy;
}

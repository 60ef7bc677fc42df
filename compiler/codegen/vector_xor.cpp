// Vector ^: the exclusive or of two vectors component by component, each
// component taken as an integer, into a new vector.
#include "compiler/codegen/emit.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/language/types.h"

namespace {

// Component `i` of a vector value, holding a reference of its own.
QccValue Component(const QccValue &vector, int i) {
  TakeRef(vector);
  return QccValue{vector.def, vector.offset + i, type_float};
}

}  // namespace

// a ^ b on two vectors; the references of a and b are consumed.
QccValue EmitVectorXor(const QccValue &a, const QccValue &b) {
  QccValue result = NewTemp(type_vector);
  for (int i = 0; i < 3; i++) {
    QccValue bits = EmitOperation(OP_BITXOR_F, Component(a, i), Component(b, i), 0);
    QccValue word{result.def, i, type_float};
    EmitOperation(OP_STORE_F, bits, word, kEmitKeepB | kEmitNoResult);
  }
  ReleaseRef(a);
  ReleaseRef(b);
  return result;
}

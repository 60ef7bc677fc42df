// Float << and >> with operands that are not both constant: the shift of
// the operands truncated to integers, converted back to float. Targets
// with integer instructions shift integers; the others multiply or divide
// by the power of two, which is exact for every whole number a float holds
// and shift counts 0 to 31 (while the result stays a whole float).
#include <cmath>
#include <cstring>

#include "compiler/codegen/emit.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/language/types.h"

namespace {

// An intermediate step: one operation through the emitter.
QccValue Step(int op, const QccValue &a, const QccValue &b) {
  return EmitOperation(op, a, b, 0);
}

// One more reference to a value used twice.
QccValue Again(const QccValue &value) {
  TakeRef(value);
  return value;
}

// A float truncated towards zero: BITOR with itself works on the integers.
QccValue Truncated(const QccValue &value) {
  return Step(OP_BITOR, Again(value), value);
}

// 2 to the power of a constant count (its low five bits, as the integer
// shift takes them).
QccValue ConstantPower(float count) {
  int32_t n = int32_t(std::trunc(count)) & 31;
  return FloatImmediate(std::ldexp(1.0f, n));
}

// 2 to the power of the count's low five bits, built from its bits: each
// bit k contributes the factor 1 + (count & k) * (2^k - 1) / k, which is
// 2^k when the bit is set and 1 when it is not.
QccValue VariablePower(const QccValue &count) {
  static const int kBits[] = {1, 2, 4, 8, 16};
  QccValue power = NoValue();
  for (int bit : kBits) {
    QccValue set = Step(OP_BITAND, Again(count), FloatImmediate(float(bit)));
    float scale = (std::ldexp(1.0f, bit) - 1.0f) / float(bit);
    if (scale != 1.0f) set = Step(OP_MUL_F, set, FloatImmediate(scale));
    QccValue factor = Step(OP_ADD_F, set, FloatImmediate(1));
    power = power.type ? Step(OP_MUL_F, power, factor) : factor;
  }
  ReleaseRef(count);
  return power;
}

// The shift on integers: both operands converted, shifted, converted back.
QccValue IntegerShift(int op, const QccValue &a, const QccValue &b, int flags,
                      QccStatement **statementOut) {
  QccValue shifted = Step(op == OP_LSHIFT_F ? OP_LSHIFT_I : OP_RSHIFT_I,
                          Step(OP_C_FTOI, a, NoValue()),
                          Step(OP_C_FTOI, b, NoValue()));
  return EmitOperation(OP_C_ITOF, shifted, NoValue(), flags, statementOut);
}

// The shift by the classic float instructions: a left shift multiplies by
// the power of two; a right shift divides and rounds down, as the
// arithmetic shift of the integer does for negative values too.
QccValue FloatShift(int op, const QccValue &a, const QccValue &b, int flags,
                    QccStatement **statementOut) {
  const uint32_t *word = ConstantWords(b, 1);
  QccValue power;
  if (word) {
    float count;
    std::memcpy(&count, word, sizeof count);
    ReleaseRef(b);
    power = ConstantPower(count);
  } else {
    power = VariablePower(b);
  }
  QccValue whole = Truncated(a);
  if (op == OP_LSHIFT_F)
    return EmitOperation(OP_MUL_F, whole, power, flags, statementOut);
  QccValue quotient = Step(OP_DIV_F, whole, power);
  QccValue rounded = Truncated(Again(quotient));
  QccValue above = Step(OP_GT_F, Again(rounded), quotient);
  return EmitOperation(OP_SUB_F, rounded, above, flags, statementOut);
}

}  // namespace

// Float << or >> for a target that has no such row.
QccValue EmitFloatShift(int op, const QccValue &a, const QccValue &b,
                        int flags, QccStatement **statementOut) {
  if (RowValidForTarget(OP_LSHIFT_I) && RowValidForTarget(OP_C_FTOI))
    return IntegerShift(op, a, b, flags, statementOut);
  return FloatShift(op, a, b, flags, statementOut);
}

// Constant folding: operations on two constants computed at compile time,
// and the shortcuts for a constant left operand (neutral operands removed,
// unary operations on a constant folded to an immediate).
#include <cmath>
#include <cstdint>
#include <cstring>

#include "compiler/codegen/emit.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/types.h"

namespace {

// The first word of a constant as a float.
float FloatOf(const QccValue &value) {
  const uint32_t *word = ConstantWords(value, 1);
  float f = 0;
  if (word) memcpy(&f, word, sizeof f);
  return f;
}

// The first word of a constant as an integer.
int32_t IntOf(const QccValue &value) {
  const uint32_t *word = ConstantWords(value, 1);
  return word ? int32_t(*word) : 0;
}

// The three words of a constant vector (zeros when they are not readable).
void VectorOf(const QccValue &value, float out[3]) {
  const uint32_t *words = ConstantWords(value, 3);
  if (words)
    memcpy(out, words, 3 * sizeof(float));
  else
    out[0] = out[1] = out[2] = 0;
}

// Truncation toward zero to a 32-bit integer; out-of-range values saturate
// and NaN gives 0, so that no conversion is undefined.
int32_t Truncate(float f) {
  if (std::isnan(f)) return 0;
  if (f >= 2147483648.0f) return INT32_MAX;
  if (f <= -2147483648.0f) return INT32_MIN;
  return int32_t(f);
}

// A float operand used as an integer; warns once when it is not whole.
int32_t IntegerOperand(float f) {
  if (!(f == std::trunc(f)))
    ReportWarning(kWarnSuspiciousOperands,
                  "Constant float operand not an integer value");
  return Truncate(f);
}

// Float comparison where a NaN equals anything.
bool FloatEqual(float a, float b) { return !(a < b || a > b); }

// Wrapping 32-bit integer arithmetic.
int32_t Wrap(int64_t value) { return int32_t(uint32_t(uint64_t(value))); }
int32_t ShiftLeft(int32_t a, int32_t b) {
  return int32_t(uint32_t(a) << (uint32_t(b) & 31));
}
int32_t ShiftRight(int32_t a, int32_t b) { return a >> (uint32_t(b) & 31); }

// Integer division and remainder without the overflow of INT32_MIN / -1.
int32_t Divide(int32_t a, int32_t b) {
  if (b == -1) return Wrap(-int64_t(a));
  return a / b;
}
int32_t Remainder(int32_t a, int32_t b) { return b == -1 ? 0 : a % b; }

// Counts a fold whose result is a new immediate and releases both operands.
bool Folded(const QccValue &a, const QccValue &b, const QccValue &immediate,
            QccValue *result) {
  ReleaseRef(a);
  ReleaseRef(b);
  g_session.optres.constantarithmatic++;
  *result = immediate;
  return true;
}

bool FoldFloat(const QccValue &a, const QccValue &b, float f, QccValue *r) {
  return Folded(a, b, FloatImmediate(f), r);
}
bool FoldInteger(const QccValue &a, const QccValue &b, int32_t i,
                 QccValue *r) {
  return Folded(a, b, IntegerImmediate(i), r);
}
bool FoldBool(const QccValue &a, const QccValue &b, bool value, QccValue *r) {
  return FoldInteger(a, b, value ? 1 : 0, r);
}
bool FoldVector(const QccValue &a, const QccValue &b, const float v[3],
                QccValue *r) {
  return Folded(a, b, VectorImmediate(v[0], v[1], v[2]), r);
}

// The vector times a float, component by component.
bool FoldScaled(const QccValue &a, const QccValue &b, const float v[3],
                float s, QccValue *r) {
  const float scaled[3] = {v[0] * s, v[1] * s, v[2] * s};
  return FoldVector(a, b, scaled, r);
}

// Two float operands: arithmetic, comparison, logic, bitwise and shifts.
bool FoldFloats(int op, const QccValue &a, const QccValue &b, QccValue *r) {
  float x = FloatOf(a), y = FloatOf(b);
  switch (op) {
    case OP_MUL_F: return FoldFloat(a, b, x * y, r);
    case OP_DIV_F: return FoldFloat(a, b, x / y, r);
    case OP_ADD_F: return FoldFloat(a, b, x + y, r);
    case OP_SUB_F: return FoldFloat(a, b, x - y, r);
    case OP_EQ_F: return FoldFloat(a, b, FloatEqual(x, y) ? 1.0f : 0.0f, r);
    case OP_NE_F: return FoldFloat(a, b, FloatEqual(x, y) ? 0.0f : 1.0f, r);
    case OP_AND_F: return FoldBool(a, b, x != 0 && y != 0, r);
    case OP_OR_F: return FoldBool(a, b, x != 0 || y != 0, r);
    case OP_MOD_F:
      if (y == 0) return false;
      return FoldFloat(a, b, x - y * std::trunc(x / y), r);
    case OP_BITAND:
    case OP_BITOR:
    case OP_BITXOR_F:
    case OP_RSHIFT_F:
    case OP_LSHIFT_F: break;
    default: return false;
  }
  int32_t i = IntegerOperand(x), j = IntegerOperand(y);
  switch (op) {
    case OP_BITAND: return FoldFloat(a, b, float(i & j), r);
    case OP_BITOR: return FoldFloat(a, b, float(i | j), r);
    case OP_BITXOR_F: return FoldFloat(a, b, float(i ^ j), r);
    case OP_RSHIFT_F: return FoldFloat(a, b, float(ShiftRight(i, j)), r);
    case OP_LSHIFT_F: return FoldFloat(a, b, float(ShiftLeft(i, j)), r);
    default: return false;
  }
}

// Two integer operands.
bool FoldIntegers(int op, const QccValue &a, const QccValue &b, QccValue *r) {
  int32_t i = IntOf(a), j = IntOf(b);
  switch (op) {
    case OP_ADD_I: return FoldInteger(a, b, Wrap(int64_t(i) + j), r);
    case OP_SUB_I: return FoldInteger(a, b, Wrap(int64_t(i) - j), r);
    case OP_MUL_I: return FoldInteger(a, b, Wrap(int64_t(i) * j), r);
    case OP_DIV_I:
      if (j == 0) {
        ReportWarning(kWarnSuspiciousOperands, "Division by constant 0");
        return FoldInteger(a, b, 0, r);
      }
      return FoldInteger(a, b, Divide(i, j), r);
    case OP_MOD_I:
      if (j == 0) return false;
      return FoldInteger(a, b, Remainder(i, j), r);
    case OP_BITAND_I: return FoldInteger(a, b, i & j, r);
    case OP_BITOR_I: return FoldInteger(a, b, i | j, r);
    case OP_BITXOR_I: return FoldInteger(a, b, i ^ j, r);
    case OP_RSHIFT_I: return FoldInteger(a, b, ShiftRight(i, j), r);
    case OP_LSHIFT_I: return FoldInteger(a, b, ShiftLeft(i, j), r);
    case OP_EQ_I: return FoldBool(a, b, i == j, r);
    case OP_NE_I: return FoldBool(a, b, i != j, r);
    case OP_LE_I: return FoldBool(a, b, i <= j, r);
    case OP_GE_I: return FoldBool(a, b, i >= j, r);
    case OP_LT_I: return FoldBool(a, b, i < j, r);
    case OP_GT_I: return FoldBool(a, b, i > j, r);
    case OP_AND_I: return FoldBool(a, b, i != 0 && j != 0, r);
    case OP_OR_I: return FoldBool(a, b, i != 0 || j != 0, r);
    default: return false;
  }
}

// A float and an integer operand (in either order): `f` is the float
// operand's value, `i` the integer's, `floatFirst` whether a is the float.
bool FoldMixed(int op, const QccValue &a, const QccValue &b, QccValue *r) {
  bool floatFirst = g_opcodes[op].kindA == OperandFloat;
  float f = FloatOf(floatFirst ? a : b);
  int32_t i = IntOf(floatFirst ? b : a);
  float x = floatFirst ? f : float(i), y = floatFirst ? float(i) : f;
  switch (op) {
    case OP_ADD_FI: case OP_ADD_IF: return FoldFloat(a, b, x + y, r);
    case OP_SUB_FI: case OP_SUB_IF: return FoldFloat(a, b, x - y, r);
    case OP_MUL_FI: case OP_MUL_IF: return FoldFloat(a, b, x * y, r);
    case OP_DIV_FI: case OP_DIV_IF: return FoldFloat(a, b, x / y, r);
    case OP_LE_FI: case OP_LE_IF: return FoldBool(a, b, x <= y, r);
    case OP_GE_FI: case OP_GE_IF: return FoldBool(a, b, x >= y, r);
    case OP_LT_FI: case OP_LT_IF: return FoldBool(a, b, x < y, r);
    case OP_GT_FI: case OP_GT_IF: return FoldBool(a, b, x > y, r);
    case OP_EQ_FI: case OP_EQ_IF: return FoldBool(a, b, FloatEqual(x, y), r);
    case OP_NE_FI: case OP_NE_IF: return FoldBool(a, b, !FloatEqual(x, y), r);
    case OP_AND_FI: case OP_AND_IF: return FoldBool(a, b, f != 0 && i != 0, r);
    case OP_OR_FI: case OP_OR_IF: return FoldBool(a, b, f != 0 || i != 0, r);
    case OP_BITAND_FI: case OP_BITAND_IF:
      return FoldInteger(a, b, IntegerOperand(f) & i, r);
    case OP_BITOR_FI: case OP_BITOR_IF:
      return FoldInteger(a, b, IntegerOperand(f) | i, r);
    default: return false;
  }
}

// Two constant operands.
bool FoldBoth(int op, const QccValue &a, const QccValue &b, QccValue *r) {
  float u[3], v[3];
  switch (op) {
    case OP_MUL_V:
      VectorOf(a, u);
      VectorOf(b, v);
      return FoldFloat(a, b, u[0] * v[0] + u[1] * v[1] + u[2] * v[2], r);
    case OP_MUL_FV: VectorOf(b, v); return FoldScaled(a, b, v, FloatOf(a), r);
    case OP_MUL_VF: VectorOf(a, v); return FoldScaled(a, b, v, FloatOf(b), r);
    case OP_MUL_VI:
      VectorOf(a, v);
      return FoldScaled(a, b, v, float(IntOf(b)), r);
    case OP_MUL_IV:
      VectorOf(b, v);
      return FoldScaled(a, b, v, float(IntOf(a)), r);
    case OP_ADD_V:
    case OP_SUB_V: {
      VectorOf(a, u);
      VectorOf(b, v);
      float s = op == OP_ADD_V ? 1.0f : -1.0f;
      const float w[3] = {u[0] + s * v[0], u[1] + s * v[1], u[2] + s * v[2]};
      return FoldVector(a, b, w, r);
    }
    default: break;
  }
  if (op >= OP_LOADA_F && op <= OP_LOADA_I) {
    // An element of a constant array: the operand itself, moved.
    int32_t index = IntOf(b);
    ReleaseRef(b);
    g_session.optres.constantarithmatic++;
    *r = QccValue{a.def, a.offset + index, a.type};
    return true;
  }
  const OpcodeInfo &row = g_opcodes[op];
  if (row.kindA == OperandFloat && row.kindB == OperandFloat)
    return FoldFloats(op, a, b, r);
  if (row.kindA == OperandInteger && row.kindB == OperandInteger)
    return FoldIntegers(op, a, b, r);
  bool mixed = (row.kindA == OperandFloat && row.kindB == OperandInteger) ||
               (row.kindA == OperandInteger && row.kindB == OperandFloat);
  return mixed && FoldMixed(op, a, b, r);
}

// Hands back the right operand unchanged.
bool KeepRight(const QccValue &a, const QccValue &b, QccValue *r) {
  ReleaseRef(a);
  g_session.optres.constantarithmatic++;
  *r = b;
  return true;
}

// A constant left operand with a non-constant (or absent) right operand.
bool FoldLeft(int op, const QccValue &a, const QccValue &b, QccValue *r) {
  float x = 0;
  float v[3];
  switch (op) {
    case OP_MUL_F: return FloatOf(a) == 1.0f && KeepRight(a, b, r);
    case OP_MUL_I: return IntOf(a) == 1 && KeepRight(a, b, r);
    case OP_ADD_F:
    case OP_OR_F:
    case OP_BITOR: return FloatOf(a) == 0.0f && KeepRight(a, b, r);
    case OP_ADD_I:
    case OP_BITOR_I:
    case OP_OR_I: return IntOf(a) == 0 && KeepRight(a, b, r);
    case OP_AND_F: return IntegerOperand(FloatOf(a)) != 0 && KeepRight(a, b, r);
    case OP_AND_I: return IntOf(a) != 0 && KeepRight(a, b, r);
    case OP_NOT_F: return FoldFloat(a, b, FloatOf(a) == 0 ? 1.0f : 0.0f, r);
    case OP_NOT_V:
      VectorOf(a, v);
      return FoldFloat(a, b, v[0] == 0 && v[1] == 0 && v[2] == 0, r);
    case OP_NOT_ENT:
    case OP_NOT_FNC: return FoldFloat(a, b, IntOf(a) == 0 ? 1.0f : 0.0f, r);
    case OP_NOT_I: return FoldInteger(a, b, IntOf(a) == 0 ? 1 : 0, r);
    case OP_C_ITOF: return FoldFloat(a, b, float(IntOf(a)), r);
    case OP_C_FTOI: return FoldInteger(a, b, Truncate(FloatOf(a)), r);
    case OP_BITNOT_F:
      x = FloatOf(a);
      return FoldFloat(a, b, float(~IntegerOperand(x)), r);
    case OP_BITNOT_I: return FoldInteger(a, b, ~IntOf(a), r);
    default: return false;
  }
}

}  // namespace

// Constant folding and the neutral-operand shortcuts.
bool TryFoldOperation(int op, const QccValue &a, const QccValue &b,
                      QccValue *result) {
  // Both folds need a constant a; b is looked at only then.
  if (!IsConstantValue(a)) return false;
  if (IsConstantValue(b)) return FoldBoth(op, a, b, result);
  return FoldLeft(op, a, b, result);
}

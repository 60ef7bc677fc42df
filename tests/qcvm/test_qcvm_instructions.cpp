// Hand-assembled single instructions: each row group computes the right value from known operands.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/qcvm/progs_builder.h"

namespace {

// An operand value: a float, an integer or a vector.
struct Val {
  char kind;  // 'f', 'i' or 'v'
  // Kind 'f' uses only the first element and 'v' all three.
  float f[3];
  // Kept apart from f so that large integers such as INT32_MAX stay exact.
  int32_t i;
};
Val F(float f) { return Val{'f', {f, 0, 0}, 0}; }
Val I(int32_t i) { return Val{'i', {0, 0, 0}, i}; }
Val V(float x, float y, float z) { return Val{'v', {x, y, z}, 0}; }

// Stores a value into new globals.
uint32_t Put(ProgsBuilder& b, const Val& v) {
  // Returns the offset of the first word. A vector takes three consecutive globals, and any kind
  // other than 'f' or 'i' is treated as one.
  if (v.kind == 'f') return b.Float(v.f[0]);
  if (v.kind == 'i') return b.Int(v.i);
  return b.Vec(v.f[0], v.f[1], v.f[2]);
}

// Compares globals at g with an expected value.
void Expect(const QcvmTestRun& run, uint32_t g, const Val& want, const char* name) {
  // The expected kind decides how the words are read, so a result of the wrong type fails: an
  // integer 1 read as a float is a tiny number, not 1.0. Integers must match exactly, floats
  // within gtest's few-ULP tolerance.
  if (want.kind == 'i') {
    EXPECT_EQ(run.I(g), want.i) << name;
  } else {
    const int n = want.kind == 'v' ? 3 : 1;
    for (int k = 0; k < n; k++) EXPECT_FLOAT_EQ(run.F(g + uint32_t(k)), want.f[k]) << name << " component " << k;
  }
}

// The operands and the result each carry their own type, because rows with similar names differ:
// EQ_IF is expected to give an integer 1 but EQ_FI a float 1. Edge rows fix the rounding and range
// rules, such as -7 / 2 = -3, a left shift by 32 giving 0, and ADD_PIW counting in 4-byte words,
// so 400 plus 3 is 412.
struct BinaryCase {
  const char* name;
  uint32_t op;
  Val a, b, want;
};

// c = a op b for arithmetic, comparison, logic and integer rows.
const BinaryCase kBinary[] = {
    {"MUL_F", 1, F(3), F(4), F(12)},
    {"MUL_V dot", 2, V(1, 2, 3), V(4, 5, 6), F(32)},
    {"MUL_FV", 3, F(2), V(1, 2, 3), V(2, 4, 6)},
    {"MUL_VF", 4, V(1, 2, 3), F(-1), V(-1, -2, -3)},
    {"DIV_F", 5, F(7), F(2), F(3.5f)},
    {"ADD_F", 6, F(1.5f), F(2), F(3.5f)},
    {"ADD_V", 7, V(1, 2, 3), V(10, 20, 30), V(11, 22, 33)},
    {"SUB_F", 8, F(1), F(3), F(-2)},
    {"SUB_V", 9, V(1, 2, 3), V(3, 2, 1), V(-2, 0, 2)},
    {"EQ_F true", 10, F(2), F(2), F(1)},
    {"EQ_V false", 11, V(1, 2, 3), V(1, 2, 4), F(0)},
    {"EQ_E", 13, I(3), I(3), F(1)},
    {"NE_F", 15, F(1), F(2), F(1)},
    {"NE_V equal", 16, V(1, 2, 3), V(1, 2, 3), F(0)},
    {"NE_FNC", 19, I(2), I(2), F(0)},
    {"LE_F equal", 20, F(2), F(2), F(1)},
    {"GE_F", 21, F(1), F(2), F(0)},
    {"LT_F", 22, F(1), F(2), F(1)},
    {"GT_F", 23, F(1), F(2), F(0)},
    {"AND_F", 62, F(1), F(0), F(0)},
    {"OR_F", 63, F(0), F(5), F(1)},
    {"BITAND", 64, F(6), F(3), F(2)},
    {"BITOR", 65, F(4), F(1), F(5)},
    {"ADD_I wraps", 116, I(INT32_MAX), I(1), I(INT32_MIN)},
    {"ADD_FI", 117, F(0.5f), I(2), F(2.5f)},
    {"ADD_IF", 118, I(2), F(0.5f), F(2.5f)},
    {"SUB_I", 119, I(5), I(7), I(-2)},
    {"SUB_FI", 120, F(5.5f), I(1), F(4.5f)},
    {"SUB_IF", 121, I(1), F(0.5f), F(0.5f)},
    {"BITAND_I", 130, I(0xff0), I(0x0ff), I(0x0f0)},
    {"BITOR_I", 131, I(8), I(1), I(9)},
    {"MUL_I", 132, I(-6), I(7), I(-42)},
    {"DIV_I truncates", 133, I(-7), I(2), I(-3)},
    {"DIV_I overflow", 133, I(INT32_MIN), I(-1), I(INT32_MIN)},
    {"EQ_I", 134, I(4), I(4), I(1)},
    {"NE_I", 135, I(4), I(4), I(0)},
    {"DIV_VF", 139, V(2, 4, 6), F(2), V(1, 2, 3)},
    {"BITXOR_I", 140, I(6), I(3), I(5)},
    {"RSHIFT_I negative", 141, I(-8), I(1), I(-4)},
    {"RSHIFT_I out of range", 141, I(-8), I(40), I(-1)},
    {"LSHIFT_I", 142, I(3), I(4), I(48)},
    {"LSHIFT_I out of range", 142, I(3), I(32), I(0)},
    {"ADD_PIW", 144, I(400), I(3), I(412)},
    {"LE_I", 161, I(2), I(2), I(1)},
    {"GE_I", 162, I(1), I(2), I(0)},
    {"LT_I", 163, I(-1), I(0), I(1)},
    {"GT_I", 164, I(1), I(0), I(1)},
    {"LE_IF", 165, I(2), F(1.5f), I(0)},
    {"GT_IF", 168, I(2), F(1.5f), I(1)},
    {"LT_FI", 171, F(1.5f), I(2), I(1)},
    {"GE_FI", 170, F(1.5f), I(2), I(0)},
    {"EQ_IF", 173, I(2), F(2), I(1)},
    {"EQ_FI gives a float", 174, F(2), I(2), F(1)},
    {"MUL_IF", 179, I(3), F(0.5f), F(1.5f)},
    {"MUL_FI", 180, F(0.5f), I(3), F(1.5f)},
    {"MUL_VI", 181, V(1, 2, 3), I(2), V(2, 4, 6)},
    {"MUL_IV", 182, I(-1), V(1, 2, 3), V(-1, -2, -3)},
    {"DIV_IF", 183, I(3), F(2), F(1.5f)},
    {"DIV_FI", 184, F(3), I(2), F(1.5f)},
    {"BITAND_IF", 185, I(7), F(2), I(2)},
    {"BITOR_FI", 188, F(4), I(1), I(5)},
    {"AND_I", 189, I(2), I(0), I(0)},
    {"OR_IF", 192, I(0), F(0.5f), I(1)},
    {"AND_FI", 193, F(0.5f), I(3), I(1)},
    {"NE_IF", 195, I(1), F(1), I(0)},
    {"NE_FI", 196, F(1), I(2), I(1)},
};

// Every row gets its own two-statement program and a fresh VM, so no value can leak from one row
// into the next.
TEST(QcvmInstructions, BinaryRowsComputeTheirResult) {
  for (const BinaryCase& c : kBinary) {
    ProgsBuilder b;
    // Three words are reserved whatever the result type, so a vector result does not run into
    // other globals.
    const uint32_t a = Put(b, c.a), bb = Put(b, c.b), out = b.Words(3);
    b.Function("main");
    b.Op(c.op, a, bb, out);
    // Op 0 ends the function; without it the run would go past the last statement and fault.
    b.Op(0);
    QcvmTestRun run;
    RunBuilt(run, b);
    // Checked before the run result so that a refused program is reported with its load error.
    ASSERT_TRUE(run.loaded) << c.name << ": " << run.loadError;
    ASSERT_EQ(run.result, QcvmFinished) << c.name << ": " << run.vm.message;
    Expect(run, out, c.want, c.name);
  }
}

// The conversion rows fix what happens to floats without an integer equivalent: -3.75 becomes -3,
// NaN becomes 0 and 1e20 is held at INT32_MAX.
struct UnaryCase {
  const char* name;
  uint32_t op;
  Val a, want;
};

// c = op a (nots and conversions) and b = op(b, a) stores, where the destination is operand b.
const UnaryCase kUnary[] = {
    {"NOT_F", 44, F(0), F(1)},
    {"NOT_V", 45, V(0, 0, 1), F(0)},
    {"NOT_ENT", 47, I(0), F(1)},
    {"NOT_FNC", 48, I(5), F(0)},
    {"C_ITOF", 122, I(-3), F(-3)},
    {"C_FTOI", 123, F(-3.75f), I(-3)},
    {"C_FTOI of NaN", 123, F(NAN), I(0)},
    {"C_FTOI of a huge value", 123, F(1e20f), I(INT32_MAX)},
    {"NOT_I", 138, I(0), I(1)},
};

TEST(QcvmInstructions, UnaryRowsComputeTheirResult) {
  for (const UnaryCase& c : kUnary) {
    ProgsBuilder b;
    const uint32_t a = Put(b, c.a), out = b.Words(3);
    b.Function("main");
    // The second operand is unused by these rows; the result still goes to the third.
    b.Op(c.op, a, 0, out);
    b.Op(0);
    QcvmTestRun run;
    RunBuilt(run, b);
    ASSERT_EQ(run.result, QcvmFinished) << c.name << ": " << run.vm.message << run.loadError;
    Expect(run, out, c.want, c.name);
  }
}

// The starting value of the destination matters, since operate-and-store rows read it as the left
// operand. DIVSTORE_F with source 4 and destination 2 gives 2 / 4 = 0.5, and BITCLR_F clears the
// source's bit 1 from 7 to leave 6.
struct StoreCase {
  const char* name;
  uint32_t op;
  Val source, destination, want;
};

// The destination b after a store or an operate-and-store row.
const StoreCase kStores[] = {
    {"STORE_F", 31, F(2), F(9), F(2)},
    {"STORE_V", 32, V(1, 2, 3), V(0, 0, 0), V(1, 2, 3)},
    {"MULSTORE_F", 66, F(3), F(2), F(6)},
    {"MULSTORE_VF", 67, F(2), V(1, 2, 3), V(2, 4, 6)},
    {"DIVSTORE_F", 70, F(4), F(2), F(0.5f)},
    {"ADDSTORE_F", 72, F(1), F(2), F(3)},
    {"ADDSTORE_V", 73, V(1, 1, 1), V(1, 2, 3), V(2, 3, 4)},
    {"SUBSTORE_F", 76, F(1), F(2), F(1)},
    {"SUBSTORE_V", 77, V(1, 1, 1), V(1, 2, 3), V(0, 1, 2)},
    {"BITSET_F", 88, F(4), F(1), F(5)},
    {"BITCLR_F", 90, F(1), F(7), F(6)},
    {"STORE_I", 113, I(-5), I(0), I(-5)},
    {"STORE_IF converts to float", 114, I(3), F(0), F(3)},
    {"STORE_FI converts to integer", 115, F(2.9f), I(0), I(2)},
};

// Here the result is read back from operand b, which is both input and output, and the third
// operand stays 0.
TEST(QcvmInstructions, StoreRowsWriteOperandB) {
  for (const StoreCase& c : kStores) {
    ProgsBuilder b;
    const uint32_t src = Put(b, c.source), dst = Put(b, c.destination);
    b.Function("main");
    b.Op(c.op, src, dst, 0);
    b.Op(0);
    QcvmTestRun run;
    RunBuilt(run, b);
    ASSERT_EQ(run.result, QcvmFinished) << c.name << ": " << run.vm.message << run.loadError;
    Expect(run, dst, c.want, c.name);
  }
}

// Pointer rows: GLOBALADDRESS/ADD_PIW make pointers, STOREP*/LOADP*/the P operate-and-store rows use them.
TEST(QcvmInstructions, PointerRowsReachGlobalsThroughAddresses) {
  // One program chains all the pointer rows over the array {1, 2, 3}, so each statement depends on
  // the memory left by those before it and their order cannot change freely.
  ProgsBuilder b;
  const uint32_t arr = b.Vec(1, 2, 3), zero = b.Int(0), one = b.Int(1), two = b.Int(2);
  const uint32_t val = b.Float(7.5f), ival = b.Int(9), minus = b.Float(-1);
  // One word is enough for a pointer; only outv needs three, for the vector load.
  const uint32_t p = b.Words(1), p0 = b.Words(1), q = b.Words(1), out = b.Words(1), out2 = b.Words(1);
  const uint32_t outv = b.Words(3), outi = b.Words(1);
  b.Function("main");
  b.Op(143, arr, one, p);     // p = &arr[1]
  b.Op(37, val, p, 0);        // *p = 7.5
  b.Op(144, p, one, q);       // q = p + 1 word
  // Adds 7.5 to the original 3, so arr[2] becomes 10.5. out, out2 and the last component of outv
  // all read that value.
  b.Op(74, val, q, 0);        // *q += 7.5
  b.Op(154, p, one, out);     // out = *(p + 1 word)
  b.Op(143, arr, zero, p0);   // p0 = &arr[0]
  // Has to run before the next store: it captures arr[0] as 1, while the final check on arr[0]
  // finds 9.
  b.Op(155, p0, zero, outv);  // outv = *p0 as a vector
  b.Op(128, ival, p0, 0);     // *p0 = float(9)
  // Reads arr[2] while it is still 10.5, ahead of the store of -1 at the end.
  b.Op(145, arr, two, out2);  // out2 = arr[2]
  // arr[1] holds 7.5 by now, and the conversion drops the fraction to give 7.
  b.Op(125, p, 0, outi);      // outi = int(*p)
  b.Op(37, minus, p0, two);   // *(p0 + 2 words) = -1: c carries a word offset
  b.Op(0);
  QcvmTestRun run;
  RunBuilt(run, b);
  ASSERT_EQ(run.result, QcvmFinished) << run.vm.message << run.loadError;
  EXPECT_FLOAT_EQ(run.F(arr), 9);
  EXPECT_FLOAT_EQ(run.F(arr + 1), 7.5f);
  EXPECT_FLOAT_EQ(run.F(arr + 2), -1);
  EXPECT_FLOAT_EQ(run.F(out), 10.5f);
  EXPECT_FLOAT_EQ(run.F(out2), 10.5f);
  EXPECT_FLOAT_EQ(run.F(outv), 1);
  EXPECT_FLOAT_EQ(run.F(outv + 1), 7.5f);
  EXPECT_FLOAT_EQ(run.F(outv + 2), 10.5f);
  EXPECT_EQ(run.I(outi), 7);
}

}  // namespace

// The random rows: in the Hexen II numbering the value goes to the return slot, as that engine writes it, and
// the third operand is left alone; otherwise the third operand is written. Every value lies between the bounds.
TEST(QcvmInstructions, RandomRowsWriteTheReturnSlotInTheHexen2Numbering) {
  // lo and hi serve both as operands and as the bounds checked afterwards; vector chooses between
  // one component and three.
  struct Case {
    const char* name;
    uint32_t op;
    Val lo, hi;
    bool vector;
  };
  const Case cases[] = {
      {"RAND0", 92, F(0), F(1), false},          {"RAND1", 93, F(0), F(5), false},
      {"RAND2", 94, F(2), F(3), false},          {"RANDV0", 95, V(0, 0, 0), V(1, 1, 1), true},
      {"RANDV1", 96, V(0, 0, 0), V(2, 4, 8), true}, {"RANDV2", 97, V(1, 10, -5), V(2, 20, -4), true},
  };
  for (const Case& c : cases) {
    // Each row runs under both numberings, since the same instruction has to deliver its value to
    // a different place in each.
    for (QcvmCallNumbering numbering : {QcvmCallsQuake, QcvmCallsHexen2}) {
      SCOPED_TRACE(std::string(c.name) + (numbering == QcvmCallsHexen2 ? " hexen2" : " quake"));
      ProgsBuilder b;
      const uint32_t lo = Put(b, c.lo), hi = Put(b, c.hi);
      // -99 lies outside every range in the table, so a destination that was not written cannot
      // pass for a random result.
      const uint32_t out = c.vector ? b.Vec(-99, -99, -99) : b.Float(-99);
      const uint32_t returned = b.Vec(0, 0, 0);  // the return slot, copied before DONE overwrites it
      b.Function("main");
      // Ops 93 and 96 take their upper bound as the first operand, 5 for RAND1 and (2, 4, 8) for
      // RANDV1. The other rows pass lo there.
      b.Op(c.op, c.op == 93 || c.op == 96 ? hi : lo, hi, out);
      b.Op(32, kQcvmOfsReturn, returned);  // STORE_V
      b.Op(0);
      QcvmTestRun run;
      RunBuilt(run, b, QcvmLayout32, QcvmOptions{}, numbering);
      ASSERT_EQ(run.result, QcvmFinished) << run.vm.message << run.loadError;
      // The two places swap roles with the numbering: one must hold the random value and the other
      // its starting content.
      const uint32_t written = numbering == QcvmCallsHexen2 ? returned : out;
      const uint32_t untouched = numbering == QcvmCallsHexen2 ? out : returned;
      for (uint32_t k = 0; k < (c.vector ? 3u : 1u); k++) {
        const float v = run.F(written + k);
        // Each component has its own inclusive range: for RANDV2, x lies in 1 to 2, y in 10 to 20
        // and z in -5 to -4.
        EXPECT_GE(v, c.lo.f[k]) << "component " << k;
        EXPECT_LE(v, c.hi.f[k]) << "component " << k;
        // Exact comparison is right here, because -99 and 0 are starting values and not computed
        // ones.
        EXPECT_EQ(run.F(untouched + k), numbering == QcvmCallsHexen2 ? -99.0f : 0.0f) << "component " << k;
      }
    }
  }
}

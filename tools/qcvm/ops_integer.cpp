// Handlers of rows 113-218: integers, mixed integer and float operations, pointers, arrays, strings as
// character arrays, the push stack and the remaining jumps.
#include <cmath>
#include <cstring>

#include "tools/qcvm/ops.h"
#include "tools/qcvm/ops_list.h"
#include "tools/qcvm/ops_shared.h"
#include "tools/qcvm/vm.h"

namespace {

// Integer operations wrap on overflow like the 32-bit machines they come from.
int32_t Wrap(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

// Integer division; division by zero and the one overflowing quotient stop the program.
int32_t Divide(QcvmVm& vm, int32_t a, int32_t b) {
  if (b == 0) VmFault(vm, "integer division by zero");
  if (a == INT32_MIN && b == -1) return INT32_MIN;
  return a / b;
}

// Shifts with counts outside 0-31 shifting every bit out.
int32_t ShiftLeft(int32_t a, int32_t n) { return n < 0 || n > 31 ? 0 : int32_t(uint32_t(a) << n); }
int32_t ShiftRight(int32_t a, int32_t n) { return n < 0 || n > 31 ? (a < 0 ? -1 : 0) : a >> n; }

// Loads words words from global a + integer b (LOADA).
void LoadArray(QcvmVm& vm, const QcvmStatement& s, uint32_t words) {
  const uint32_t w = VmGlobalIndex(vm, int64_t(s.a) + GI(vm, s.b), words);
  for (uint32_t i = 0; i < words; i++) G(vm, s.c + i) = G(vm, w + i);
}

// Loads words words from pointer a + integer b words (LOADP).
void LoadPointer(QcvmVm& vm, const QcvmStatement& s, uint32_t words) {
  const uint32_t w = PointerAt(vm, G(vm, s.a), GI(vm, s.b), words);
  for (uint32_t i = 0; i < words; i++) G(vm, s.c + i) = vm.mem[w + i];
}

// Global number given by a float value, checked.
uint32_t GlobalByFloat(QcvmVm& vm, float f, uint32_t words) { return VmGlobalIndex(vm, SafeFloatToInt(f), words); }

}  // namespace

// Integer stores and conversions.
void Op_STORE_I(QcvmVm& vm, const QcvmStatement& s) { G(vm, s.b) = G(vm, s.a); }
void Op_STORE_IF(QcvmVm& vm, const QcvmStatement& s) { SetF(vm, s.b, float(GI(vm, s.a))); }
void Op_STORE_FI(QcvmVm& vm, const QcvmStatement& s) { SetI(vm, s.b, SafeFloatToInt(GF(vm, s.a))); }
void Op_STORE_P(QcvmVm& vm, const QcvmStatement& s) { G(vm, s.b) = G(vm, s.a); }
void Op_C_ITOF(QcvmVm& vm, const QcvmStatement& s) { SetF(vm, s.c, float(GI(vm, s.a))); }
void Op_C_FTOI(QcvmVm& vm, const QcvmStatement& s) { SetI(vm, s.c, SafeFloatToInt(GF(vm, s.a))); }
void Op_CP_ITOF(QcvmVm& vm, const QcvmStatement& s) { SetF(vm, s.c, float(int32_t(vm.mem[PointerAt(vm, G(vm, s.a), 0, 1)]))); }
void Op_CP_FTOI(QcvmVm& vm, const QcvmStatement& s) {
  SetI(vm, s.c, SafeFloatToInt(std::bit_cast<float>(vm.mem[PointerAt(vm, G(vm, s.a), 0, 1)])));
}

// Integer arithmetic, bits and logic.
QCVM_INT_BINARY(ADD_I, Wrap(int64_t(a) + b))
QCVM_INT_BINARY(SUB_I, Wrap(int64_t(a) - b))
QCVM_INT_BINARY(MUL_I, Wrap(int64_t(a) * b))
QCVM_INT_BINARY(DIV_I, Divide(vm, a, b))
QCVM_INT_BINARY(BITAND_I, a & b)
QCVM_INT_BINARY(BITOR_I, a | b)
QCVM_INT_BINARY(BITXOR_I, a ^ b)
QCVM_INT_BINARY(RSHIFT_I, ShiftRight(a, b))
QCVM_INT_BINARY(LSHIFT_I, ShiftLeft(a, b))
QCVM_INT_BINARY(EQ_I, a == b)
QCVM_INT_BINARY(NE_I, a != b)
QCVM_INT_BINARY(LE_I, a <= b)
QCVM_INT_BINARY(GE_I, a >= b)
QCVM_INT_BINARY(LT_I, a < b)
QCVM_INT_BINARY(GT_I, a > b)
QCVM_INT_BINARY(AND_I, a && b)
QCVM_INT_BINARY(OR_I, a || b)
void Op_NOT_I(QcvmVm& vm, const QcvmStatement& s) { SetI(vm, s.c, GI(vm, s.a) == 0); }

// Mixed float and integer arithmetic (float results).
QCVM_MIXED_BINARY(ADD_FI, GF, GI, SetF, a + float(b))
QCVM_MIXED_BINARY(ADD_IF, GI, GF, SetF, float(a) + b)
QCVM_MIXED_BINARY(SUB_FI, GF, GI, SetF, a - float(b))
QCVM_MIXED_BINARY(SUB_IF, GI, GF, SetF, float(a) - b)
QCVM_MIXED_BINARY(MUL_IF, GI, GF, SetF, float(a) * b)
QCVM_MIXED_BINARY(MUL_FI, GF, GI, SetF, a * float(b))
QCVM_MIXED_BINARY(DIV_IF, GI, GF, SetF, float(a) / b)
QCVM_MIXED_BINARY(DIV_FI, GF, GI, SetF, a / float(b))
// Mixed comparisons and logic (integer results, but EQ_FI gives a float).
QCVM_MIXED_BINARY(LE_IF, GI, GF, SetI, float(a) <= b)
QCVM_MIXED_BINARY(GE_IF, GI, GF, SetI, float(a) >= b)
QCVM_MIXED_BINARY(LT_IF, GI, GF, SetI, float(a) < b)
QCVM_MIXED_BINARY(GT_IF, GI, GF, SetI, float(a) > b)
QCVM_MIXED_BINARY(LE_FI, GF, GI, SetI, a <= float(b))
QCVM_MIXED_BINARY(GE_FI, GF, GI, SetI, a >= float(b))
QCVM_MIXED_BINARY(LT_FI, GF, GI, SetI, a < float(b))
QCVM_MIXED_BINARY(GT_FI, GF, GI, SetI, a > float(b))
QCVM_MIXED_BINARY(EQ_IF, GI, GF, SetI, float(a) == b)
QCVM_MIXED_BINARY(EQ_FI, GF, GI, SetF, float(a == float(b)))
QCVM_MIXED_BINARY(NE_IF, GI, GF, SetI, float(a) != b)
QCVM_MIXED_BINARY(NE_FI, GF, GI, SetI, a != float(b))
QCVM_MIXED_BINARY(BITAND_IF, GI, GF, SetI, a & SafeFloatToInt(b))
QCVM_MIXED_BINARY(BITOR_IF, GI, GF, SetI, a | SafeFloatToInt(b))
QCVM_MIXED_BINARY(BITAND_FI, GF, GI, SetI, SafeFloatToInt(a) & b)
QCVM_MIXED_BINARY(BITOR_FI, GF, GI, SetI, SafeFloatToInt(a) | b)
QCVM_MIXED_BINARY(AND_IF, GI, GF, SetI, a && b)
QCVM_MIXED_BINARY(OR_IF, GI, GF, SetI, a || b)
QCVM_MIXED_BINARY(AND_FI, GF, GI, SetI, a && b)
QCVM_MIXED_BINARY(OR_FI, GF, GI, SetI, a || b)

// Vector by float or integer.
void Op_DIV_VF(QcvmVm& vm, const QcvmStatement& s) {
  const float f = GF(vm, s.b);
  for (uint32_t i = 0; i < 3; i++) SetF(vm, s.c + i, GF(vm, s.a + i) / f);
}
void Op_MUL_VI(QcvmVm& vm, const QcvmStatement& s) {
  const float f = float(GI(vm, s.b));
  for (uint32_t i = 0; i < 3; i++) SetF(vm, s.c + i, GF(vm, s.a + i) * f);
}
void Op_MUL_IV(QcvmVm& vm, const QcvmStatement& s) {
  const float f = float(GI(vm, s.a));
  for (uint32_t i = 0; i < 3; i++) SetF(vm, s.c + i, f * GF(vm, s.b + i));
}

// Field load of an integer or a pointer.
void Op_LOADF_I(QcvmVm& vm, const QcvmStatement& s) { G(vm, s.c) = vm.mem[VmFieldWord(vm, G(vm, s.a), G(vm, s.b), 1)]; }
void Op_LOADF_P(QcvmVm& vm, const QcvmStatement& s) { Op_LOADF_I(vm, s); }

// Pointer stores with conversion.
void Op_STOREP_I(QcvmVm& vm, const QcvmStatement& s) { vm.mem[PointerTarget(vm, s, 1)] = G(vm, s.a); }
void Op_STOREP_IF(QcvmVm& vm, const QcvmStatement& s) {
  vm.mem[PointerTarget(vm, s, 1)] = std::bit_cast<uint32_t>(float(GI(vm, s.a)));
}
void Op_STOREP_FI(QcvmVm& vm, const QcvmStatement& s) {
  vm.mem[PointerTarget(vm, s, 1)] = uint32_t(SafeFloatToInt(GF(vm, s.a)));
}

// String jumps: a null or empty string is false.
void Op_IFNOTS(QcvmVm& vm, const QcvmStatement& s) {
  if (G(vm, s.a) == 0 || !*VmString(vm, G(vm, s.a))) VmJump(vm, int32_t(s.b));
}
void Op_IFS(QcvmVm& vm, const QcvmStatement& s) {
  if (G(vm, s.a) != 0 && *VmString(vm, G(vm, s.a))) VmJump(vm, int32_t(s.b));
}
// Float jumps test the value, so -0.0 is false.
void Op_IF_F(QcvmVm& vm, const QcvmStatement& s) {
  if (GF(vm, s.a) != 0.0f) VmJump(vm, int32_t(s.b));
}
void Op_IFNOT_F(QcvmVm& vm, const QcvmStatement& s) {
  if (!(GF(vm, s.a) != 0.0f)) VmJump(vm, int32_t(s.b));
}

// Addresses and pointer arithmetic.
void Op_GLOBALADDRESS(QcvmVm& vm, const QcvmStatement& s) { G(vm, s.c) = (s.a + uint32_t(GI(vm, s.b))) * 4u; }
void Op_ADD_PIW(QcvmVm& vm, const QcvmStatement& s) { G(vm, s.c) = G(vm, s.a) + uint32_t(GI(vm, s.b)) * 4u; }

// Array loads from globals.
void Op_LOADA_F(QcvmVm& vm, const QcvmStatement& s) { LoadArray(vm, s, 1); }
void Op_LOADA_V(QcvmVm& vm, const QcvmStatement& s) { LoadArray(vm, s, 3); }
void Op_LOADA_S(QcvmVm& vm, const QcvmStatement& s) { LoadArray(vm, s, 1); }
void Op_LOADA_ENT(QcvmVm& vm, const QcvmStatement& s) { LoadArray(vm, s, 1); }
void Op_LOADA_FLD(QcvmVm& vm, const QcvmStatement& s) { LoadArray(vm, s, 1); }
void Op_LOADA_FNC(QcvmVm& vm, const QcvmStatement& s) { LoadArray(vm, s, 1); }
void Op_LOADA_I(QcvmVm& vm, const QcvmStatement& s) { LoadArray(vm, s, 1); }

// Loads through pointers.
void Op_LOADP_F(QcvmVm& vm, const QcvmStatement& s) { LoadPointer(vm, s, 1); }
void Op_LOADP_V(QcvmVm& vm, const QcvmStatement& s) { LoadPointer(vm, s, 3); }
void Op_LOADP_S(QcvmVm& vm, const QcvmStatement& s) { LoadPointer(vm, s, 1); }
void Op_LOADP_ENT(QcvmVm& vm, const QcvmStatement& s) { LoadPointer(vm, s, 1); }
void Op_LOADP_FLD(QcvmVm& vm, const QcvmStatement& s) { LoadPointer(vm, s, 1); }
void Op_LOADP_FNC(QcvmVm& vm, const QcvmStatement& s) { LoadPointer(vm, s, 1); }
void Op_LOADP_I(QcvmVm& vm, const QcvmStatement& s) { LoadPointer(vm, s, 1); }

// Strings as character arrays: a string value is a byte position in the string buffer.
void Op_ADD_SF(QcvmVm& vm, const QcvmStatement& s) { G(vm, s.c) = G(vm, s.a) + uint32_t(SafeFloatToInt(GF(vm, s.b))); }
void Op_SUB_S(QcvmVm& vm, const QcvmStatement& s) { SetF(vm, s.c, float(int64_t(G(vm, s.a)) - int64_t(G(vm, s.b)))); }
void Op_STOREP_C(QcvmVm& vm, const QcvmStatement& s) {
  const uint64_t at = G(vm, s.b);
  if (at < 1 || at + 1 >= vm.strings.size()) VmFault(vm, "character store to bad string position %llu", static_cast<unsigned long long>(at));
  if (at + 1 == vm.tempBase) VmFault(vm, "character store would unterminate the string table");
  vm.strings[size_t(at)] = char(SafeFloatToInt(GF(vm, s.a)));
}
void Op_LOADP_C(QcvmVm& vm, const QcvmStatement& s) {
  const uint64_t at = uint64_t(G(vm, s.a)) + uint64_t(int64_t(SafeFloatToInt(GF(vm, s.b))));
  if (at >= vm.strings.size()) VmFault(vm, "character load from bad string position %llu", static_cast<unsigned long long>(at));
  SetF(vm, s.c, float(uint8_t(vm.strings[size_t(at)])));
}

// Float-indexed global access: stores and loads by a global number held in a float.
void Op_GSTOREP_I(QcvmVm& vm, const QcvmStatement& s) { G(vm, GlobalByFloat(vm, GF(vm, s.b), 1)) = G(vm, s.a); }
void Op_GSTOREP_F(QcvmVm& vm, const QcvmStatement& s) { Op_GSTOREP_I(vm, s); }
void Op_GSTOREP_ENT(QcvmVm& vm, const QcvmStatement& s) { Op_GSTOREP_I(vm, s); }
void Op_GSTOREP_FLD(QcvmVm& vm, const QcvmStatement& s) { Op_GSTOREP_I(vm, s); }
void Op_GSTOREP_S(QcvmVm& vm, const QcvmStatement& s) { Op_GSTOREP_I(vm, s); }
void Op_GSTOREP_FNC(QcvmVm& vm, const QcvmStatement& s) { Op_GSTOREP_I(vm, s); }
void Op_GSTOREP_V(QcvmVm& vm, const QcvmStatement& s) {
  const uint32_t w = GlobalByFloat(vm, GF(vm, s.b), 3);
  for (uint32_t i = 0; i < 3; i++) G(vm, w + i) = G(vm, s.a + i);
}
void Op_GADDRESS(QcvmVm& vm, const QcvmStatement& s) { SetF(vm, s.c, float(s.a) + GF(vm, s.b)); }
void Op_GLOAD_I(QcvmVm& vm, const QcvmStatement& s) { G(vm, s.c) = G(vm, GlobalByFloat(vm, GF(vm, s.a), 1)); }
void Op_GLOAD_F(QcvmVm& vm, const QcvmStatement& s) { Op_GLOAD_I(vm, s); }
void Op_GLOAD_FLD(QcvmVm& vm, const QcvmStatement& s) { Op_GLOAD_I(vm, s); }
void Op_GLOAD_ENT(QcvmVm& vm, const QcvmStatement& s) { Op_GLOAD_I(vm, s); }
void Op_GLOAD_S(QcvmVm& vm, const QcvmStatement& s) { Op_GLOAD_I(vm, s); }
void Op_GLOAD_FNC(QcvmVm& vm, const QcvmStatement& s) { Op_GLOAD_I(vm, s); }
void Op_GLOAD_S2(QcvmVm& vm, const QcvmStatement& s) { Op_GLOAD_I(vm, s); }

// Stops unless c <= a < b (b and c are the bounds themselves).
void Op_BOUNDCHECK(QcvmVm& vm, const QcvmStatement& s) {
  const int64_t v = GI(vm, s.a);
  if (v < int64_t(s.c) || v >= int64_t(s.b))
    VmFault(vm, "array index %lld out of bounds (%u to %u)", static_cast<long long>(v), s.c, s.b - 1);
}
void Op_UNUSED(QcvmVm&, const QcvmStatement&) {}

// The push stack: PUSH reserves a words (zeroed) and gives their address; POP releases them.
void Op_PUSH(QcvmVm& vm, const QcvmStatement& s) {
  const int32_t words = GI(vm, s.a);
  if (words < 0 || uint64_t(vm.pushTop) + uint32_t(words) > uint64_t(vm.pushBase) + vm.options.pushWords)
    VmFault(vm, "push stack overflow (%d words)", words);
  std::memset(vm.mem.data() + vm.pushTop, 0, size_t(words) * 4);
  G(vm, s.c) = vm.pushTop * 4;
  vm.pushTop += uint32_t(words);
}
void Op_POP(QcvmVm& vm, const QcvmStatement& s) {
  const int32_t words = GI(vm, s.a);
  if (words < 0 || vm.pushTop - vm.pushBase < uint32_t(words)) VmFault(vm, "push stack underflow (%d words)", words);
  vm.pushTop -= uint32_t(words);
}

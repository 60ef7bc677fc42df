// Handlers of rows 66-112: operate-and-store, Hexen II arrays and frame cycles, random numbers, switches, calls
// with their first two arguments in the statement.
#include <cstring>

#include "tools/qcvm/ops.h"
#include "tools/qcvm/ops_list.h"
#include "tools/qcvm/ops_shared.h"
#include "tools/qcvm/vm.h"

namespace {

// b = b op a for a float global b.
template <typename F>
void FloatStore(QcvmVm& vm, const QcvmStatement& s, F op) {
  SetF(vm, s.b, op(GF(vm, s.b), GF(vm, s.a)));
}

// *b = *b op a for a float behind pointer b.
template <typename F>
void FloatStoreP(QcvmVm& vm, const QcvmStatement& s, F op) {
  const uint32_t w = PointerAt(vm, G(vm, s.b), 0, 1);
  vm.mem[w] = std::bit_cast<uint32_t>(op(std::bit_cast<float>(vm.mem[w]), GF(vm, s.a)));
}

// Component-wise op of the vector at word w with the vector (or float) source.
template <typename F>
void VectorAt(QcvmVm& vm, uint32_t w, const QcvmStatement& s, bool sourceIsVector, F op) {
  for (uint32_t i = 0; i < 3; i++) {
    const float src = GF(vm, sourceIsVector ? s.a + i : s.a);
    vm.mem[w + i] = std::bit_cast<uint32_t>(op(std::bit_cast<float>(vm.mem[w + i]), src));
  }
}

// Element b of the Hexen II array at a: the word before a holds the highest valid word index.
uint32_t FetchIndex(QcvmVm& vm, const QcvmStatement& s, uint32_t words) {
  if (s.a == 0) VmFault(vm, "array at global 0 has no bound word");
  const int32_t i = SafeFloatToInt(GF(vm, s.b));
  const int32_t bound = GI(vm, s.a - 1);
  if (i < 0 || i > bound) VmFault(vm, "array index %d out of bounds (0 to %d)", i, bound);
  return VmGlobalIndex(vm, int64_t(s.a) + int64_t(i) * words, words);
}

// Frame cycling of CSTATE and CWSTATE on the given frame field.
void CycleFrames(QcvmVm& vm, const QcvmStatement& s, int32_t frameField, const char* fieldName, float step) {
  const uint32_t self = SelfEntity(vm);
  SetF(vm, VmFieldWord(vm, self, RequireField(vm, vm.fNextThink, "nextthink"), 1), TimeNow(vm) + step);
  SetI(vm, VmFieldWord(vm, self, RequireField(vm, vm.fThink, "think"), 1), vm.function);
  if (vm.gCycleWrapped >= 0) SetF(vm, uint32_t(vm.gCycleWrapped), 0);
  const uint32_t fw = VmFieldWord(vm, self, RequireField(vm, frameField, fieldName), 1);
  const float first = GF(vm, s.a), last = GF(vm, s.b);
  float frame = std::bit_cast<float>(vm.mem[fw]);
  bool wrapped = false;
  if (first <= last) {
    if (frame < first || frame > last) frame = first;
    else if (++frame > last) frame = first, wrapped = true;
  } else {
    if (frame > first || frame < last) frame = first;
    else if (--frame < last) frame = first, wrapped = true;
  }
  vm.mem[fw] = std::bit_cast<uint32_t>(frame);
  if (wrapped && vm.gCycleWrapped >= 0) SetF(vm, uint32_t(vm.gCycleWrapped), 1);
}

// A random value between lo and hi.
float RandomBetween(QcvmVm& vm, float lo, float hi) { return lo + VmRandom(vm) * (hi - lo); }

// Where a RAND row leaves its value: the return slot in the Hexen II numbering (as that engine does, never
// touching the third operand), else the third operand.
uint32_t RandomDestination(const QcvmVm& vm, const QcvmStatement& s) {
  return vm.progs->hexen2Calls ? kQcvmOfsReturn : s.c;
}

// Starts a switch: remembers the value and jumps to the case tests.
void StartSwitch(QcvmVm& vm, const QcvmStatement& s, uint32_t words) {
  vm.switchOp = s.op;
  for (uint32_t i = 0; i < 3; i++) vm.switchValue[i] = i < words ? G(vm, s.a + i) : 0;
  VmJump(vm, int32_t(s.b));
}

// Copies the statement's arguments into the first parameter slots and calls.
void CallH(QcvmVm& vm, const QcvmStatement& s, int argc) {
  CopyUpTo3(vm, kQcvmOfsParm0, s.b);
  if (argc >= 2) CopyUpTo3(vm, kQcvmOfsParm0 + 3, s.c);
  VmCall(vm, G(vm, s.a), argc);
}

}  // namespace

// The next pseudo-random number in [0, 1) (xorshift, seeded by the options).
float VmRandom(QcvmVm& vm) {
  uint32_t x = vm.random;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  vm.random = x;
  return float(x >> 8) / 16777216.0f;
}

// Operate-and-store on float globals and through pointers.
void Op_MULSTORE_F(QcvmVm& vm, const QcvmStatement& s) { FloatStore(vm, s, [](float b, float a) { return b * a; }); }
void Op_DIVSTORE_F(QcvmVm& vm, const QcvmStatement& s) { FloatStore(vm, s, [](float b, float a) { return b / a; }); }
void Op_ADDSTORE_F(QcvmVm& vm, const QcvmStatement& s) { FloatStore(vm, s, [](float b, float a) { return b + a; }); }
void Op_SUBSTORE_F(QcvmVm& vm, const QcvmStatement& s) { FloatStore(vm, s, [](float b, float a) { return b - a; }); }
void Op_MULSTOREP_F(QcvmVm& vm, const QcvmStatement& s) { FloatStoreP(vm, s, [](float b, float a) { return b * a; }); }
void Op_DIVSTOREP_F(QcvmVm& vm, const QcvmStatement& s) { FloatStoreP(vm, s, [](float b, float a) { return b / a; }); }
void Op_ADDSTOREP_F(QcvmVm& vm, const QcvmStatement& s) { FloatStoreP(vm, s, [](float b, float a) { return b + a; }); }
void Op_SUBSTOREP_F(QcvmVm& vm, const QcvmStatement& s) { FloatStoreP(vm, s, [](float b, float a) { return b - a; }); }
// Operate-and-store on vectors: b is the vector, a a float (scaling) or a vector.
void Op_MULSTORE_VF(QcvmVm& vm, const QcvmStatement& s) { VectorAt(vm, s.b, s, false, [](float b, float a) { return b * a; }); }
void Op_MULSTOREP_VF(QcvmVm& vm, const QcvmStatement& s) {
  VectorAt(vm, PointerAt(vm, G(vm, s.b), 0, 3), s, false, [](float b, float a) { return b * a; });
}
void Op_ADDSTORE_V(QcvmVm& vm, const QcvmStatement& s) { VectorAt(vm, s.b, s, true, [](float b, float a) { return b + a; }); }
void Op_SUBSTORE_V(QcvmVm& vm, const QcvmStatement& s) { VectorAt(vm, s.b, s, true, [](float b, float a) { return b - a; }); }
void Op_ADDSTOREP_V(QcvmVm& vm, const QcvmStatement& s) {
  VectorAt(vm, PointerAt(vm, G(vm, s.b), 0, 3), s, true, [](float b, float a) { return b + a; });
}
void Op_SUBSTOREP_V(QcvmVm& vm, const QcvmStatement& s) {
  VectorAt(vm, PointerAt(vm, G(vm, s.b), 0, 3), s, true, [](float b, float a) { return b - a; });
}

// Hexen II array reads.
void Op_FETCH_GBL_F(QcvmVm& vm, const QcvmStatement& s) { G(vm, s.c) = G(vm, FetchIndex(vm, s, 1)); }
void Op_FETCH_GBL_S(QcvmVm& vm, const QcvmStatement& s) { Op_FETCH_GBL_F(vm, s); }
void Op_FETCH_GBL_E(QcvmVm& vm, const QcvmStatement& s) { Op_FETCH_GBL_F(vm, s); }
void Op_FETCH_GBL_FNC(QcvmVm& vm, const QcvmStatement& s) { Op_FETCH_GBL_F(vm, s); }
void Op_FETCH_GBL_V(QcvmVm& vm, const QcvmStatement& s) {
  const uint32_t w = FetchIndex(vm, s, 3);
  for (uint32_t i = 0; i < 3; i++) G(vm, s.c + i) = G(vm, w + i);
}

// Hexen II frame cycles (monster frames every 0.05 s, weapon frames every 0.1 s).
void Op_CSTATE(QcvmVm& vm, const QcvmStatement& s) { CycleFrames(vm, s, vm.fFrame, "frame", 0.05f); }
void Op_CWSTATE(QcvmVm& vm, const QcvmStatement& s) { CycleFrames(vm, s, vm.fWeaponFrame, "weaponframe", 0.1f); }
// a.nextthink = time + b.
void Op_THINKTIME(QcvmVm& vm, const QcvmStatement& s) {
  SetF(vm, VmFieldWord(vm, G(vm, s.a), RequireField(vm, vm.fNextThink, "nextthink"), 1), TimeNow(vm) + GF(vm, s.b));
}

// Bit set and clear on float globals and through pointers.
void Op_BITSET_F(QcvmVm& vm, const QcvmStatement& s) {
  FloatStore(vm, s, [](float b, float a) { return float(SafeFloatToInt(b) | SafeFloatToInt(a)); });
}
void Op_BITCLR_F(QcvmVm& vm, const QcvmStatement& s) {
  FloatStore(vm, s, [](float b, float a) { return float(SafeFloatToInt(b) & ~SafeFloatToInt(a)); });
}
void Op_BITSETP_F(QcvmVm& vm, const QcvmStatement& s) {
  FloatStoreP(vm, s, [](float b, float a) { return float(SafeFloatToInt(b) | SafeFloatToInt(a)); });
}
void Op_BITCLRP_F(QcvmVm& vm, const QcvmStatement& s) {
  FloatStoreP(vm, s, [](float b, float a) { return float(SafeFloatToInt(b) & ~SafeFloatToInt(a)); });
}

// Random numbers.
void Op_RAND0(QcvmVm& vm, const QcvmStatement& s) { SetF(vm, RandomDestination(vm, s), VmRandom(vm)); }
void Op_RAND1(QcvmVm& vm, const QcvmStatement& s) {
  SetF(vm, RandomDestination(vm, s), RandomBetween(vm, 0, GF(vm, s.a)));
}
void Op_RAND2(QcvmVm& vm, const QcvmStatement& s) {
  SetF(vm, RandomDestination(vm, s), RandomBetween(vm, GF(vm, s.a), GF(vm, s.b)));
}
void Op_RANDV0(QcvmVm& vm, const QcvmStatement& s) {
  for (uint32_t i = 0; i < 3; i++) SetF(vm, RandomDestination(vm, s) + i, VmRandom(vm));
}
void Op_RANDV1(QcvmVm& vm, const QcvmStatement& s) {
  for (uint32_t i = 0; i < 3; i++) SetF(vm, RandomDestination(vm, s) + i, RandomBetween(vm, 0, GF(vm, s.a + i)));
}
void Op_RANDV2(QcvmVm& vm, const QcvmStatement& s) {
  for (uint32_t i = 0; i < 3; i++)
    SetF(vm, RandomDestination(vm, s) + i, RandomBetween(vm, GF(vm, s.a + i), GF(vm, s.b + i)));
}

// Switches remember their value; the CASE tests that follow compare against it.
void Op_SWITCH_F(QcvmVm& vm, const QcvmStatement& s) { StartSwitch(vm, s, 1); }
void Op_SWITCH_V(QcvmVm& vm, const QcvmStatement& s) { StartSwitch(vm, s, 3); }
void Op_SWITCH_S(QcvmVm& vm, const QcvmStatement& s) { StartSwitch(vm, s, 1); }
void Op_SWITCH_E(QcvmVm& vm, const QcvmStatement& s) { StartSwitch(vm, s, 1); }
void Op_SWITCH_FNC(QcvmVm& vm, const QcvmStatement& s) { StartSwitch(vm, s, 1); }
void Op_SWITCH_I(QcvmVm& vm, const QcvmStatement& s) { StartSwitch(vm, s, 1); }

// Jumps by b when a equals the value of the last switch, compared by the switch's type.
void Op_CASE(QcvmVm& vm, const QcvmStatement& s) {
  bool match = false;
  switch (vm.switchOp) {
    case 98:  // float
      match = std::bit_cast<float>(vm.switchValue[0]) == GF(vm, s.a);
      break;
    case 99:  // vector
      if (uint64_t(s.a) + 3 > vm.numGlobals) VmFault(vm, "vector case value outside the globals");
      match = true;
      for (uint32_t i = 0; i < 3; i++) match = match && std::bit_cast<float>(vm.switchValue[i]) == GF(vm, s.a + i);
      break;
    case 100:  // string
      match = std::strcmp(VmString(vm, vm.switchValue[0]), VmString(vm, G(vm, s.a))) == 0;
      break;
    case 101: case 102: case 215:  // entity, function, integer
      match = vm.switchValue[0] == G(vm, s.a);
      break;
    default:
      VmFault(vm, "CASE without a SWITCH");
  }
  if (match) VmJump(vm, int32_t(s.b));
}

// Jumps by c when a <= value <= b (floats, or integers after SWITCH_I).
void Op_CASERANGE(QcvmVm& vm, const QcvmStatement& s) {
  bool match = false;
  if (vm.switchOp == 98) {
    const float v = std::bit_cast<float>(vm.switchValue[0]);
    match = GF(vm, s.a) <= v && v <= GF(vm, s.b);
  } else if (vm.switchOp == 215) {
    const int32_t v = int32_t(vm.switchValue[0]);
    match = GI(vm, s.a) <= v && v <= GI(vm, s.b);
  } else {
    VmFault(vm, "CASERANGE without a float or integer SWITCH");
  }
  if (match) VmJump(vm, int32_t(s.c));
}

// Calls with the first two arguments in b and c.
void Op_CALL1H(QcvmVm& vm, const QcvmStatement& s) { CallH(vm, s, 1); }
void Op_CALL2H(QcvmVm& vm, const QcvmStatement& s) { CallH(vm, s, 2); }
void Op_CALL3H(QcvmVm& vm, const QcvmStatement& s) { CallH(vm, s, 3); }
void Op_CALL4H(QcvmVm& vm, const QcvmStatement& s) { CallH(vm, s, 4); }
void Op_CALL5H(QcvmVm& vm, const QcvmStatement& s) { CallH(vm, s, 5); }
void Op_CALL6H(QcvmVm& vm, const QcvmStatement& s) { CallH(vm, s, 6); }
void Op_CALL7H(QcvmVm& vm, const QcvmStatement& s) { CallH(vm, s, 7); }
void Op_CALL8H(QcvmVm& vm, const QcvmStatement& s) { CallH(vm, s, 8); }

// Handlers of the basic instructions (rows 0-65): arithmetic, comparisons, field access, stores, calls, jumps.
#include <cmath>
#include <cstring>

#include "tools/qcvm/ops.h"
#include "tools/qcvm/ops_list.h"
#include "tools/qcvm/ops_shared.h"
#include "tools/qcvm/vm.h"

// Leave the function, copying a into the return value.
void Op_DONE(QcvmVm& vm, const QcvmStatement& s) {
  // Copied first, while the globals still hold the values of the function being left. The
  // statement does not tell the type of the result, so up to three words are taken, enough for a
  // vector.
  CopyUpTo3(vm, kQcvmOfsReturn, s.a);
  VmReturn(vm);
}
void Op_RETURN(QcvmVm& vm, const QcvmStatement& s) { Op_DONE(vm, s); }

// Float arithmetic.
QCVM_FLOAT_BINARY(MUL_F, a * b)
QCVM_FLOAT_BINARY(DIV_F, a / b)
QCVM_FLOAT_BINARY(ADD_F, a + b)
QCVM_FLOAT_BINARY(SUB_F, a - b)
QCVM_FLOAT_BINARY(EQ_F, a == b)
QCVM_FLOAT_BINARY(NE_F, a != b)
QCVM_FLOAT_BINARY(LE_F, a <= b)
QCVM_FLOAT_BINARY(GE_F, a >= b)
QCVM_FLOAT_BINARY(LT_F, a < b)
QCVM_FLOAT_BINARY(GT_F, a > b)
QCVM_FLOAT_BINARY(AND_F, a && b)
QCVM_FLOAT_BINARY(OR_F, a || b)
QCVM_FLOAT_BINARY(BITAND, float(SafeFloatToInt(a) & SafeFloatToInt(b)))
QCVM_FLOAT_BINARY(BITOR, float(SafeFloatToInt(a) | SafeFloatToInt(b)))

// Dot product.
void Op_MUL_V(QcvmVm& vm, const QcvmStatement& s) {
  // The whole sum is computed before the store, so c may overlap a or b. (1, 2, 3) and (4, 5, 6)
  // give 4 + 10 + 18 = 32.
  SetF(vm, s.c, GF(vm, s.a) * GF(vm, s.b) + GF(vm, s.a + 1) * GF(vm, s.b + 1) + GF(vm, s.a + 2) * GF(vm, s.b + 2));
}
// Float times vector, vector times float.
void Op_MUL_FV(QcvmVm& vm, const QcvmStatement& s) {
  // The factor is read once up front because c may cover the global that holds it.
  const float f = GF(vm, s.a);
  for (uint32_t i = 0; i < 3; i++) SetF(vm, s.c + i, f * GF(vm, s.b + i));
}
void Op_MUL_VF(QcvmVm& vm, const QcvmStatement& s) {
  // Here b is the factor, and the early read matters when it is a component of the destination.
  // Scaling (2, 3, 4) by its own x gives (4, 6, 8); reading b again after x became 4 would make y
  // 12.
  const float f = GF(vm, s.b);
  for (uint32_t i = 0; i < 3; i++) SetF(vm, s.c + i, GF(vm, s.a + i) * f);
}
// Vector sums and differences.
void Op_ADD_V(QcvmVm& vm, const QcvmStatement& s) {
  // Each component is read before its own word is written, so c may be the same vector as a or b.
  for (uint32_t i = 0; i < 3; i++) SetF(vm, s.c + i, GF(vm, s.a + i) + GF(vm, s.b + i));
}
void Op_SUB_V(QcvmVm& vm, const QcvmStatement& s) {
  for (uint32_t i = 0; i < 3; i++) SetF(vm, s.c + i, GF(vm, s.a + i) - GF(vm, s.b + i));
}

// Vector equality compares all three components.
void Op_EQ_V(QcvmVm& vm, const QcvmStatement& s) {
  // Components compare as floats, so 0.0 equals -0.0 and a NaN equals nothing. The bool becomes
  // 1.0 or 0.0 in c.
  SetF(vm, s.c, GF(vm, s.a) == GF(vm, s.b) && GF(vm, s.a + 1) == GF(vm, s.b + 1) && GF(vm, s.a + 2) == GF(vm, s.b + 2));
}
void Op_NE_V(QcvmVm& vm, const QcvmStatement& s) {
  // Negates the whole test of EQ_V, so a difference in one component is enough and the two rows
  // always give opposite results.
  SetF(vm, s.c, !(GF(vm, s.a) == GF(vm, s.b) && GF(vm, s.a + 1) == GF(vm, s.b + 1) && GF(vm, s.a + 2) == GF(vm, s.b + 2)));
}
// String equality compares the texts.
void Op_EQ_S(QcvmVm& vm, const QcvmStatement& s) {
  // Two strings at different positions are equal when their characters are, so the string values
  // themselves must not be compared.
  SetF(vm, s.c, std::strcmp(VmString(vm, G(vm, s.a)), VmString(vm, G(vm, s.b))) == 0);
}
void Op_NE_S(QcvmVm& vm, const QcvmStatement& s) {
  SetF(vm, s.c, std::strcmp(VmString(vm, G(vm, s.a)), VmString(vm, G(vm, s.b))) != 0);
}
// Entities and functions compare by number.
void Op_EQ_E(QcvmVm& vm, const QcvmStatement& s) { SetF(vm, s.c, G(vm, s.a) == G(vm, s.b)); }
// The operands are compared as raw words, but the result is still stored as a float 1 or 0.
void Op_EQ_FNC(QcvmVm& vm, const QcvmStatement& s) { SetF(vm, s.c, G(vm, s.a) == G(vm, s.b)); }
void Op_NE_E(QcvmVm& vm, const QcvmStatement& s) { SetF(vm, s.c, G(vm, s.a) != G(vm, s.b)); }
void Op_NE_FNC(QcvmVm& vm, const QcvmStatement& s) { SetF(vm, s.c, G(vm, s.a) != G(vm, s.b)); }

// Field loads: one word, or three for a vector.
void Op_LOADF_F(QcvmVm& vm, const QcvmStatement& s) { G(vm, s.c) = vm.mem[VmFieldWord(vm, G(vm, s.a), G(vm, s.b), 1)]; }
// A load moves the word without looking at its type, so the one-word rows share one handler.
void Op_LOADF_S(QcvmVm& vm, const QcvmStatement& s) { Op_LOADF_F(vm, s); }
void Op_LOADF_E(QcvmVm& vm, const QcvmStatement& s) { Op_LOADF_F(vm, s); }
void Op_LOADF_FI(QcvmVm& vm, const QcvmStatement& s) { Op_LOADF_F(vm, s); }
void Op_LOADF_FU(QcvmVm& vm, const QcvmStatement& s) { Op_LOADF_F(vm, s); }
void Op_LOADF_V(QcvmVm& vm, const QcvmStatement& s) {
  // The source is located once, before c is written, so the copy still reads the right field if c
  // overlaps the entity or field operand.
  const uint32_t w = VmFieldWord(vm, G(vm, s.a), G(vm, s.b), 3);
  for (uint32_t i = 0; i < 3; i++) G(vm, s.c + i) = vm.mem[w + i];
}
// Address of an entity's field, for the pointer stores.
void Op_FLDADDRESS(QcvmVm& vm, const QcvmStatement& s) { G(vm, s.c) = VmFieldWord(vm, G(vm, s.a), G(vm, s.b), 1) * 4; }

// Plain stores copy a into b.
void Op_STORE_F(QcvmVm& vm, const QcvmStatement& s) { G(vm, s.b) = G(vm, s.a); }
// The one-word stores differ only in the declared type; the bits are copied unchanged.
void Op_STORE_S(QcvmVm& vm, const QcvmStatement& s) { G(vm, s.b) = G(vm, s.a); }
void Op_STORE_ENT(QcvmVm& vm, const QcvmStatement& s) { G(vm, s.b) = G(vm, s.a); }
void Op_STORE_FLD(QcvmVm& vm, const QcvmStatement& s) { G(vm, s.b) = G(vm, s.a); }
void Op_STORE_FNC(QcvmVm& vm, const QcvmStatement& s) { G(vm, s.b) = G(vm, s.a); }
void Op_STORE_V(QcvmVm& vm, const QcvmStatement& s) {
  for (uint32_t i = 0; i < 3; i++) G(vm, s.b + i) = G(vm, s.a + i);
}
// Pointer stores copy a to where b points.
void Op_STOREP_F(QcvmVm& vm, const QcvmStatement& s) { vm.mem[PointerTarget(vm, s, 1)] = G(vm, s.a); }
void Op_STOREP_S(QcvmVm& vm, const QcvmStatement& s) { Op_STOREP_F(vm, s); }
void Op_STOREP_ENT(QcvmVm& vm, const QcvmStatement& s) { Op_STOREP_F(vm, s); }
void Op_STOREP_FLD(QcvmVm& vm, const QcvmStatement& s) { Op_STOREP_F(vm, s); }
void Op_STOREP_FNC(QcvmVm& vm, const QcvmStatement& s) { Op_STOREP_F(vm, s); }
void Op_STOREP_V(QcvmVm& vm, const QcvmStatement& s) {
  // Resolved once for all three words. Pointers can also lead into the globals, so a write may
  // change b itself, and looking it up again midway could move the target.
  const uint32_t w = PointerTarget(vm, s, 3);
  for (uint32_t i = 0; i < 3; i++) vm.mem[w + i] = G(vm, s.a + i);
}

// Logical not by type.
void Op_NOT_F(QcvmVm& vm, const QcvmStatement& s) { SetF(vm, s.c, !GF(vm, s.a)); }
// True only for the zero vector: (0, 0, 1) gives 0.
void Op_NOT_V(QcvmVm& vm, const QcvmStatement& s) { SetF(vm, s.c, !GF(vm, s.a) && !GF(vm, s.a + 1) && !GF(vm, s.a + 2)); }
// String value 0 is settled without a lookup; other values are false when their first character is
// the terminator.
void Op_NOT_S(QcvmVm& vm, const QcvmStatement& s) { SetF(vm, s.c, G(vm, s.a) == 0 || !*VmString(vm, G(vm, s.a))); }
// Entity 0 is the world, so the world counts as false.
void Op_NOT_ENT(QcvmVm& vm, const QcvmStatement& s) { SetF(vm, s.c, G(vm, s.a) == 0); }
void Op_NOT_FNC(QcvmVm& vm, const QcvmStatement& s) { SetF(vm, s.c, G(vm, s.a) == 0); }

// Conditional jumps test the operand's bits, so -0.0 counts as true as in the classic engines.
void Op_IF(QcvmVm& vm, const QcvmStatement& s) {
  // The cast makes the distance signed, which lets loops jump backwards.
  if (G(vm, s.a)) VmJump(vm, int32_t(s.b));
}
void Op_IFNOT(QcvmVm& vm, const QcvmStatement& s) {
  // Differs from NOT_F on -0.0: its bits are not zero, so there is no jump here, while NOT_F
  // compares by value and gives 1.
  if (!G(vm, s.a)) VmJump(vm, int32_t(s.b));
}
// The distance is in a here, not in b as in the conditional jumps.
void Op_GOTO(QcvmVm& vm, const QcvmStatement& s) { VmJump(vm, int32_t(s.a)); }

// Calls with the arguments already in the parameter slots.
void Op_CALL0(QcvmVm& vm, const QcvmStatement& s) { VmCall(vm, G(vm, s.a), 0); }
// The function is the value held in global a, not a itself. The last number is the argument count
// handed to VmCall; nothing is copied here, unlike the CALL1H family.
void Op_CALL1(QcvmVm& vm, const QcvmStatement& s) { VmCall(vm, G(vm, s.a), 1); }
void Op_CALL2(QcvmVm& vm, const QcvmStatement& s) { VmCall(vm, G(vm, s.a), 2); }
void Op_CALL3(QcvmVm& vm, const QcvmStatement& s) { VmCall(vm, G(vm, s.a), 3); }
void Op_CALL4(QcvmVm& vm, const QcvmStatement& s) { VmCall(vm, G(vm, s.a), 4); }
void Op_CALL5(QcvmVm& vm, const QcvmStatement& s) { VmCall(vm, G(vm, s.a), 5); }
void Op_CALL6(QcvmVm& vm, const QcvmStatement& s) { VmCall(vm, G(vm, s.a), 6); }
void Op_CALL7(QcvmVm& vm, const QcvmStatement& s) { VmCall(vm, G(vm, s.a), 7); }
void Op_CALL8(QcvmVm& vm, const QcvmStatement& s) { VmCall(vm, G(vm, s.a), 8); }

// Frame macro: self.frame = a, self.think = b, self.nextthink = time + 0.1.
void Op_STATE(QcvmVm& vm, const QcvmStatement& s) {
  // All three fields are written on this one entity.
  const uint32_t self = SelfEntity(vm);
  // At time 2.0 this stores 2.1. It is written before the other two fields are looked up, so a
  // stop at one of those leaves nextthink already changed.
  SetF(vm, VmFieldWord(vm, self, RequireField(vm, vm.fNextThink, "nextthink"), 1), TimeNow(vm) + 0.1f);
  // The frame is already a float in a, so its bits are copied without conversion.
  vm.mem[VmFieldWord(vm, self, RequireField(vm, vm.fFrame, "frame"), 1)] = G(vm, s.a);
  // Stores the function value from b, which unlike CSTATE need not be the function now running.
  vm.mem[VmFieldWord(vm, self, RequireField(vm, vm.fThink, "think"), 1)] = G(vm, s.b);
}

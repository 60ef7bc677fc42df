// Helpers shared by the instruction handlers.
#pragma once

#include "tools/qcvm/ops.h"
#include "tools/qcvm/vm.h"

// c = expression of float a and float b.
#define QCVM_FLOAT_BINARY(id, expr)                              \
  void Op_##id(QcvmVm& vm, const QcvmStatement& s) {             \
    const float a = GF(vm, s.a), b = GF(vm, s.b);                \
    SetF(vm, s.c, float(expr));                                  \
  }

// c = expression of integer a and integer b, as an integer.
#define QCVM_INT_BINARY(id, expr)                                \
  void Op_##id(QcvmVm& vm, const QcvmStatement& s) {             \
    const int32_t a = GI(vm, s.a), b = GI(vm, s.b);              \
    SetI(vm, s.c, int32_t(expr));                                \
  }

// c = expression of operand types ta and tb (read with GF or GI), stored with setter.
#define QCVM_MIXED_BINARY(id, geta, getb, setter, expr)          \
  void Op_##id(QcvmVm& vm, const QcvmStatement& s) {             \
    const auto a = geta(vm, s.a);                                \
    const auto b = getb(vm, s.b);                                \
    setter(vm, s.c, expr);                                       \
  }

// Copies up to three words from global from to global to, stopping at the end of the globals.
inline void CopyUpTo3(QcvmVm& vm, uint32_t to, uint32_t from) {
  for (uint32_t i = 0; i < 3; i++) G(vm, to + i) = from + i < vm.numGlobals ? G(vm, from + i) : 0;
}

// Word index of words words at a byte pointer plus a word offset (wrapping like the 32-bit machine).
inline uint32_t PointerAt(QcvmVm& vm, uint32_t pointer, int32_t wordOffset, uint32_t words) {
  return VmPointerWord(vm, pointer + uint32_t(wordOffset) * 4u, words);
}

// The destination of a pointer store: pointer b, plus the word offset held in c when c is not 0.
inline uint32_t PointerTarget(QcvmVm& vm, const QcvmStatement& s, uint32_t words) {
  return PointerAt(vm, G(vm, s.b), s.c ? GI(vm, s.c) : 0, words);
}

// The entity in self (world when the program has no self).
inline uint32_t SelfEntity(QcvmVm& vm) { return vm.gSelf < 0 ? 0 : G(vm, uint32_t(vm.gSelf)); }

// The value of time (0 when the program has no time).
inline float TimeNow(QcvmVm& vm) { return vm.gTime < 0 ? 0.0f : GF(vm, uint32_t(vm.gTime)); }

// A field the instruction needs; stops when the program does not define it.
inline uint32_t RequireField(QcvmVm& vm, int32_t field, const char* name) {
  if (field < 0) VmFault(vm, "the program has no field %s", name);
  return uint32_t(field);
}

// The next pseudo-random number in [0, 1).
float VmRandom(QcvmVm& vm);

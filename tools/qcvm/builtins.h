// The builtin table of the executor.
#pragma once

#include <cstdint>

struct QcvmVm;

// One builtin: its number in the game code, its name, and what it does.
struct QcvmBuiltin {
  int32_t number;
  const char* name;
  void (*fn)(QcvmVm& vm);
};

// The builtin with this number, or nullptr.
const QcvmBuiltin* FindBuiltin(int32_t number);

// The builtin table of the executor.
#pragma once

#include <cstdint>
#include <string>

struct QcvmVm;

// One builtin: its number in the game code, its name, and what it does.
struct QcvmBuiltin {
  int32_t number;
  const char* name;
  void (*fn)(QcvmVm& vm);
};

// The builtin with this number, or nullptr.
const QcvmBuiltin* FindBuiltin(int32_t number);

// The Hexen II builtin with this number (Hexen II's numbering, Quake's
// builtins where the numbers agree), or nullptr.
const QcvmBuiltin* FindHexen2Builtin(int32_t number);

// Quake's number formatting: whole numbers without decimals, others with one.
std::string FormatQuakeFloat(float v);

// The Quake engine builtin with this number (calls that need a world, answered as if it were empty), or
// nullptr.
const QcvmBuiltin* FindEngineBuiltin(int32_t number);

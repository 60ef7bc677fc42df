// The instruction table of the executor: per row, what each operand is read or written as, and the handler.
#pragma once

#include <cstdint>

#include "tools/qcvm/progs.h"

struct QcvmVm;

// What an operand of a statement is; the loader checks every global operand against the globals.
enum QcvmOperand : uint8_t {
  OpdNone = 0,   // unused
  OpdR1,         // reads one global word
  OpdR3,         // reads three global words (a vector)
  OpdW1,         // writes one global word
  OpdW3,         // writes three global words
  OpdM1,         // reads and writes one global word
  OpdM3,         // reads and writes three global words
  OpdRUpTo3,     // reads up to three words (parameter or return copies), clipped at the end of the globals
  OpdAddr,       // a global whose address or index is taken, not its value
  OpdJump,       // a statement distance, signed
  OpdNumber      // a bare number
};

// Executes one statement; the statement index has already been advanced past it.
using QcvmOpHandler = void (*)(QcvmVm& vm, const QcvmStatement& s);

// One row of the table.
struct QcvmOpInfo {
  const char* name;
  QcvmOperand a, b, c;
  QcvmOpHandler exec;
};

// Number of real instructions (rows 0-218).
constexpr uint32_t kQcvmOpCount = 219;

// Hexen II call rows and the Quake call rows they share numbers with.
constexpr uint32_t kQcvmOpCall0 = 51;
constexpr uint32_t kQcvmOpCall1 = 52;
constexpr uint32_t kQcvmOpCall8 = 59;
constexpr uint32_t kQcvmOpCall1H = 105;

// The table itself, indexed by opcode.
extern const QcvmOpInfo g_qcvmOps[kQcvmOpCount];

// The qcvm fuzz target. Inputs starting with the byte 0xA5 (0xA6: in the Hexen II call numbering) are
// statements assembled into a valid program that exercises the executor; any other input is loaded as a progs
// file and, when it loads, run. A refused file and a faulting run must say why.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_targets.h"

#include "tests/qcvm/progs_builder.h"
#include "tools/qcvm/ops.h"
#include "tools/qcvm/progs.h"
#include "tools/qcvm/vm.h"

namespace {

constexpr uint8_t kAssembleMode = 0xA5, kAssembleHexen2Mode = 0xA6;

// Runs a loaded program with tight limits: main, or the first few functions; what went wrong, or "".
std::string RunLoaded(const QcvmProgs& progs) {
  static QcvmVm vm;
  QcvmOptions options;
  options.instructionBudget = 20000;
  options.maxDepth = 64;
  options.maxEntities = 16;
  options.pushWords = 1024;
  InitVm(vm, progs, options);
  std::string out;
  vm.capture = &out;
  const int32_t entry = FindProgsFunction(progs, "main");
  for (size_t f = 1; f < progs.functions.size() && f < 5; f++) {
    const QcvmResult result = RunVmFunction(vm, entry > 0 ? entry : int32_t(f));
    if (result != QcvmFinished && result != QcvmStopped && result != QcvmFault) return "the run ended oddly";
    if (result == QcvmFault && vm.message.empty()) return "the run faulted without a message";
    if (entry > 0) break;
  }
  return "";
}

// Fits an operand to its kind so that the loader accepts it: globals wrap, jumps stay short.
uint32_t FitOperand(QcvmOperand kind, uint32_t raw, uint32_t numGlobals) {
  switch (kind) {
    case OpdR3: case OpdW3: case OpdM3: return raw % (numGlobals - 2);
    case OpdJump: return uint32_t(int32_t(int8_t(uint8_t(raw))));
    case OpdNumber: return raw & 0xff;
    case OpdNone: return 0;
    default: return raw % numGlobals;
  }
}

// Builds a program whose main is the input's statements (op byte, three 16-bit operands each).
std::vector<uint8_t> Assemble(const uint8_t* data, size_t size) {
  ProgsBuilder b;
  b.Named("self", 4);
  b.Named("time", 2);
  b.Named("v_forward", 3, 3);
  b.Named("cycle_wrapped", 2);
  b.Field("frame", 2);
  b.Field("nextthink", 2);
  b.Field("think", 6);
  b.Field("origin", 3, 3);
  b.Field("classname", 1);
  const int builtins[] = {1, 2, 3, 4, 7, 9, 10, 12, 13, 14, 15, 18, 19, 23, 25, 26, 27, 36, 45, 47, 51,
                          60, 62, 65, 81, 97, 114, 115, 116, 118, 119, 339, 500};
  for (int n : builtins) b.Builtin("b" + std::to_string(n), n);
  for (int i = 0; i < 8; i++) b.Float(float(i) - 2.5f);
  for (int i = 0; i < 8; i++) b.Int(i);
  b.String("text");
  b.String("");
  b.Vec(1, 2, 3);
  const uint32_t p = b.Words(6);
  b.Function("helper", p, 6, {3, 1});
  b.Op(6, p, p + 3, p + 4);
  b.Op(43, p);
  b.Function("main", p, 6);
  const uint32_t numGlobals = uint32_t(b.globals.size());
  for (size_t at = 0; at + 7 <= size; at += 7) {
    const uint32_t op = data[at] % kQcvmOpCount;
    auto raw = [&](size_t k) { return uint32_t(data[at + 1 + k * 2]) | uint32_t(data[at + 2 + k * 2]) << 8; };
    b.Op(op, FitOperand(g_qcvmOps[op].a, raw(0), numGlobals), FitOperand(g_qcvmOps[op].b, raw(1), numGlobals),
         FitOperand(g_qcvmOps[op].c, raw(2), numGlobals));
  }
  b.Op(0);
  return b.Write(QcvmLayout32);
}

}  // namespace

// One input: a progs file, or statements to assemble.
std::string FuzzQcvm(const uint8_t* data, size_t size) {
  static QcvmProgs progs;
  std::string error;
  if (size > 0 && (data[0] == kAssembleMode || data[0] == kAssembleHexen2Mode)) {
    const std::vector<uint8_t> bytes = Assemble(data + 1, size - 1);
    const QcvmCallNumbering numbering = data[0] == kAssembleMode ? QcvmCallsQuake : QcvmCallsHexen2;
    // Operands are fitted, but a jump may still leave the program: such a program is refused.
    if (!LoadProgs(bytes.data(), bytes.size(), numbering, &progs, &error)) return "";
    return RunLoaded(progs);
  }
  if (!LoadProgs(data, size, QcvmCallsAuto, &progs, &error)) return error.empty() ? "a refused file said nothing" : "";
  return RunLoaded(progs);
}

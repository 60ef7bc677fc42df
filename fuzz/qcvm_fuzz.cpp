// libFuzzer entry: loads the input as a progs file and, when it loads, runs it with tight limits.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/qcvm/progs.h"
#include "tools/qcvm/vm.h"

// One input: load with the numbering chosen by the header CRC, then run main or the first functions.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QcvmProgs progs;
  static QcvmVm vm;
  std::string error;
  if (!LoadProgs(data, size, QcvmCallsAuto, &progs, &error)) return 0;
  QcvmOptions options;
  options.instructionBudget = 20000;
  options.maxDepth = 64;
  options.maxEntities = 16;
  options.pushWords = 1024;
  InitVm(vm, progs, options);
  std::string out;
  vm.capture = &out;
  const int32_t entry = FindProgsFunction(progs, "main");
  if (entry > 0) {
    RunVmFunction(vm, entry);
  } else {
    for (size_t f = 1; f < progs.functions.size() && f < 5; f++) RunVmFunction(vm, int32_t(f));
  }
  return 0;
}

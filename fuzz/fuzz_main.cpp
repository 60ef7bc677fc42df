// libFuzzer entry of one target, chosen when it is built
// (JEXQCC_FUZZ_TARGET names the target function): a broken promise stops
// the fuzzer with its description, so the input is kept as a finding.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string broken = JEXQCC_FUZZ_TARGET(data, size);
  if (!broken.empty()) {
    fprintf(stderr, "fuzz target: %s\n", broken.c_str());
    abort();
  }
  return 0;
}

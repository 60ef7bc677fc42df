// Run-time strings: the program's string table, a ring of temporary strings and zoned strings, in one buffer.
#include <cstring>

#include "tools/qcvm/vm.h"

namespace {

constexpr uint32_t kTempSlots = 16;
constexpr uint32_t kTempSlotBytes = 16384;
constexpr size_t kMaxStringBytes = 16u << 20;

}  // namespace

// Lays out the string buffer: program strings, then the temporary ring; zoned strings are appended later.
void InitVmStrings(QcvmVm& vm) {
  vm.strings = vm.progs->strings;
  vm.tempBase = uint32_t(vm.strings.size());
  vm.strings.resize(vm.strings.size() + size_t(kTempSlots) * kTempSlotBytes, '\0');
  vm.tempNext = 0;
  vm.zoneBase = uint32_t(vm.strings.size());
}

// The text at a string value (checked).
const char* VmString(QcvmVm& vm, uint32_t value) {
  if (value >= vm.strings.size()) VmFault(vm, "bad string value %u", value);
  return vm.strings.data() + value;
}

// A new temporary string (reused after a number of later temporaries); long texts are cut.
uint32_t VmTempString(QcvmVm& vm, const std::string& text) {
  const uint32_t at = vm.tempBase + (vm.tempNext++ % kTempSlots) * kTempSlotBytes;
  const size_t n = text.size() < kTempSlotBytes - 1 ? text.size() : kTempSlotBytes - 1;
  std::memcpy(vm.strings.data() + at, text.data(), n);
  vm.strings[at + n] = '\0';
  return at;
}

// A zoned copy of a string, kept for the rest of the run.
uint32_t VmZoneString(QcvmVm& vm, const char* text) {
  const std::string copy(text);  // text may point into the buffer about to grow
  if (vm.strings.size() + copy.size() + 1 > kMaxStringBytes) VmFault(vm, "out of string space");
  const uint32_t at = uint32_t(vm.strings.size());
  vm.strings.insert(vm.strings.end(), copy.begin(), copy.end());
  vm.strings.push_back('\0');
  return at;
}

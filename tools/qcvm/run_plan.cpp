// Loading the program a run plan names and the time the plan gives each call.
#include "tools/qcvm/run_plan.h"

#include <cstdio>

namespace {

// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(const char* path, std::vector<uint8_t>* bytes) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes->insert(bytes->end(), buf, buf + n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

}  // namespace

// Loads the plan's progs file and its line numbers.
bool LoadPlanProgram(const QcvmRunPlan& plan, QcvmProgs* progs, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(plan.path.c_str(), &bytes)) {
    *error = "cannot read " + plan.path;
    return false;
  }
  *progs = QcvmProgs{};
  std::string why;
  if (!LoadProgs(bytes.data(), bytes.size(), plan.numbering, progs, &why)) {
    *error = plan.path + ": " + why;
    return false;
  }
  if (progs->lines.empty()) {
    std::vector<uint8_t> lines;
    if (ReadWholeFile(LineNumberFileName(plan.path).c_str(), &lines)) LoadLineNumbers(lines.data(), lines.size(), progs);
  }
  return true;
}

// Checks that every function the plan calls exists.
bool CheckPlanFunctions(const QcvmRunPlan& plan, const QcvmProgs& progs, std::string* error) {
  std::vector<std::string> names;
  for (const QcvmRunStep& step : plan.steps)
    if (!step.spawnSelf) names.push_back(step.function);
  if (!plan.thinkFunction.empty()) names.push_back(plan.thinkFunction);
  for (const std::string& name : names)
    if (FindProgsFunction(progs, name.c_str()) < 0) {
      *error = plan.path + ": no function named " + name;
      return false;
    }
  return true;
}

// Sets the time global (and frametime) before frame number frame.
void SetPlanTime(QcvmVm& vm, const QcvmRunPlan& plan, int frame) {
  if (vm.gTime >= 0 && (plan.haveTime || frame > 0))
    SetF(vm, uint32_t(vm.gTime), plan.timeValue + kQcvmFrameTime * float(frame));
  if (frame > 0) {
    const QcvmDef* d = FindProgsDef(*vm.progs, vm.progs->globalDefs, "frametime");
    if (d && d->offset < vm.numGlobals) SetF(vm, d->offset, kQcvmFrameTime);
  }
}

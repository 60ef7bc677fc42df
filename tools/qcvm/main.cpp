// qcvm: loads a progs file and runs one of its functions headless, printing what the program prints.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/qcvm/progs.h"
#include "tools/qcvm/vm.h"

namespace {

const char kUsage[] =
    "usage: qcvm [options] PROGS.DAT [FUNCTION]\n"
    "Runs FUNCTION (default main) of a compiled QuakeC program.\n"
    "  --call F          run function F; repeat to run several in order (FUNCTION, if given, runs last)\n"
    "  --spawn-self      spawn an entity and set self to it for the calls that follow\n"
    "  --hexen2          number calls the Hexen II way (default: from the header CRC)\n"
    "  --quake           number calls the Quake way\n"
    "  --game G          builtin numbers of game G: quake (default) or hexen2\n"
    "  --budget N        stop after N instructions (default 100000000)\n"
    "  --depth N         deepest call chain allowed (default 1024)\n"
    "  --max-entities N  entity limit (default 4096)\n"
    "  --seed N          random number seed (default 1)\n"
    "  --time T          value of the time global\n"
    "Exit status: 0 done, 1 the program called error or objerror, 2 bad input or a fault.\n";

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

// One step of a run: call a function, or spawn an entity as self.
struct RunStep {
  bool spawnSelf;
  const char* function;
};

// Parses a non-negative whole number option value.
bool ParseCount(const char* text, unsigned long long* value) {
  char* end = nullptr;
  *value = std::strtoull(text, &end, 10);
  return *text && *end == '\0' && text[0] != '-';
}

}  // namespace

// Entry point.
int main(int argc, char** argv) {
  QcvmOptions options;
  QcvmCallNumbering numbering = QcvmCallsAuto;
  const char* path = nullptr;
  const char* function = nullptr;
  std::vector<RunStep> steps;
  bool haveTime = false;
  float timeValue = 0;
  for (int i = 1; i < argc; i++) {
    const char* arg = argv[i];
    const bool hasValue = i + 1 < argc;
    unsigned long long n = 0;
    if (!std::strcmp(arg, "-h") || !std::strcmp(arg, "--help")) {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (!std::strcmp(arg, "--hexen2")) {
      numbering = QcvmCallsHexen2;
    } else if (!std::strcmp(arg, "--quake")) {
      numbering = QcvmCallsQuake;
    } else if (!std::strcmp(arg, "--game") && hasValue) {
      const char* game = argv[++i];
      if (!std::strcmp(game, "hexen2")) {
        options.game = QcvmGameHexen2;
      } else if (!std::strcmp(game, "quake")) {
        options.game = QcvmGameQuake;
      } else {
        std::fprintf(stderr, "qcvm: unknown game %s (quake or hexen2)\n", game);
        return 2;
      }
    } else if (!std::strcmp(arg, "--call") && hasValue) {
      steps.push_back({false, argv[++i]});
    } else if (!std::strcmp(arg, "--spawn-self")) {
      steps.push_back({true, nullptr});
    } else if (!std::strcmp(arg, "--time") && hasValue) {
      haveTime = true;
      timeValue = std::strtof(argv[++i], nullptr);
    } else if ((!std::strcmp(arg, "--budget") || !std::strcmp(arg, "--depth") || !std::strcmp(arg, "--max-entities") ||
                !std::strcmp(arg, "--seed")) && hasValue) {
      if (!ParseCount(argv[++i], &n)) {
        std::fprintf(stderr, "qcvm: bad value for %s: %s\n", arg, argv[i]);
        return 2;
      }
      if (!std::strcmp(arg, "--budget")) options.instructionBudget = n;
      else if (!std::strcmp(arg, "--depth")) options.maxDepth = n > 1000000 ? 1000000 : int(n);
      else if (!std::strcmp(arg, "--max-entities")) options.maxEntities = n > 1000000 ? 1000000 : int(n);
      else options.seed = uint32_t(n);
    } else if (arg[0] == '-' && arg[1] != '\0') {
      std::fprintf(stderr, "qcvm: unknown option %s\n%s", arg, kUsage);
      return 2;
    } else if (!path) {
      path = arg;
    } else {
      function = arg;
    }
  }
  if (!path) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, &bytes)) {
    std::fprintf(stderr, "qcvm: cannot read %s\n", path);
    return 2;
  }
  static QcvmProgs progs;
  std::string error;
  if (!LoadProgs(bytes.data(), bytes.size(), numbering, &progs, &error)) {
    std::fprintf(stderr, "qcvm: %s: %s\n", path, error.c_str());
    return 2;
  }
  if (progs.lines.empty()) {
    std::vector<uint8_t> lines;
    if (ReadWholeFile(LineNumberFileName(path).c_str(), &lines)) LoadLineNumbers(lines.data(), lines.size(), &progs);
  }
  if (function || steps.empty()) steps.push_back({false, function ? function : "main"});
  for (const RunStep& step : steps)
    if (!step.spawnSelf && FindProgsFunction(progs, step.function) < 0) {
      std::fprintf(stderr, "qcvm: %s: no function named %s\n", path, step.function);
      return 2;
    }
  static QcvmVm vm;
  InitVm(vm, progs, options);
  for (const RunStep& step : steps) {
    if (step.spawnSelf) {
      if (vm.gSelf < 0) {
        std::fprintf(stderr, "qcvm: %s: no global named self\n", path);
        return 2;
      }
      try {
        G(vm, uint32_t(vm.gSelf)) = VmSpawn(vm);
      } catch (const QcvmFaultSignal& signal) {
        std::fprintf(stderr, "qcvm: %s\n", signal.message.c_str());
        return 2;
      }
      continue;
    }
    if (haveTime && vm.gTime >= 0) SetF(vm, uint32_t(vm.gTime), timeValue);
    const QcvmResult result = RunVmFunction(vm, FindProgsFunction(progs, step.function));
    std::fflush(stdout);
    if (result == QcvmFinished) continue;
    std::fprintf(stderr, "qcvm: %s\n", vm.message.c_str());
    return result == QcvmStopped ? 1 : 2;
  }
  return 0;
}

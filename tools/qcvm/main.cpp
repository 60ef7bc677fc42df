// qcvm: loads a progs file and runs one of its functions headless, printing what the program prints; with
// -qcdebug it is an engine to debug with, driven by requests on standard input.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/qcvm/progs.h"
#include "tools/qcvm/run_plan.h"
#include "tools/qcvm/vm.h"

namespace {

// Goes to standard output with status 0 for -h or --help, and to standard error with status 2 for
// an unknown option or a missing progs path. The defaults quoted here are plain text: 100 frames
// and the function name main are set in main(), so a change there needs one here too.
const char kUsage[] =
    "usage: qcvm [options] PROGS.DAT [FUNCTION]\n"
    "Runs FUNCTION (default main) of a compiled QuakeC program.\n"
    "  --call F          run function F; repeat to run several in order (FUNCTION, if given, runs last)\n"
    "  --spawn-self      spawn an entity and set self to it for the calls that follow\n"
    "  --think F         after those calls, call F once per frame (time advances by 0.1 each frame)\n"
    "  --frames N        how many frames call the --think function (default 100)\n"
    "  --hexen2          number calls the Hexen II way (default: from the header CRC, or calls with arguments)\n"
    "  --quake           number calls the Quake way\n"
    "  --game G          builtin numbers of game G: quake (default) or hexen2\n"
    "  --budget N        stop after N instructions (default 100000000)\n"
    "  --depth N         deepest call chain allowed (default 1024)\n"
    "  --max-entities N  entity limit (default 4096)\n"
    "  --seed N          random number seed (default 1)\n"
    "  --time T          value of the time global\n"
    "  -qcdebug          be debugged: read debugger requests on standard input, report on standard output\n"
    "Exit status: 0 done, 1 the program called error or objerror, 2 bad input or a fault.\n";

// Parses a non-negative whole number option value.
bool ParseCount(const char* text, unsigned long long* value) {
  char* end = nullptr;
  *value = std::strtoull(text, &end, 10);
  // strtoull accepts a minus sign and wraps the result to a huge number, hence the test of the
  // first character. Empty text fails on *text, and "12x" fails because end stops at the x.
  return *text && *end == '\0' && text[0] != '-';
}

// Tells whether an option takes a whole number.
bool IsCountOption(const char* arg) {
  // main uses this list to decide whether to take the next argument as a number. A name added here
  // also needs its own branch in SetCountOption, whose last else treats whatever is left as the
  // seed.
  return !std::strcmp(arg, "--budget") || !std::strcmp(arg, "--depth") || !std::strcmp(arg, "--max-entities") ||
         !std::strcmp(arg, "--seed") || !std::strcmp(arg, "--frames");
}

// Stores a whole-number option in the plan.
void SetCountOption(QcvmRunPlan& plan, const char* arg, unsigned long long n) {
  // The limits are applied before the casts to int, so --depth 5000000000 becomes 1000000 instead
  // of a truncated value. The seed keeps its low 32 bits: 4294967297 gives 1.
  if (!std::strcmp(arg, "--budget")) plan.options.instructionBudget = n;
  else if (!std::strcmp(arg, "--depth")) plan.options.maxDepth = n > 1000000 ? 1000000 : int(n);
  else if (!std::strcmp(arg, "--max-entities")) plan.options.maxEntities = n > 1000000 ? 1000000 : int(n);
  else if (!std::strcmp(arg, "--frames")) plan.frames = n > 100000000 ? 100000000 : int(n);
  else plan.options.seed = uint32_t(n);
}

// Runs the plan once without a debugger; returns the exit status.
int RunPlan(const QcvmRunPlan& plan) {
  static QcvmProgs progs;
  std::string error;
  // The functions are checked only once the program has loaded, and before the VM is set up, so
  // either failure returns 2 before any step has run.
  if (!LoadPlanProgram(plan, &progs, &error) || !CheckPlanFunctions(plan, progs, &error)) {
    std::fprintf(stderr, "qcvm: %s\n", error.c_str());
    return 2;
  }
  static QcvmVm vm;
  InitVm(vm, progs, plan.options);
  // Frame 0 runs the planned steps and each later frame makes one think call. With --think and
  // --frames 3 the loop covers frames 0 to 3; without --think it covers frame 0 alone.
  const int frames = plan.thinkFunction.empty() ? 0 : plan.frames;
  for (int frame = 0; frame <= frames; frame++) {
    std::vector<QcvmRunStep> steps = frame ? std::vector<QcvmRunStep>{{false, plan.thinkFunction}} : plan.steps;
    for (const QcvmRunStep& step : steps) {
      if (step.spawnSelf) {
        // A negative gSelf means the program has no such global, and it must not reach the
        // unsigned cast below.
        if (vm.gSelf < 0) {
          std::fprintf(stderr, "qcvm: %s: no global named self\n", plan.path.c_str());
          return 2;
        }
        // This spawn happens outside RunVmFunction, which reports trouble through its result, so a
        // fault signal has to be caught here or it would leave main.
        try {
          G(vm, uint32_t(vm.gSelf)) = VmSpawn(vm);
        } catch (const QcvmFaultSignal& signal) {
          std::fprintf(stderr, "qcvm: %s\n", signal.message.c_str());
          return 2;
        }
        continue;
      }
      SetPlanTime(vm, plan, frame);
      const QcvmResult result = RunVmFunction(vm, FindProgsFunction(progs, step.function.c_str()));
      // Flushed before anything goes to standard error, so the program's own output comes ahead of
      // the message about it.
      std::fflush(stdout);
      if (result == QcvmFinished) continue;
      std::fprintf(stderr, "qcvm: %s\n", vm.message.c_str());
      // The first call that does not finish ends the whole run; remaining steps and frames are
      // skipped.
      return result == QcvmStopped ? 1 : 2;
    }
  }
  return 0;
}

}  // namespace

// Entry point.
int main(int argc, char** argv) {
  QcvmRunPlan plan;
  plan.frames = 100;
  const char* function = nullptr;
  bool debug = false;
  for (int i = 1; i < argc; i++) {
    const char* arg = argv[i];
    // An option that needs a value but comes last matches none of its branches and ends up
    // reported as unknown.
    const bool hasValue = i + 1 < argc;
    unsigned long long n = 0;
    if (!std::strcmp(arg, "-h") || !std::strcmp(arg, "--help")) {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (!std::strcmp(arg, "-qcdebug")) {
      debug = true;
    } else if (!std::strcmp(arg, "--hexen2")) {
      plan.numbering = QcvmCallsHexen2;
    } else if (!std::strcmp(arg, "--quake")) {
      plan.numbering = QcvmCallsQuake;
    } else if (!std::strcmp(arg, "--game") && hasValue) {
      const char* game = argv[++i];
      if (!std::strcmp(game, "hexen2")) {
        plan.options.game = QcvmGameHexen2;
      } else if (!std::strcmp(game, "quake")) {
        plan.options.game = QcvmGameQuake;
      } else {
        std::fprintf(stderr, "qcvm: unknown game %s (quake or hexen2)\n", game);
        return 2;
      }
    } else if (!std::strcmp(arg, "--call") && hasValue) {
      // Calls and spawns share one list in command-line order, so --spawn-self affects the calls
      // after it.
      plan.steps.push_back({false, argv[++i]});
    } else if (!std::strcmp(arg, "--think") && hasValue) {
      plan.thinkFunction = argv[++i];
    } else if (!std::strcmp(arg, "--spawn-self")) {
      plan.steps.push_back({true, ""});
    } else if (!std::strcmp(arg, "--time") && hasValue) {
      // Kept apart from the value so that --time 0 differs from no --time.
      plan.haveTime = true;
      plan.timeValue = std::strtof(argv[++i], nullptr);
    } else if (IsCountOption(arg) && hasValue) {
      if (!ParseCount(argv[++i], &n)) {
        std::fprintf(stderr, "qcvm: bad value for %s: %s\n", arg, argv[i]);
        return 2;
      }
      SetCountOption(plan, arg, n);
    } else if (arg[0] == '-' && arg[1] != '\0') {
      std::fprintf(stderr, "qcvm: unknown option %s\n%s", arg, kUsage);
      return 2;
    } else if (plan.path.empty()) {
      plan.path = arg;
    } else {
      // With more than two plain arguments the last one wins.
      function = arg;
    }
  }
  if (plan.path.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // The positional function goes after every --call: "p.dat --call a b" runs a, then b. The
  // default main is added only when the list is empty, so --spawn-self alone does not run it.
  if (function || plan.steps.empty()) plan.steps.push_back({false, function ? function : "main"});
  return debug ? RunQcvmDebugSession(plan) : RunPlan(plan);
}

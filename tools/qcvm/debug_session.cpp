// The -qcdebug session: waits for the debugger, runs the plan's calls with a hook that stops at breakpoints
// and after steps, reads requests while the program runs, and reloads the program on request.
#include <cstdio>

#include "tools/qcvm/debug_session.h"

namespace {

// Statements run between two looks at standard input while the program runs.
constexpr uint64_t kPollInterval = 1024;

// Reads requests that have arrived while the program runs; a reload or quit stops the run for the session.
void PollRequests(QcvmDebugSession& s) {
  FlushProgramOutput(s);
  std::string line;
  while (s.pendingAction == QcvmActionNone && ReadRequestLine(s, &line, false)) {
    const QcvmRequestAction action = HandleRequest(s, line);
    if (action == QcvmActionReload || action == QcvmActionQuit) s.pendingAction = action;
  }
  if (s.reader.ended && s.pendingAction == QcvmActionNone) s.pendingAction = QcvmActionQuit;
}

// Tells whether a step request is satisfied at a statement.
bool StepEnds(const QcvmDebugSession& s, size_t depth, bool newLine, int32_t statement) {
  const bool hasLine = VmStatementLine(s.vm, statement) > 0;
  switch (s.stepMode) {
    case QcvmStepInto: return newLine && hasLine;
    case QcvmStepOver: return depth <= s.stepDepth && newLine && hasLine;
    case QcvmStepOut: return depth < s.stepDepth;
    default: return false;
  }
}

// Called before every statement: false pauses the program there.
bool DebugHook(QcvmVm& vm, int32_t statement, void* data) {
  QcvmDebugSession& s = *static_cast<QcvmDebugSession*>(data);
  const size_t depth = vm.frames.size();
  const bool entered = depth >= s.lastAtDepth.size() || depth > s.hookDepth;
  if (depth >= s.lastAtDepth.size()) s.lastAtDepth.resize(depth + 1, -1);
  const int32_t previous = entered ? -1 : s.lastAtDepth[depth];
  s.hookDepth = depth;
  s.lastAtDepth[depth] = statement;
  const bool newLine = previous < 0 || statement <= previous || LineKey(s, previous) != LineKey(s, statement);
  if (--s.pollCountdown == 0) {
    s.pollCountdown = kPollInterval;
    PollRequests(s);
    if (s.pendingAction != QcvmActionNone) return false;
  }
  const bool atBreakpoint = newLine && size_t(statement) < s.breakAt.size() && s.breakAt[size_t(statement)];
  if (!atBreakpoint && !StepEnds(s, depth, newLine, statement)) return true;
  s.stepMode = QcvmStepNone;
  return false;
}

// Gives a fresh executor the session's hook and output.
void PrepareVm(QcvmDebugSession& s) {
  InitVm(s.vm, s.progs, s.plan.options);
  s.vm.hook = DebugHook;
  s.vm.hookData = &s;
  s.vm.capture = &s.capture;
  s.pollCountdown = kPollInterval;
}

// Starts the plan's next call; false when none is left.
bool StartNextCall(QcvmDebugSession& s, QcvmResult* result) {
  std::string function;
  int frame = 0;
  while (function.empty() && s.nextStep < s.plan.steps.size()) {
    const QcvmRunStep& step = s.plan.steps[s.nextStep++];
    if (!step.spawnSelf) {
      function = step.function;
    } else if (s.vm.gSelf >= 0) {
      try {
        G(s.vm, uint32_t(s.vm.gSelf)) = VmSpawn(s.vm);
      } catch (const QcvmFaultSignal& signal) {
        s.vm.message = signal.message;
        *result = QcvmFault;
        return true;
      }
    }
  }
  if (function.empty() && !s.plan.thinkFunction.empty() && s.frame < s.plan.frames) {
    function = s.plan.thinkFunction;
    frame = ++s.frame;
  }
  if (function.empty()) return false;
  if (s.stepMode != QcvmStepNone) s.stepMode = QcvmStepInto;  // a step that outlived its call stops in the next
  s.lastAtDepth.clear();
  s.hookDepth = 0;
  SetPlanTime(s.vm, s.plan, frame);
  *result = RunVmFunction(s.vm, FindProgsFunction(s.progs, function.c_str()));
  return true;
}

// Runs the program until it stops, ends or a request needs the session; returns that request's action.
QcvmRequestAction RunProgram(QcvmDebugSession& s) {
  while (true) {
    QcvmResult result;
    if (s.vm.running) {
      result = ContinueVm(s.vm);
    } else if (!StartNextCall(s, &result)) {
      s.phase = QcvmDebugEnded;
      WriteReport(s, "qcvm: the program has ended (qcreload runs it again)");
      return QcvmActionNone;
    }
    if (result == QcvmPaused) {
      s.phase = QcvmDebugPaused;
      const QcvmRequestAction action = s.pendingAction;
      s.pendingAction = QcvmActionNone;
      if (action == QcvmActionNone) ReportStop(s, "qcstep", s.vm.statement, "");
      return action;
    }
    if (result != QcvmFinished) {
      s.phase = QcvmDebugEnded;
      ReportStop(s, "qcfault", s.vm.current, s.vm.message);
      return QcvmActionNone;
    }
  }
}

// Loads the program again and starts over, keeping the breakpoints; a program that fails to load leaves
// the session as it was.
void ReloadProgram(QcvmDebugSession& s) {
  static QcvmProgs fresh;
  std::string error;
  if (!LoadPlanProgram(s.plan, &fresh, &error) || !CheckPlanFunctions(s.plan, fresh, &error)) {
    WriteReport(s, "qcvm: cannot reload: " + error);
    return;
  }
  s.progs = fresh;
  PrepareVm(s);
  IndexStatements(s);
  RebuildBreakpoints(s);
  s.phase = QcvmDebugWaiting;
  s.stepMode = QcvmStepNone;
  s.nextStep = 0;
  s.frame = 0;
  WriteReport(s, "qcreloaded");
}

}  // namespace

// Runs the whole debug session of -qcdebug; returns the exit status.
int RunQcvmDebugSession(const QcvmRunPlan& plan) {
  static QcvmDebugSession s;
  s.plan = plan;
  std::string error;
  if (!LoadPlanProgram(plan, &s.progs, &error) || !CheckPlanFunctions(plan, s.progs, &error)) {
    std::fprintf(stderr, "qcvm: %s\n", error.c_str());
    return 2;
  }
  PrepareVm(s);
  IndexStatements(s);
  RebuildBreakpoints(s);
  while (true) {
    QcvmRequestAction action = QcvmActionNone;
    if (s.phase == QcvmDebugRunning) {
      action = RunProgram(s);
    } else {
      std::string line;
      if (!ReadRequestLine(s, &line, true)) return 0;
      action = HandleRequest(s, line);
    }
    if (action == QcvmActionQuit) return 0;
    if (action == QcvmActionReload) ReloadProgram(s);
    if (action == QcvmActionRun) s.phase = QcvmDebugRunning;
  }
}

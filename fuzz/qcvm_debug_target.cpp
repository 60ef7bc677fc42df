// The qcvm -qcdebug fuzz target, the engine's side: every line of the input
// is a request of the debugger, handled by a debug session on a small
// compiled program paused after as many statements as the first byte says
// (breakpoints, steps, jumps and inspections; a run, reload or quit it asks
// for is not carried out). Reports go to standard output.
#include <string>

#include "fuzz/fuzz_targets.h"
#include "tests/support/memory_host.h"
#include "tools/qcvm/debug_session.h"

namespace {

// The program the requests are about: globals, fields, locals, calls.
const char kProgram[] =
    "entity self;\nentity world;\nfloat time;\nvoid end_sys_globals;\n"
    ".float health;\n.vector origin;\nvoid end_sys_fields;\n"
    "void(string text) dprint = #25;\nfloat counter;\nvector spot = '1 2 3';\n"
    "float(float x) twice = {\n  local float r;\n  r = x * 2;\n  return r;\n};\n"
    "void() main = {\n  local float i;\n  for (i = 0; i < 3; i++)\n"
    "    counter = counter + twice(i);\n  dprint(\"done\\n\");\n};\n";

// The session, its program compiled and loaded once.
QcvmDebugSession *Session() {
  static QcvmDebugSession *session = [] {
    ResetMemoryHost();
    SetMemoryFile("debug.qc", kProgram);
    SetMemoryFile("progs.src", "progs.dat\ndebug.qc\n");
    QcvmDebugSession *s = new QcvmDebugSession;
    std::string error;
    const std::string *progs = nullptr;
    if (RunMemoryCompile({}) && (progs = FindMemoryFile("progs.dat")) &&
        LoadProgs(reinterpret_cast<const uint8_t *>(progs->data()), progs->size(), QcvmCallsQuake, &s->progs,
                  &error)) {
      if (const std::string *lines = FindMemoryFile("progs.lno"))
        LoadLineNumbers(reinterpret_cast<const uint8_t *>(lines->data()), lines->size(), &s->progs);
    }
    s->plan.steps.push_back({false, "main"});
    return s;
  }();
  return session;
}

// Pauses the program once the countdown in `data` runs out.
bool PauseHook(QcvmVm &, int32_t, void *data) {
  int *countdown = static_cast<int *>(data);
  return --*countdown > 0;
}

}  // namespace

// Handles every line of the input as a request.
std::string FuzzQcvmDebug(const uint8_t *data, size_t size) {
  QcvmDebugSession &s = *Session();
  if (s.progs.functions.empty()) return "the debug program did not compile";
  InitVm(s.vm, s.progs, s.plan.options);
  s.capture.clear();
  s.breakpoints.clear();
  s.lastAtDepth.clear();
  s.phase = QcvmDebugWaiting;
  s.stepMode = QcvmStepNone;
  IndexStatements(s);
  RebuildBreakpoints(s);
  // An odd first byte pauses the program inside main (or a call of it).
  int countdown = size ? data[0] / 2 + 1 : 0;
  if (size && (data[0] & 1)) {
    s.vm.hook = PauseHook;
    s.vm.hookData = &countdown;
    s.vm.capture = &s.capture;
    if (RunVmFunction(s.vm, FindProgsFunction(s.progs, "main")) == QcvmPaused) s.phase = QcvmDebugPaused;
    s.vm.hook = nullptr;
  }
  const char *text = reinterpret_cast<const char *>(data);
  size_t start = size ? 1 : 0;
  while (start < size) {
    size_t end = start;
    while (end < size && text[end] != '\n') ++end;
    HandleRequest(s, std::string(text + start, end - start));
    start = end + 1;
  }
  return "";
}

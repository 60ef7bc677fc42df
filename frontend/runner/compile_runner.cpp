// One front-end compile from start to finish.
#include "frontend/runner/compile_runner.h"

#include "compiler/core.h"
#include "frontend/frontend_state.h"
#include "frontend/runner/compiler_arguments.h"
#include "frontend/runner/output_printer.h"

// Runs a compile as a fixed sequence: editors are reconciled, a fresh log is opened if wanted, the
// arguments are built and handed to the compiler core, then the window is told of success. The
// links table and the running flag are shared by both functions that take part. Null links are
// skipped.
RunnerLinks g_runnerLinks;

static bool s_running = false;

// Tells whether a compile is running.
bool FrontEndCompileRunning() { return s_running; }

// The per-step callback: lets the windows repaint and take messages.
static void CompileStep() {
  // Redrawing is suspended for the whole compile, so it is resumed just around the step.
  if (g_runnerLinks.suspendRedraw) g_runnerLinks.suspendRedraw(false);
  if (g_runnerLinks.step) g_runnerLinks.step();
  if (g_runnerLinks.suspendRedraw) g_runnerLinks.suspendRedraw(true);
}

// Runs one compile.
bool RunFrontEndCompile(const std::vector<std::string> &extraWords, bool parseOnly) {
  // A step may dispatch window messages, so a second request can arrive mid-compile; it leaves
  // before touching the log.
  if (s_running) return false;
  s_running = true;
  if (g_runnerLinks.reconcileEditors) g_runnerLinks.reconcileEditors();
  CloseCompileLog();
  if (!parseOnly) {
    PrintOutputText("");
    if (g_frontend.settings.log) OpenCompileLog();
  }
  if (g_runnerLinks.suspendRedraw) g_runnerLinks.suspendRedraw(true);
  CompilerArguments arguments;
  BuildCompilerArguments(extraWords, parseOnly, &arguments);
  bool succeeded = RunCompile(FrontEndHost(parseOnly), arguments.count(), arguments.pointers.data(),
                              g_runnerLinks.step ? CompileStep : nullptr) != 0;
  fflush(stdout);
  if (succeeded && !parseOnly && g_runnerLinks.compileSucceeded) g_runnerLinks.compileSucceeded();
  if (g_runnerLinks.suspendRedraw) g_runnerLinks.suspendRedraw(false);
  CloseCompileLog();
  s_running = false;
  return succeeded;
}

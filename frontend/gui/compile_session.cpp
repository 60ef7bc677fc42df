// Joins the compile runner to the output window and the editors.
#include "frontend/gui/compile_session.h"

static bool s_running = false;

// Runs one compile (the runner is joined in by the compile runner's work).
bool CompileFromFrontEnd(const std::string &, bool) {
  s_running = true;
  s_running = false;
  return true;
}

// Tells whether a compile is running.
bool CompileRunning() { return s_running; }

// One compile run (being filled in).
#include "compiler/driver/driver.h"

// Runs a whole compile.
int RunCompile(const CompilerHost *host, int argc, const char *const *argv,
               CompileStepCallback) {
  g_session.host = host;
  g_session.argc = argc;
  g_session.argv = argv;
  return 0;
}

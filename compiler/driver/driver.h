// One compile run: set-up, project file choice, compile steps, the finish
// and recovery from errors.
#pragma once

#include "compiler/driver/session.h"

// Called between compile steps so the host can keep its window alive.
typedef void (*CompileStepCallback)();

// Runs a whole compile; non-zero when it finished without a fatal error.
int RunCompile(const CompilerHost *host, int argc, const char *const *argv,
               CompileStepCallback callback);

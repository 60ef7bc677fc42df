// One compile run: set-up, project file choice, compile steps, the finish
// and recovery from errors.
#pragma once

#include "compiler/driver/session.h"

// Called between compile steps so the host can keep its window alive.
typedef void (*CompileStepCallback)();

// Clears the state a run keeps only while it lasts (the session's run
// fields and pass flags, diagnostics, scanner place, parser state) and
// takes the host and arguments of the next run. RunCompile starts with it;
// a test that builds a run by hand calls it first.
void ResetRun(const CompilerHost *host, int argc, const char *const *argv);

// Runs a whole compile; non-zero when it finished without a fatal error.
int RunCompile(const CompilerHost *host, int argc, const char *const *argv,
               CompileStepCallback callback);

// Running the compiler core from the front end: editors reconciled first,
// the front end's host table, the compile log, and the engine told to
// reload after a successful compile.
#pragma once

#include <string>
#include <vector>

#include "compiler/core.h"

// What the runner asks of the windows around it; null entries are skipped
// (a -stdout run has none).
struct RunnerLinks {
  // Size of the text the open editor of exactly this name holds, or -1
  // when no editor has it open.
  long (*editorTextSize)(const char *name);
  // The text the open editor of exactly this name holds; false when none
  // has it open.
  bool (*readEditorText)(const char *name, std::string *bytes);
  // Saves, reloads or asks about every editor whose file changed.
  void (*reconcileEditors)();
  // A file the compiler found on disk (the project tree adds it).
  void (*fileFound)(const char *name);
  // Suspends (true) or resumes (false) redrawing of the output control.
  void (*suspendRedraw)(bool suspend);
  // Between compile steps: repaint the output and dispatch window
  // messages.
  void (*step)();
  // After a successful normal compile: bring the engine forward and tell
  // it to reload.
  void (*compileSucceeded)();
};

extern RunnerLinks g_runnerLinks;

// Runs one compile with these extra words (the argument vector is built
// around them). A parse-only compile prints nothing and writes no log.
// True when the compile ended without a fatal error; false too when a
// compile is already running.
bool RunFrontEndCompile(const std::vector<std::string> &extraWords, bool parseOnly);

// Tells whether a compile is running now.
bool FrontEndCompileRunning();

// The front end's host table: normal or parse-only printing.
const CompilerHost *FrontEndHost(bool parseOnly);

// The server's parse-only compiles: scheduled after edits (debounced), run
// one at a time on the main thread, their messages published as
// diagnostics; requests that read definitions compile first when needed.
#pragma once

#include <string>

// Marks a project to compile once the debounce time has passed without
// further edits.
void ScheduleCompile(const std::string &project);

// Compiles every scheduled project whose time has come.
void RunDueCompiles();

// Makes the definition tables hold the project's current text, compiling
// it now when it is scheduled or another project was compiled last.
void EnsureCompiled(const std::string &project);

// Runs one parse-only compile of a project file and publishes what it
// reported.
void CompileProject(const std::string &project);

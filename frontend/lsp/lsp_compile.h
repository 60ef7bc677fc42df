// The server's compiles, one at a time on the main thread. After edits a
// parse-only compile (debounced) publishes the declarations' diagnostics
// at once; a check compile follows when the edits pause longer: it
// compiles every body, so it adds the bodies' diagnostics and leaves the
// values of constants, locals and body lines for the queries. Neither
// writes anything: the host refuses writes and the current directory is
// the server's own scratch directory.
#pragma once

#include <chrono>
#include <string>

// Marks a project for a parse-only compile after the debounce time and a
// check compile after the longer delay, both counted from this edit.
void ScheduleCompile(const std::string &project);

// Runs the compiles whose time has come.
void RunDueCompiles();

// Returns when the next scheduled compile is due, or far ahead.
std::chrono::steady_clock::time_point NextCompileDue();

// Makes the definition tables hold a check compile of the project's
// current text, compiling now when they do not.
void EnsureCompiled(const std::string &project);

// Runs one compile of a project file (parse-only, or a check of every
// body) and publishes what it reported.
void CompileProject(const std::string &project, bool whole);

// Makes a private scratch directory the current directory; false when
// none can be made.
bool EnterScratchDirectory();

// Removes the scratch directory and what compiles left in it.
void RemoveScratchDirectory();

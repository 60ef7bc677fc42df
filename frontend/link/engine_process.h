// The engine as a child process: started with fork and exec (never a shell)
// with its standard input and output on pipes, written to without blocking,
// and ended.
#pragma once

#include <sys/types.h>

#include <string>

struct EngineLaunch;

// A started engine and the front end's ends of its pipes.
struct EngineProcess {
  pid_t pid = -1;
  int writeEnd = -1;  // the engine's standard input
  int readEnd = -1;   // the engine's standard output
};

// Starts the engine; on failure returns false with the reason the "Cannot
// Start Engine" box shows ("Path Not Found", "Access Denied", "File Not
// Found" or "gla: %x"). First writes greeting to the engine's input.
bool StartEngineProcess(const EngineLaunch &launch, const std::string &greeting, EngineProcess *process,
                        std::string *reason);

// The reason text for an error number of starting a process; directory
// tells whether entering the working directory failed.
std::string EngineStartFailureText(int error, bool directory);

// Writes text to the engine's input without blocking (what does not fit
// into the pipe is dropped); false when the input is closed or broken.
bool WriteToEngine(EngineProcess &process, const char *text, size_t size);

// Closes the engine's input (the engine sees the end of its requests).
void CloseEngineInput(EngineProcess &process);

// Waits for the engine to exit; after grace seconds it is killed. Closes the
// read end too.
void ReapEngineProcess(EngineProcess &process, int graceSeconds);

// The language server: `jexqcc -lsp` speaks the Language Server Protocol
// on standard input and output. Its process-wide state lives here.
#pragma once

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

// One document the client has open: its unsaved text is what compiles read.
struct LspDocument {
  std::string uri;
  std::string text;
  int version = 0;
  std::string project;  // project file holding it when it was opened, or empty
};

// Everything the server keeps for the whole process. Only the main thread
// touches it; the reader thread hands messages over through its queue.
struct LspServer {
  int outputFd = 1;
  bool initialised = false;
  bool shutdownRequested = false;
  bool exitRequested = false;
  int exitCode = 0;
  std::map<std::string, LspDocument> documents;  // by normalised path
  std::set<std::string> dueProjects;  // project files due a parse-only compile
  std::set<std::string> dueChecks;    // project files due a whole check compile
  std::chrono::steady_clock::time_point compileDue, checkDue, lastEdit;
  int debounceMilliseconds = 10;       // edits to the parse-only compile
  int checkDelayMilliseconds = 400;    // edits to the check compile
  std::vector<std::string> extraArguments;       // from initializationOptions
  std::string compiledProject;   // project whose definitions the hunk holds
  bool compiledWhole = false;    // ... from a check compile (bodies, values)
  std::string compileDirectory;  // directory of the compile being run
  std::string scratchDirectory;  // the server's own current directory
  std::string compileOutput;     // what the running compile printed
  std::string fatalFile;         // where the compile's fatal error was raised
  int fatalLine = 0;
  std::map<std::string, std::set<std::string>> publishedPaths;  // per project
};

extern LspServer g_lsp;

// Runs the server until the client sends "exit" or closes its end; returns
// the exit status (0 after a shutdown request, else 1).
int RunLanguageServer();

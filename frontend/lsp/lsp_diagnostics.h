// Reading a compile's printed messages as diagnostics.
#pragma once

#include <string>
#include <vector>

// Protocol severities.
enum : int { kSeverityError = 1, kSeverityWarning = 2, kSeverityInformation = 3 };

// One message the compiler printed: its file as printed (empty when it
// named none), 1-based line, severity, code ("Q205" or empty) and text.
struct CompilerMessage {
  std::string file;
  int line = 0;
  int severity = kSeverityError;
  std::string code;
  std::string text;
};

// Reads the error, warning and note lines of a compile's output, in both
// location styles; the fatal error block becomes a message at the given
// place (unless it only says that the errors before it occurred).
std::vector<CompilerMessage> ReadCompilerMessages(const std::string &output,
                                                  const std::string &fatalFile,
                                                  int fatalLine);

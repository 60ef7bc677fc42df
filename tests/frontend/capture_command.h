// Running a shell command from a front-end test.
#pragma once

#include <cstdio>
#include <string>

// Runs a shell command and returns what it printed on both streams.
inline std::string CaptureCommand(const std::string &command) {
  std::string text;
  FILE *pipe = popen(("{ " + command + "; } 2>&1").c_str(), "r");
  if (!pipe) return text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  pclose(pipe);
  return text;
}

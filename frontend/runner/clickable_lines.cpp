// Reading the file and line an output line names.
#include "frontend/runner/clickable_lines.h"

#include <cstdlib>

// Takes the name after a prefix the line starts with.
static bool TakeAfterPrefix(const std::string &line, const char *const *prefixes,
                            OutputLineTarget *target) {
  for (const char *const *prefix = prefixes; *prefix; ++prefix) {
    std::string text(*prefix);
    if (line.compare(0, text.size(), text) == 0 && line.size() > text.size()) {
      target->file = line.substr(text.size());
      target->line = 0;
      return true;
    }
  }
  return false;
}

// Reads FILE:LINE: where the file's colon is the first one not followed by
// a backslash.
static bool TakeFileAndLine(const std::string &line, OutputLineTarget *target) {
  size_t colon = line.find(':');
  while (colon != std::string::npos && colon + 1 < line.size() && line[colon + 1] == '\\')
    colon = line.find(':', colon + 1);
  if (colon == std::string::npos || colon == 0) return false;
  size_t digits = colon + 1;
  while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
  if (digits == colon + 1 || digits >= line.size() || line[digits] != ':') return false;
  target->file = line.substr(0, colon);
  target->line = atoi(line.c_str() + colon + 1);
  return true;
}

// Reads an output line.
bool ParseOutputLineTarget(const std::string &raw, OutputLineTarget *target) {
  std::string line = raw;
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r' ||
                           line.back() == '\n'))
    line.pop_back();
  static const std::string warning = "warning: ";
  if (line.compare(0, warning.size(), warning) == 0) line.erase(0, warning.size());
  if (TakeFileAndLine(line, target)) return true;
  static const char *const headers[] = {"Source file: ", "Including: ", nullptr};
  if (TakeAfterPrefix(line, headers, target)) return true;
  static const char *const progress[] = {"including ", "compiling ", "prototyping ",
                                         "Couldn't open file ", nullptr};
  return TakeAfterPrefix(line, progress, target);
}

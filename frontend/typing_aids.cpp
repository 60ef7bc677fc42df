// Indentation rules of the typing aids.
#include "frontend/typing_aids.h"

// Returns the leading tabs and spaces of a line.
std::string LeadingIndentation(const std::string &line) {
  size_t n = 0;
  while (n < line.size() && (line[n] == ' ' || line[n] == '\t')) ++n;
  return line.substr(0, n);
}

// Tells whether a line holds anything other than blanks and its line end.
bool HasContent(const std::string &line) {
  for (char c : line)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return true;
  return false;
}

// Returns what Enter inserts below a line that has content.
std::string IndentationAfter(const std::string &lineAbove) {
  std::string body = lineAbove;
  while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
  std::string indent = LeadingIndentation(body);
  if (!body.empty() && body.back() == '{') indent += '\t';
  return indent;
}

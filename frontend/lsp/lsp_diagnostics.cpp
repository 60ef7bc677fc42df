// Turning printed compiler messages into diagnostics.
#include "frontend/lsp/lsp_diagnostics.h"

#include <cstdlib>

#include "frontend/runner/output_printer.h"

// Walks a compile's captured output line by line and keeps the lines that read as messages. Each
// is tried with a location first, in either style, then without one, and what remains goes to a
// single wording parser. The fatal marker is handled apart: it makes the loop take the following
// line as an error at the place the caller passed in.
static const char kFatalMarker[] = "************ ERROR ************";
static const char kErrorsSummary[] = "Errors have occured";  // the run's end after errors

// Reads FILE '(' NUMBER ") : " TEXT, the location style with parentheses.
static bool ParseParenthesisedLine(const std::string &line, std::string *file, int *number,
                                   std::string *text) {
  size_t close = line.find(") : ");
  if (close == std::string::npos) return false;
  size_t open = line.rfind('(', close);
  // A file name and something between the parentheses are required. In "a.qc(12) : error: x" open
  // is 4 and close is 7, so the text starts at 11.
  if (open == std::string::npos || open == 0 || open + 1 == close) return false;
  int value = 0;
  for (size_t i = open + 1; i < close; ++i) {
    // The bound is tested before multiplying, so value reaches at most 1000000009, which fits a
    // 32-bit int.
    if (line[i] < '0' || line[i] > '9' || value > 100000000) return false;
    value = value * 10 + (line[i] - '0');
  }
  *file = line.substr(0, open);
  *number = value;
  *text = line.substr(close + 4);
  return true;
}

// Splits "WORDING[ CODE]: MESSAGE" into severity, code and message; false
// when the wording is none of error, werror, warning and note.
static bool ParseWording(const std::string &text, CompilerMessage *message) {
  size_t colon = text.find(": ");
  if (colon == std::string::npos) return false;
  std::string head = text.substr(0, colon);
  size_t space = head.find(' ');
  // With no space the count is npos and the entire head is the wording; "error Q205: text" gives
  // error and Q205.
  std::string wording = head.substr(0, space);
  if (wording == "error" || wording == "werror") message->severity = kSeverityError;
  else if (wording == "warning") message->severity = kSeverityWarning;
  else if (wording == "note") message->severity = kSeverityInformation;
  else return false;
  message->code = space == std::string::npos ? "" : head.substr(space + 1);
  message->text = text.substr(colon + 2);
  return true;
}

// Reads one line as a located or location-less message.
static bool ParseMessageLine(const std::string &line, CompilerMessage *message) {
  std::string file, text;
  int number = 0;
  if (ParseSourcePositionLine(line, &file, &number, &text) ||
      ParseParenthesisedLine(line, &file, &number, &text)) {
    message->file = file;
    message->line = number;
    // A located line with another wording ends here as no message; the caller then drops the file
    // and line already stored.
    return ParseWording(text, message);
  }
  size_t start = line.find_first_not_of(':');
  // One or two leading colons mark a message without location. An empty line or colons alone give
  // npos, so rest[0] below exists.
  if (start == std::string::npos || start == 0 || start > 2) return false;
  std::string rest = line.substr(start);
  if (rest[0] == ' ') rest.erase(0, 1);
  message->line = 0;
  return ParseWording(rest, message);
}

// Whether an error is among the messages.
static bool HasError(const std::vector<CompilerMessage> &messages) {
  for (const CompilerMessage &message : messages)
    if (message.severity == kSeverityError) return true;
  return false;
}

// Reads the messages of a compile's output.
std::vector<CompilerMessage> ReadCompilerMessages(const std::string &output,
                                                  const std::string &fatalFile,
                                                  int fatalLine) {
  std::vector<CompilerMessage> messages;
  bool fatalNext = false;
  size_t at = 0;
  while (at < output.size()) {
    size_t end = output.find('\n', at);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    CompilerMessage message;
    // Tested first, so the line after the marker is taken whatever it holds, even when empty; its
    // severity stays the default, error.
    if (fatalNext) {
      fatalNext = false;
      if (line == kErrorsSummary && HasError(messages)) continue;  // says nothing new
      message.file = fatalFile;
      message.line = fatalLine;
      message.text = line;
      messages.push_back(message);
    } else if (line == kFatalMarker) {
      fatalNext = true;
    } else if (ParseMessageLine(line, &message)) {
      messages.push_back(message);
    }
  }
  return messages;
}

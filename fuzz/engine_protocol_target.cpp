// The engine protocol fuzz target, the front end's side: every line of the
// input is read as a line the engine sent. The tokens kept must stay within
// their limits, and a value message's tokens within its text.
#include <string>

#include "frontend/link/engine_protocol.h"
#include "fuzz/fuzz_targets.h"

// Reads every line of the input as an engine line.
std::string FuzzEngineProtocol(const uint8_t *data, size_t size) {
  const char *text = reinterpret_cast<const char *>(data);
  size_t start = 0;
  while (start <= size) {
    size_t end = start;
    while (end < size && text[end] != '\n') ++end;
    const EngineLine line = ParseEngineLine(text + start, end - start);
    if (line.file.size() > kEngineFileChars)
      return "a file token of " + std::to_string(line.file.size()) + " characters was kept";
    if (line.kind == EngineLineValue) {
      std::string name, value;
      ReadValueTokens(line.text, &name, &value);
      if (value.size() > kEngineValueChars)
        return "a value token of " + std::to_string(value.size()) + " characters was kept";
    }
    if (line.kind == EngineLineUnknown) UnknownEngineLineText(text + start, end - start);
    start = end + 1;
  }
  return "";
}

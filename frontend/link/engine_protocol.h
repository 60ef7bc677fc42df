// The engine's side of the debug protocol as the front end reads it: the
// token grammar of engine lines and what each line form asks for.
#pragma once

#include <cstddef>
#include <string>

// Longest FILE and VALUE tokens kept, the LINE token, and the tokens of a
// value message; longer ones are cut.
inline constexpr size_t kEngineFileChars = 255;
inline constexpr size_t kEngineLineChars = 15;
inline constexpr size_t kEngineValueChars = 1022;

// What an engine line asks the front end to do.
enum EngineLineKind : int {
  EngineLineIgnored,   // status, curserver, qcstack lines
  EngineLinePosition,  // qcstep FILE[:]LINE
  EngineLineFault,     // qcfault FILE[:]LINE MESSAGE
  EngineLineValue,     // qcvalue NAME VALUE
  EngineLineReloaded,  // qcreloaded
  EngineLineRefocus,   // refocuswindow [NUMBER]
  EngineLineUnknown    // anything else
};

// One engine line, read.
struct EngineLine {
  EngineLineKind kind = EngineLineUnknown;
  std::string file;              // position and fault
  int line = 0;                  // position and fault: 1-based, 0 when absent
  std::string text;              // fault: the message; value: the text after "qcvalue "
  unsigned long long window = 0; // refocus: the engine's window
};

// A place in a line being read.
struct TokenCursor {
  const char *at;
  const char *end;
};

// Reads the next token (blanks and comments skipped): a "quoted" string, an
// escaped \"string\", or a bare word; keeps at most limit characters of it.
// False when the line holds no further token.
bool ReadEngineToken(TokenCursor &cursor, size_t limit, std::string *token);

// Reads one engine line (without its line break; any bytes, any length).
EngineLine ParseEngineLine(const char *data, size_t size);

// Reads the name and value tokens of a value message's text.
void ReadValueTokens(const std::string &text, std::string *name, std::string *value);

// The text printed for a line the front end does not know.
std::string UnknownEngineLineText(const char *data, size_t size);

// Reading engine lines: the token grammar (blanks, comments, quoted and
// escaped strings, bare words) and the line forms of the debug protocol.
#include "frontend/link/engine_protocol.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Tells whether a byte counts as a blank (control characters and space).
static bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Skips blanks and // and /* */ comments.
static void SkipBlanksAndComments(TokenCursor &c) {
  while (c.at < c.end) {
    if (IsBlank(*c.at)) {
      ++c.at;
    } else if (c.end - c.at >= 2 && c.at[0] == '/' && c.at[1] == '/') {
      c.at = c.end;
    } else if (c.end - c.at >= 2 && c.at[0] == '/' && c.at[1] == '*') {
      c.at += 2;
      while (c.at < c.end && !(c.end - c.at >= 2 && c.at[0] == '*' && c.at[1] == '/')) ++c.at;
      c.at = c.at < c.end ? c.at + 2 : c.end;
    } else {
      return;
    }
  }
}

// Appends a character when the token still has room.
static void Keep(std::string *token, size_t limit, char c) {
  if (token->size() < limit) token->push_back(c);
}

// The character an escape stands for ('?' for unknown escapes).
static char EscapedCharacter(char c) {
  switch (c) {
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case '"': return '"';
    case '$': return '$';
    case '\'': return '\'';
    case '\\': return '\\';
    default: return '?';
  }
}

// Reads an escaped string after its opening \" up to the closing quote.
static void ReadEscapedString(TokenCursor &c, size_t limit, std::string *token) {
  while (c.at < c.end && *c.at != '"') {
    if (*c.at != '\\') {
      Keep(token, limit, *c.at++);
      continue;
    }
    ++c.at;
    if (c.at >= c.end) break;  // a backslash before the line end continues it
    if (*c.at == '\n') {
      ++c.at;
      continue;
    }
    if (*c.at == '\r' && c.end - c.at >= 2 && c.at[1] == '\n') {
      c.at += 2;
      continue;
    }
    Keep(token, limit, EscapedCharacter(*c.at++));
  }
  if (c.at < c.end) ++c.at;
}

// Reads the next token of a line.
bool ReadEngineToken(TokenCursor &c, size_t limit, std::string *token) {
  token->clear();
  SkipBlanksAndComments(c);
  if (c.at >= c.end) return false;
  if (*c.at == '"') {
    ++c.at;
    while (c.at < c.end && *c.at != '"') Keep(token, limit, *c.at++);
    if (c.at < c.end) ++c.at;
  } else if (*c.at == '\\' && c.end - c.at >= 2 && c.at[1] == '"') {
    c.at += 2;
    ReadEscapedString(c, limit, token);
  } else {
    while (c.at < c.end && !IsBlank(*c.at)) Keep(token, limit, *c.at++);
  }
  return true;
}

// Tells whether a line begins with a prefix.
static bool StartsWith(const char *data, size_t size, const char *prefix) {
  size_t length = std::strlen(prefix);
  return size >= length && std::memcmp(data, prefix, length) == 0;
}

// Tells whether a line is exactly a word.
static bool Equals(const char *data, size_t size, const char *word) {
  return size == std::strlen(word) && std::memcmp(data, word, size) == 0;
}

// Reads a whole decimal line number from a token (0 when it is none).
static int LineNumber(const std::string &text) {
  long value = std::strtol(text.c_str(), nullptr, 10);
  return value > 0 && value < 100000000 ? int(value) : 0;
}

// Splits a bare FILE:LINE word at its last colon when digits follow it.
static bool SplitBarePosition(std::string &file, std::string *number) {
  size_t colon = file.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == file.size()) return false;
  for (size_t i = colon + 1; i < file.size(); ++i)
    if (file[i] < '0' || file[i] > '9') return false;
  *number = file.substr(colon + 1, kEngineLineChars);
  file.erase(colon);
  return true;
}

// Reads FILE [:] LINE; a bare FILE:LINE word is split at its last colon.
static void ReadPosition(TokenCursor &c, EngineLine &out) {
  SkipBlanksAndComments(c);
  bool bare = c.at < c.end && *c.at != '"' && !(*c.at == '\\' && c.end - c.at >= 2 && c.at[1] == '"');
  ReadEngineToken(c, kEngineFileChars, &out.file);
  std::string number;
  if (!bare || !SplitBarePosition(out.file, &number)) {
    SkipBlanksAndComments(c);
    if (c.at < c.end && *c.at == ':') ++c.at;
    ReadEngineToken(c, kEngineLineChars, &number);
  }
  out.line = LineNumber(number);
}

// Reads a fault message: one token when it is quoted, else the rest of the
// line without surrounding blanks.
static void ReadFaultMessage(TokenCursor &c, std::string *message) {
  SkipBlanksAndComments(c);
  if (c.at < c.end && (*c.at == '"' || *c.at == '\\')) {
    ReadEngineToken(c, kEngineValueChars, message);
    return;
  }
  const char *end = c.end;
  while (end > c.at && IsBlank(end[-1])) --end;
  message->assign(c.at, std::min<size_t>(size_t(end - c.at), kEngineValueChars));
}

// Reads one engine line.
EngineLine ParseEngineLine(const char *data, size_t size) {
  EngineLine out;
  if (size > 0 && data[size - 1] == '\r') --size;
  TokenCursor c{data, data + size};
  if (Equals(data, size, "status") || StartsWith(data, size, "status ") ||
      Equals(data, size, "curserver") || StartsWith(data, size, "qcstac")) {
    out.kind = EngineLineIgnored;
  } else if (StartsWith(data, size, "qcstep ")) {
    out.kind = EngineLinePosition;
    c.at += 7;
    ReadPosition(c, out);
  } else if (StartsWith(data, size, "qcfault ")) {
    out.kind = EngineLineFault;
    c.at += 8;
    ReadPosition(c, out);
    ReadFaultMessage(c, &out.text);
  } else if (StartsWith(data, size, "qcvalue ")) {
    out.kind = EngineLineValue;
    out.text.assign(data + 8, size - 8);
  } else if (StartsWith(data, size, "qcreloaded")) {
    out.kind = EngineLineReloaded;
  } else if (Equals(data, size, "refocuswindow") || StartsWith(data, size, "refocuswindow ")) {
    out.kind = EngineLineRefocus;
    std::string number(data + std::min<size_t>(size, 14), data + size);
    out.window = std::strtoull(number.c_str(), nullptr, 0);
  }
  return out;
}

// Reads the name and value tokens of a value message's text.
void ReadValueTokens(const std::string &text, std::string *name, std::string *value) {
  TokenCursor c{text.data(), text.data() + text.size()};
  ReadEngineToken(c, kEngineValueChars, name);
  ReadEngineToken(c, kEngineValueChars, value);
}

// The text printed for a line the front end does not know.
std::string UnknownEngineLineText(const char *data, size_t size) {
  return "Unknown command from engine \"" + std::string(data, size) + "\"\n";
}

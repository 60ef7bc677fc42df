// String constants: ordinary literals with escapes, the high-bit mask and
// "#name" macro insertion, raw literals, and joining of adjacent literals.
#include <cstring>

#include "compiler/driver/option_tables.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/lexer_internal.h"
#include "compiler/language/preprocessor.h"
#include "compiler/language/types.h"
#include "compiler/language/utf8.h"

namespace {

// The decoded content being built in tokenText.
struct StringOut {
  char *bytes;
  int length;
};

// Longest raw-string delimiter.
constexpr int kMaxRawDelimiter = 62;
// Bound on macro-to-macro aliasing when inserting "#name" (stops cycles).
constexpr int kMaxMacroAliasDepth = 64;

}  // namespace

// Appends one byte; past the length limit the compile ends.
static inline void Put(StringOut &out, char c) {
  if (out.length >= kMaxStringLength)
    FatalError(kWarnGeneral, "String length exceeds %i", kMaxStringLength);
  out.bytes[out.length++] = c;
}

// Appends `length` bytes.
static void PutBytes(StringOut &out, const char *text, size_t length) {
  if (length > static_cast<size_t>(kMaxStringLength - out.length))
    FatalError(kWarnGeneral, "String length exceeds %i", kMaxStringLength);
  memcpy(out.bytes + out.length, text, length);
  out.length += static_cast<int>(length);
}

// Appends a code point as one byte (below 0x80) or its UTF-8 form.
static void PutCodePoint(StringOut &out, uint32_t cp) {
  if (cp < 0x80) {
    Put(out, static_cast<char>(cp));
  } else if (cp < 0x800) {
    Put(out, static_cast<char>(0xC0 | (cp >> 6)));
    Put(out, static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    Put(out, static_cast<char>(0xE0 | (cp >> 12)));
    Put(out, static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    Put(out, static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    Put(out, static_cast<char>(0xF0 | (cp >> 18)));
    Put(out, static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    Put(out, static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    Put(out, static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Counts a line break inside a literal whose next line starts at `next`.
static inline void CountLine(const char *next) {
  g_lexer.lineNumber++;
  g_lexer.lineStart = next;
}

// True for the characters that end a "#name" inside a literal.
static bool EndsStringMacroName(char c) {
  switch (c) {
    case 0: case '\r': case '\n': case ' ': case '\t': case '\v':
    case '(': case ')': case '+': case '-': case '*': case '/': case '\\':
    case '|': case '&': case '=': case '^': case '~': case '[': case ']':
    case '"': case '{': case '}': case ';': case ':': case ',': case '.':
    case '#':
      return true;
    default:
      return false;
  }
}

// The position after the rest of a malformed literal: its closing quote,
// or the line feed or end of the text that comes first.
static const char *RestOfLiteral(const char *p) {
  while (*p && *p != '\n' && *p != '"') {
    if (*p == '\\' && p[1] && p[1] != '\n') ++p;
    ++p;
  }
  return *p == '"' ? p + 1 : p;
}

// Reads the hex digits of "\u" / "\U" at `p`, stores the code point (or
// reports a bad one) and returns the position after the digits.
static const char *ReadUnicodeEscape(StringOut &out, const char *p,
                                     bool longForm) {
  uint32_t value = 0;
  int digits = 0;
  while (LexCharIs(*p, kCharHex)) {
    if (digits < 9) value = value * 16 + LexHexValue(*p);
    ++digits;
    ++p;
  }
  bool bad = digits == 0 || (longForm ? digits > 8 : digits != 4) ||
             value > 0x10FFFF;
  if (bad)
    ReportWarning(kErrorBadUnicode, "Bad unicode character code");
  else
    PutCodePoint(out, value);
  return p;
}

// Reads the escape after a backslash at `p` (p points after it); returns
// the position after the escape. `mask` is the literal's high-bit mask.
static const char *ReadEscape(StringOut &out, const char *p, char &mask) {
  char c = *p++;
  switch (c) {
    case 'n': Put(out, 10); break;
    case 'r': Put(out, 13); break;
    case 't': Put(out, 9); break;
    case 'a': Put(out, 7); break;
    case 'v': Put(out, 11); break;
    case 'f': Put(out, 12); break;
    case '"': case '\'': case '\\': Put(out, c); break;
    case 'b': case 's': mask = static_cast<char>(mask ^ 0x80); break;
    case '[': Put(out, 16); break;
    case ']': Put(out, 17); break;
    case '<': Put(out, 29); break;
    case '-': Put(out, 30); break;
    case '>': Put(out, 31); break;
    case '.': Put(out, static_cast<char>(28 | mask)); break;
    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9':
      Put(out, static_cast<char>(c - '0' + 18));
      break;
    case '{': {
      int value = 0;
      while (*p != '}') {
        if (!LexCharIs(*p, kCharDigit) || value > 255)
          LexFailAt(RestOfLiteral(p), "Bad character code");
        value = value * 10 + (*p++ - '0');
      }
      if (value > 255) LexFailAt(RestOfLiteral(p), "Bad character code");
      Put(out, static_cast<char>(value));
      ++p;
      break;
    }
    case 'x':
      if (!LexCharIs(p[0], kCharHex) || !LexCharIs(p[1], kCharHex))
        LexFailAt(RestOfLiteral(p), "Bad character code");
      Put(out, static_cast<char>(LexHexValue(p[0]) << 4 | LexHexValue(p[1])));
      p += 2;
      break;
    case 'u': p = ReadUnicodeEscape(out, p, false); break;
    case 'U': p = ReadUnicodeEscape(out, p, true); break;
    case '\r':
      if (*p == '\n') {
        ++p;
        Put(out, '\n');
      } else {
        ReportWarning(kWarnHangingBackslash, "Hanging \\\\\r");
        if (*p == 0) LexFailAt(p, "EOF inside quote");
        Put(out, *p++);
      }
      CountLine(p);
      break;
    case '\n':
      Put(out, '\n');
      CountLine(p);
      break;
    case 0:
      LexFailAt(p - 1, "EOF inside quote");
    default:
      LexFailAt(RestOfLiteral(p), "Unknown escape char %c", c);
  }
  return p;
}

// Inserts the final replacement text of the macro named at `p` (after a
// "#"), following aliases; returns the position after the name, or null
// when the name is no macro (the "#" is then an ordinary character).
static const char *InsertStringMacro(StringOut &out, const char *p) {
  const char *end = p;
  while (!EndsStringMacroName(*end)) ++end;
  if (end == p) return nullptr;
  const char *value = FindMacroValue(p, static_cast<int>(end - p));
  if (!value) return nullptr;
  for (int depth = 0; depth < kMaxMacroAliasDepth; ++depth) {
    const char *next = FindMacroValue(value, static_cast<int>(strlen(value)));
    if (!next || next == value) break;
    value = next;
  }
  ReportWarning(kWarnMacroInString, "Macro expansion in string");
  PutBytes(out, value, strlen(value));
  return end;
}

// Reads an ordinary literal; `p` is after the opening quote. Returns the
// position after the closing quote.
static const char *ReadOrdinaryLiteral(StringOut &out, const char *p) {
  char mask = 0;
  bool reacc = FlagOn(FlagAcc);
  for (;;) {
    char c = *p++;
    switch (c) {
      case '"':
        return p;
      case 0:
        LexFailAt(p - 1, "EOF inside quote");
      case '\n':
        LexFailAt(p - 1, "newline inside quote");
      case '\\':
        p = ReadEscape(out, p, mask);
        break;
      case '#':
        if (const char *after = InsertStringMacro(out, p)) {
          p = after;
        } else {
          Put(out, static_cast<char>(c | mask));
        }
        break;
      case '|':
        Put(out, reacc ? '\n' : static_cast<char>(c | mask));
        break;
      default:
        Put(out, static_cast<char>(c | mask));
        break;
    }
  }
}

// Reads a raw literal R"delim(...)delim"; `p` is at the "R". Returns the
// position after the closing quote.
static const char *ReadRawLiteral(StringOut &out, const char *p) {
  const char *delimiter = p + 2;
  const char *q = delimiter;
  while (*q && *q != '(' && q - delimiter < kMaxRawDelimiter) ++q;
  if (*q != '(')
    LexFailAt(q, "EOF while parsing raw string delimiter. Expected: "
                 "R\"delim(string)delim\"");
  size_t delimiterLength = static_cast<size_t>(q - delimiter);
  p = q + 1;
  // A backslash and line break right after "(" are dropped (the line is
  // still counted, so later line numbers match the file).
  if (p[0] == '\\' && (p[1] == '\r' || p[1] == '\n')) {
    p += (p[1] == '\r' && p[2] == '\n') ? 3 : 2;
    CountLine(p);
  }
  for (;;) {
    char c = *p;
    if (c == 0) LexFailAt(p, "EOF inside quote");
    if (c == ')' && strncmp(p + 1, delimiter, delimiterLength) == 0 &&
        p[1 + delimiterLength] == '"')
      return p + delimiterLength + 2;
    Put(out, c);
    ++p;
    if (c == '\n' || (c == '\r' && *p != '\n')) CountLine(p);
  }
}

// True when `p` starts a string literal.
static inline bool StartsLiteral(const char *p) {
  return p && (p[0] == '"' || (p[0] == 'R' && p[1] == '"'));
}

// Gives warning 24 once when the content is not valid UTF-8.
static void CheckStringUtf8(const char *text, int length) {
  for (int i = 0; i < length;) {
    uint32_t codepoint;
    int step = DecodeUtf8CharN(text + i, static_cast<size_t>(length - i),
                               &codepoint);
    if (step == 0) {
      ReportWarning(kWarnBadUtf8, "String constant is not valid utf-8");
      return;
    }
    i += step;
  }
}

// Reads one or more adjacent literals at scanPos into tokenText and
// lastString and makes them a string immediate.
void LexScanString() {
  const char *p = g_lexer.scanPos;
  if (!StartsLiteral(p)) LexFailAt(p, "Expected string constant");
  // Built apart from tokenText: a directive line between two literals may
  // scan words (or a whole included file) into the shared buffers.
  char content[kTokenTextSize];
  StringOut out{content, 0};
  while (StartsLiteral(p)) {
    p = p[0] == 'R' ? ReadRawLiteral(out, p) : ReadOrdinaryLiteral(out, p + 1);
    g_lexer.scanPos = p;
    LexSkipBlanksAndComments();
    p = g_lexer.scanPos;
  }
  out.bytes[out.length] = 0;
  size_t size = static_cast<size_t>(out.length) + 1;
  memcpy(g_lexer.tokenText, out.bytes, size);
  g_lexer.tokenLength = out.length;
  memcpy(g_lexer.lastString, out.bytes, size);
  g_lexer.lastStringLength = out.length;
  g_lexer.tokenKind = TokenImmediate;
  g_lexer.immediateKind = ImmediateString;
  g_lexer.immediateType = type_string;
  if (out.length > 0 && g_diag.warningState[kWarnBadUtf8] != 0)
    CheckStringUtf8(out.bytes, out.length);
}


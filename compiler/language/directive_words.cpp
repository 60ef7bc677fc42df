// Reading directive lines: the two word readers, the end-of-directive check
// (which also passes over lines in skipped blocks), and small line helpers.
#include <cstring>

#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/preprocessor.h"

namespace {

// Blanks a word reader skips before a word.
inline bool IsWordBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\r';
}

// True when a directive word ends at `p`.
inline bool EndsDirectiveWord(const char *p) {
  switch (*p) {
    case 0: case ' ': case '\r': case '\t': case '\n': case '\v':
    case ';': case ',': case ')': case '(': case ']':
      return true;
    case '/':
      return p[1] == '/';
    default:
      return false;
  }
}

// True for the characters a "$" word can neither begin with nor contain.
inline bool IsLineWordStop(char c) {
  return static_cast<signed char>(c) <= ' ' || c == ',' || c == ';' ||
         c == '&' || c == '|' || c == ')';
}

// True when a "$" word ends at `p`.
inline bool EndsLineWord(const char *p) {
  return IsLineWordStop(*p) || *p == '(' || *p == ']' ||
         (p[0] == '.' && p[1] == '.');
}

// Skips the blanks before a word and handles a comment there; returns the
// position of the word's first character, or null when the line has none.
const char *SkipToWord() {
  const char *p = g_lexer.scanPos;
  if (!p) return nullptr;
  while (IsWordBlank(*p)) ++p;
  g_lexer.scanPos = p;
  if (*p == '\n' || *p == 0) return nullptr;
  if (p[0] == '/' && p[1] == '/') {
    while (*p && *p != '\n') ++p;
    g_lexer.scanPos = p;
    return nullptr;
  }
  if (p[0] == '/' && p[1] == '*') return nullptr;
  return p;
}

// Stores the word [start, end) in tokenText; a word past the limit is fatal.
bool StoreWord(const char *start, const char *end) {
  size_t length = static_cast<size_t>(end - start);
  if (length > size_t(kDirectiveWordLimit))
    FatalError(kWarnGeneral, "token exceeds %i chars",
               int(kDirectiveWordLimit));
  memcpy(g_lexer.tokenText, start, length);
  g_lexer.tokenText[length] = 0;
  g_lexer.tokenLength = static_cast<int>(length);
  g_lexer.scanPos = end;
  return length > 0;
}

// Counts the line that starts at `next`.
inline void CountLineAt(const char *next) {
  g_lexer.lineNumber++;
  g_lexer.lineStart = next;
}

// Skips a block comment whose "/*" is at `p`, counting its lines; returns
// the position after it (or at the end of the text).
const char *SkipComment(const char *p) {
  p += 2;
  while (*p && !(p[0] == '*' && p[1] == '/')) {
    if (*p == '\n') CountLineAt(p + 1);
    ++p;
  }
  return *p ? p + 2 : p;
}

// Skips a string literal whose quote is at `p` (escapes \" and \\; it may
// run over lines); returns the position after it.
const char *SkipString(const char *p) {
  ++p;
  while (*p && *p != '"') {
    if (*p == '\\' && (p[1] == '"' || p[1] == '\\')) {
      p += 2;
      continue;
    }
    if (*p == '\n') CountLineAt(p + 1);
    ++p;
  }
  return *p ? p + 1 : p;
}

// Length of a backslash line continuation at `p` (0 when there is none).
inline int ContinuationLength(const char *p) {
  if (p[0] != '\\') return 0;
  if (p[1] == '\n') return 2;
  if (p[1] == '\r' && p[2] == '\n') return 3;
  return 0;
}

}  // namespace

// Reads a directive word into tokenText.
bool ReadDirectiveWord() {
  g_lexer.tokenText[0] = 0;
  g_lexer.tokenLength = 0;
  const char *p = SkipToWord();
  if (!p) return false;
  const char *end = p;
  while (!EndsDirectiveWord(end)) ++end;
  return StoreWord(p, end);
}

// Reads a "$" directive word into tokenText.
bool ReadLineWord() {
  g_lexer.tokenText[0] = 0;
  g_lexer.tokenLength = 0;
  const char *p = SkipToWord();
  if (!p || IsLineWordStop(*p)) return false;
  const char *end = p;
  while (!EndsLineWord(end)) ++end;
  return StoreWord(p, end);
}

// Lets only blanks and comments remain on the directive line.
void CheckEndOfDirective(bool skipMode) {
  const char *p = g_lexer.scanPos;
  if (!p) return;
  bool reported = skipMode;
  for (;;) {
    char c = *p;
    if (c == 0 || c == '\n') break;
    if (IsWordBlank(c)) {
      ++p;
    } else if (c == '/' && p[1] == '/') {
      while (*p && *p != '\n') ++p;
    } else if (c == '/' && p[1] == '*') {
      p = SkipComment(p);
    } else if (int length = ContinuationLength(p)) {
      p += length;
      CountLineAt(p);
    } else {
      if (!reported) {
        g_lexer.scanPos = p;
        ReportWarning(kErrorSyntax, "unexpected tokens at end of line");
        reported = true;
      }
      p = c == '"' ? SkipString(p) : p + 1;
    }
  }
  g_lexer.scanPos = p;
}

// Moves scanPos to the line feed ending the current line.
void SkipRestOfLine() {
  const char *p = g_lexer.scanPos;
  if (!p) return;
  while (*p && *p != '\n') ++p;
  g_lexer.scanPos = p;
}

// Consumes the line feed at scanPos and counts the new line.
void AdvanceLine() {
  const char *p = g_lexer.scanPos;
  if (!p || *p != '\n') return;
  g_lexer.scanPos = p + 1;
  CountLineAt(p + 1);
}

// Copies the rest of the line, up to a stop character, into `buffer`.
size_t ReadRestOfLine(char *buffer, size_t size, const char *stops) {
  const char *p = g_lexer.scanPos;
  size_t length = 0, stored = 0;
  while (p && *p && *p != '\n' && !strchr(stops, *p)) {
    if (stored + 1 < size) buffer[stored++] = *p;
    ++length;
    ++p;
  }
  if (size) buffer[stored] = 0;
  g_lexer.scanPos = p;
  return length;
}

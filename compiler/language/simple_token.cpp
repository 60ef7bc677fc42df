// Whitespace-and-quote tokenizer for project files, pragma arguments and the
// front end's project and settings parsing.
#include "compiler/language/simple_token.h"

#include <cstring>

char simpleToken[kSimpleTokenSize];
bool simpleTokenEof;

// Space, carriage return, tab, line feed and vertical tab (not form feed).
static inline bool IsBlank(char c) {
  return c == ' ' || c == '\r' || c == '\t' || c == '\n' || c == '\v';
}

// Characters that are a token by themselves and end a word.
static inline bool IsSingle(char c) {
  return c == '{' || c == '}' || c == '(' || c == ')' || c == '\'' ||
         c == ':' || c == ',';
}

// Appends one character to the token, dropping it past 1023 characters.
static inline void StoreChar(int &length, char c) {
  if (length < kSimpleTokenSize - 1) simpleToken[length++] = c;
}

// Skips blanks and comments; null at the end of the text.
static const char *SkipBlanksAndComments(const char *p) {
  for (;;) {
    while (IsBlank(*p)) ++p;
    if (*p == 0) return nullptr;
    if (p[0] == '/' && p[1] == '/') {
      while (*p && *p != '\n') ++p;
      continue;
    }
    if (p[0] == '/' && p[1] == '*') {
      const char *end = std::strstr(p + 2, "*/");
      if (!end) return nullptr;  // an unterminated comment ends the text
      p = end + 2;
      continue;
    }
    return p;
  }
}

// Reads a quoted token whose opening quote is at p[-1].
static const char *ReadQuoted(const char *p) {
  int length = 0;
  char last = 0;  // last character produced, to spot a \" before a line end
  while (*p) {
    char c = *p++;
    if (c == '"') break;
    if (c == '\\') {
      char e = *p;
      char out = 0;
      if (e == '"') out = '"';
      else if (e == '\\') out = '\\';
      else if (e == 'n') out = '\n';
      else if (e == 'r') out = '\r';
      else if (e == 't') out = '\t';
      if (out) {
        ++p;
        StoreChar(length, out);
        last = out;
        continue;
      }
      StoreChar(length, '\\');  // kept; the next character is read normally
      last = '\\';
      continue;
    }
    if ((c == '\r' || c == '\n') && last == '"') break;
    StoreChar(length, c);
    last = c;
  }
  simpleToken[length] = 0;
  return p;
}

// Reads one token into simpleToken; null at the end of the text.
const char *ParseSimpleToken(const char *text) {
  simpleToken[0] = 0;
  simpleTokenEof = false;
  if (!text) return nullptr;
  const char *p = SkipBlanksAndComments(text);
  if (!p) {
    simpleTokenEof = true;
    return nullptr;
  }
  if (*p == '"') return ReadQuoted(p + 1);
  if (IsSingle(*p)) {
    simpleToken[0] = *p;
    simpleToken[1] = 0;
    return p + 1;
  }
  int length = 0;
  while (*p && !IsBlank(*p) && !IsSingle(*p) && *p != '"') StoreChar(length, *p++);
  simpleToken[length] = 0;
  return p;
}

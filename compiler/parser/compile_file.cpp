// The file compile entry. Until the declaration parser exists, a source
// text may hold only blanks and comments: the first other character is a
// parse error, after which reading resumes behind the next ';'.
#include <cstring>

#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/parser/parser.h"

// Reading position of the source text being parsed.
static const char *s_cursor;

// Skips blanks and comments, counting lines; a block comment that runs to
// the end of the text is a parse error.
static void SkipBlanksAndComments() {
  for (;;) {
    char c = *s_cursor;
    if (c == '\n') {
      ++g_lexer.line;
      ++s_cursor;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\v') {
      ++s_cursor;
    } else if (c == '/' && s_cursor[1] == '/') {
      while (*s_cursor && *s_cursor != '\n') ++s_cursor;
    } else if (c == '/' && s_cursor[1] == '*') {
      const char *p = s_cursor + 2;
      while (*p && !(p[0] == '*' && p[1] == '/')) {
        if (*p == '\n') ++g_lexer.line;
        ++p;
      }
      if (!*p) {
        s_cursor = p;
        ParseError(0, "EOF inside comment\n");
      }
      s_cursor = p + 2;
    } else {
      return;
    }
  }
}

// Starts reading a text as the current file.
void BeginSourceText(const char *text, const char *fileName) {
  s_cursor = text ? text : "";
  g_lexer.fileName = fileName;
  g_lexer.line = 1;
  SkipBlanksAndComments();
}

// Skips past the next ';' (or to the end) and on to the next token.
void RecoverSourceText() {
  while (*s_cursor && *s_cursor != ';') {
    if (*s_cursor == '\n') ++g_lexer.line;
    ++s_cursor;
  }
  if (*s_cursor) ++s_cursor;
  SkipBlanksAndComments();
}

// Names the character at the reading position for the error message.
static void DescribeToken(char *text, size_t size) {
  size_t length = 0;
  while (length + 1 < size && length < 32 && s_cursor[length] &&
         s_cursor[length] != '\n' && s_cursor[length] != '\r' &&
         s_cursor[length] != ' ' && s_cursor[length] != '\t')
    ++length;
  memcpy(text, s_cursor, length);
  text[length] = 0;
}

// Parses one declaration statement: none is understood yet.
void ParseDeclaration() {
  if (SourceTextAtEnd()) return;
  char token[40];
  DescribeToken(token, sizeof token);
  ParseError(0, "expected a declaration, found \"%s\"", token);
}

bool SourceTextAtEnd() { return !s_cursor || !*s_cursor; }
const char *SourceTextPosition() { return s_cursor; }
bool IncludePending() { return false; }

// Compiles one source text with a recovery point for parse errors.
int PR_CompileFile(const char *text, const char *fileName) {
  try {
    BeginSourceText(text, fileName);
  } catch (const ParseErrorSignal &) {
    ++g_diag.errorCount;
    return 0;
  }
  while (!SourceTextAtEnd()) {
    try {
      ParseDeclaration();
    } catch (const ParseErrorSignal &) {
      if (++g_diag.errorCount > 10) return 0;
      try {
        RecoverSourceText();
      } catch (const ParseErrorSignal &) {
        ++g_diag.errorCount;
        return 0;
      }
    }
  }
  return g_diag.errorCount == 0;
}

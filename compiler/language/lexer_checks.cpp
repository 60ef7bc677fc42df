// The parser's token tests: expect, check punctuation / name / keyword,
// name taking, comment capture after a match, and error recovery.
#include <strings.h>

#include <cstring>

#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/lexer_internal.h"
#include "compiler/language/name_pool.h"

// Name comparison honouring the case-insensitive mode.
static inline bool NameEquals(const char *a, const char *b) {
  if (FlagOn(FlagCaseinsens)) return strcasecmp(a, b) == 0;
  return a[0] == b[0] && strcmp(a, b) == 0;
}

// The token is not `text`: parse error.
void LexExpectFailed(const char *text) {
  ParseError(kErrorExpected, "expected %s, found %s", text, g_lexer.tokenText);
}

// Advances and returns true when the token is the name `text`.
bool LexCheckName(const char *text) {
  if (g_lexer.tokenKind != TokenName || !NameEquals(g_lexer.tokenText, text))
    return false;
  LexNext();
  return true;
}

// Keyword test: a "__" spelling matches in any case even when disabled;
// otherwise an enabled keyword must match as a name does.
bool LexCheckKeywordAtFirstByte(bool enabled, const char *text) {
  const char *token = g_lexer.tokenText;
  bool match;
  if (token[0] == '_' && token[1] == '_')
    match = strcasecmp(token + 2, text) == 0;
  else
    match = enabled && NameEquals(token, text);
  if (match) LexNext();
  return match;
}

// False when the current token can pass LexCheckKeyword for none of
// `words`: unless it has the "__" spelling or names ignore case, a token
// matches only a keyword of the same text, and most names are none.
bool LexMayBeKeyword(const LexKeywordSet &set) {
  const char *t = g_lexer.tokenText;
  if ((t[0] == '_' && t[1] == '_') || FlagOn(FlagCaseinsens) || set.unfiltered) return true;
  for (uint32_t bits = set.startingWith[static_cast<unsigned char>(t[0])]; bits;
       bits &= bits - 1) {
    const char *word = set.words[__builtin_ctz(bits)];
    // The first bytes are equal; the second decides most words.
    if (word[1] == t[1] && (t[1] == 0 || strcmp(word + 2, t + 2) == 0))
      return true;
  }
  return false;
}

// Notes which words start with each byte.
LexKeywordSet MakeLexKeywordSet(const char *const *words) {
  LexKeywordSet set{};
  set.words = words;
  uint32_t i = 0;
  for (; words[i] && i < 32; ++i)
    set.startingWith[static_cast<unsigned char>(words[i][0])] |= 1u << i;
  set.unfiltered = words[i] != nullptr;
  return set;
}

// Takes the current name (or "...") from the name pool and advances.
const char *LexParseName() {
  if (g_lexer.tokenKind == TokenEof)
    ParseError(kErrorExpected, "unexpected EOF");
  if (g_lexer.tokenKind != TokenName &&
      !TokenIs("..."))
    ParseError(kErrorExpected, "\"%s\" - not a name", g_lexer.tokenText);
  if (g_lexer.tokenLength > kMaxParsedNameLength)
    ParseError(kErrorExpected, "name too long");
  size_t length = size_t(g_lexer.tokenLength);
  if (length >= kTokenTextSize || g_lexer.tokenText[length] != 0)
    length = strlen(g_lexer.tokenText);
  const char *name =
      g_lexer.tokenKind == TokenName
          ? PoolKeyedNameOf(g_lexer.tokenText, length, g_lexer.tokenKey)
          : PoolName(g_lexer.tokenText, length);
  LexNext();
  return name;
}

// Copies [begin, end) into a terminated hunk string.
static const char *HunkCopyRange(const char *begin, const char *end) {
  size_t length = static_cast<size_t>(end - begin);
  char *copy = static_cast<char *>(HunkAlloc(length + 1));
  memcpy(copy, begin, length);
  return copy;
}

// Captures a "//" or "/*" comment that follows on the current line.
static void CaptureComment(const char **comment) {
  const char *p = g_lexer.scanPos;
  if (!p) return;
  while (LexCharIs(*p, kCharBlank)) ++p;
  if (p[0] != '/') return;
  if (p[1] == '/') {
    const char *begin = p + 2;
    const char *end = begin;
    while (*end && *end != '\n') ++end;
    g_lexer.scanPos = end;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' ||
                           end[-1] == '\r' || end[-1] == '\n'))
      --end;
    *comment = HunkCopyRange(begin, end);
  } else if (p[1] == '*') {
    const char *begin = p + 2;
    const char *q = begin;
    for (;;) {
      if (q[0] == '*' && q[1] == '/') break;
      if (*q == 0) LexFailAt(q, "EOF inside comment\n");
      if (*q++ == '\n') {
        g_lexer.lineNumber++;
        g_lexer.lineStart = q;
      }
    }
    g_lexer.scanPos = q + 2;
    *comment = HunkCopyRange(begin, q);
  }
}

// LexCheckPunct that also captures a same-line comment after the match.
bool LexCheckPunctCapture(const char *text, const char **comment) {
  if (!TokenIs(text)) return false;
  CaptureComment(comment);
  LexNext();
  return true;
}

// Skips to just after the next ";" at brace depth 0, or to the end.
void LexSkipToRecovery() {
  for (;;) {
    if (g_lexer.tokenKind == TokenEof) return;
    bool end = g_lexer.tokenKind == TokenPunct && g_lexer.braceDepth == 0 &&
               g_lexer.tokenText[0] == ';' && g_lexer.tokenText[1] == 0;
    LexNext();
    if (end) return;
  }
}

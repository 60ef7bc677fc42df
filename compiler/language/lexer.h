// The token scanner: turns loaded source text into tokens, one token of
// look-ahead at a time, for the parser, the type parser and the preprocessor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct QccType;
struct MacroDef;

// Class of the current token.
enum TokenKind : int {
  TokenEof = 0,        // end of all input of the current file
  TokenName = 1,       // identifier or keyword
  TokenPunct = 2,      // operator or separator
  TokenImmediate = 3,  // number, character constant, vector or string
};

// Which built-in type an immediate token has (mirrors `immediateType`).
enum ImmediateKind : int {
  ImmediateFloat = 0,
  ImmediateInteger = 1,
  ImmediateVector = 2,
  ImmediateString = 3,
};

enum : int {
  kTokenTextSize = 8192,     // bytes of tokenText and lastString
  kMaxStringLength = 8191,   // longest string constant
  kMaxParsedNameLength = 254 // longest name LexParseName accepts
};

// A text that interrupts the current one (macro expansion or pushed text):
// where to resume once it is exhausted.
struct SourceFrame {
  const char *resumePos;
  const char *resumeLineStart;
  int resumeLine;
  MacroDef *macro;  // macro being expanded, or null
  SourceFrame *next;
};

// Value of an immediate token: a vector, a float or a signed integer.
union ImmediateValue {
  float vector[3];
  float floatValue;
  int32_t intValue;
};

// The scanner's single shared state.
struct LexerState {
  const char *fileName;  // current source file, for messages
  union {
    int line;        // current line (counts line feeds; first line is 1)
    int lineNumber;  // the same counter under its scanner name
  };

  const char *filePath;  // current file's path as given (include lookup)
  int fileNameOffset;    // file name as a string-table offset (set by parser)

  const char *scanPos;    // position in the current text, or null
  const char *lineStart;  // start of the current line

  char tokenText[kTokenTextSize];  // current token; decoded string content
  int tokenLength;  // bytes used in tokenText (a string may hold zeros)
  // HashKeyValue of tokenText when tokenKind is TokenName (set by the
  // name scanner, which alone makes name tokens), so pooling the name and
  // looking it up in the definition tables hash it no more.
  uint32_t tokenKey;
  TokenKind tokenKind;
  ImmediateValue immediateValue;
  ImmediateKind immediateKind;
  QccType *immediateType;  // built-in type of an immediate

  char lastString[kTokenTextSize];  // most recent string constant
  int lastStringLength;

  int tokenLine;          // line on which the current token started
  int previousTokenLine;  // the same for the token before it
  int braceDepth;         // "{" raises it, "}" lowers it

  SourceFrame *sourceStack;

  // The current token is a "%" integer scanned right after a token that
  // ends an operand: the parser may take its "%" as the modulo operator,
  // so the deprecation warning waits until it is used as a number.
  bool percentAfterOperand;
};

extern LexerState g_lexer;

// True when the current token's text is `text`, the first two bytes
// compared before the rest (most texts tested are one or two bytes).
inline bool TokenTextEquals(const char *text) {
  const char *t = g_lexer.tokenText;
  return t[0] == text[0] &&
         (text[0] == 0 || (t[1] == text[1] && (text[1] == 0 || strcmp(t + 2, text + 2) == 0)));
}

// True when the current token is the punctuation `text`; nothing is
// consumed.
inline bool TokenIs(const char *text) {
  return g_lexer.tokenKind == TokenPunct && TokenTextEquals(text);
}

// Puts the scanner at no file, line 0 and file scope (a new run).
void ResetLexerPlace();

// Starts scanning `text` as a new file: resets position, line (to 0) and
// the frame stack; the file compiler then calls LexBeginLine(false) and
// LexNext() for the first token. braceDepth is kept.
void LexStartFile(const char *text, const char *fileName, const char *path);
// Leaves the scanner at the end of an empty text, so that it holds no
// pointer into a text about to be released.
void LexForgetText();

// Scans the next token into g_lexer.
void LexNext();
// Warns that the current "%" integer uses the deprecated notation, when
// the scanner left that to the parser.
void LexWarnDeferredPercent();
// The parse error of LexExpect: "expected `text`, found" the token.
[[noreturn]] void LexExpectFailed(const char *text);
// Advances when tokenText equals `text`; parse error otherwise.
inline void LexExpect(const char *text) {
  if (!TokenTextEquals(text)) LexExpectFailed(text);
  LexNext();
}
// Advances and returns true when the token is punctuation equal to `text`.
inline bool LexCheckPunct(const char *text) {
  if (!TokenIs(text)) return false;
  LexNext();
  return true;
}
// Advances and returns true when the token is a name equal to `text`.
bool LexCheckName(const char *text);
// LexCheckKeyword once the first byte could match.
bool LexCheckKeywordAtFirstByte(bool enabled, const char *text);
// Keyword test: "__"-prefixed spellings match in any case, even disabled.
// Inline: a token starting neither with "_" nor with the keyword's first
// letter in either case matches no spelling of it.
inline bool LexCheckKeyword(bool enabled, const char *text) {
  unsigned char c = static_cast<unsigned char>(g_lexer.tokenText[0]);
  if (c != '_' && (c | 0x20) != (static_cast<unsigned char>(text[0]) | 0x20))
    return false;
  return LexCheckKeywordAtFirstByte(enabled, text);
}
// A list of keywords for LexMayBeKeyword: the words (null-terminated) and,
// for each byte, which of them start with it (bit i for word i). A list of
// more than 32 words is not filtered.
struct LexKeywordSet {
  const char *const *words;
  uint32_t startingWith[256];
  bool unfiltered;
};
// Makes the set of `words` (a null-terminated list that outlives it).
LexKeywordSet MakeLexKeywordSet(const char *const *words);
// False when LexCheckKeyword would refuse the current token for each word
// of the set whatever keywords are on: a cheap test before a chain of
// keyword checks.
bool LexMayBeKeyword(const LexKeywordSet &set);
// Takes the current name (or "..."), copied to the hunk; advances.
const char *LexParseName();
// LexCheckPunct that also captures a same-line comment after the match
// into *comment (untouched when there is none).
bool LexCheckPunctCapture(const char *text, const char **comment);
// Skips tokens to the next ";" at brace depth 0 (consumed) or the end.
void LexSkipToRecovery();
// Suspends the current text and continues in `text`.
void LexPushText(const char *text, bool copyIt, MacroDef *macro);
// Returns to the text suspended by the last push.
void LexPopText();
// Counts a line start, skips its leading blanks and runs directives.
void LexBeginLine(bool noDirectives);

// Blanks and comments before a token (line feeds run the directive
// processor); used by LexNext and between concatenated string literals.
void LexSkipBlanksAndComments();

// Token scanner core: shared state, line starts, blanks and comments, the
// token dispatch of LexNext, and the stack of interrupting texts.
#include "compiler/language/lexer.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer_internal.h"
#include "compiler/language/preprocessor.h"

LexerState g_lexer;

// Formats the message, leaves scanPos at `position` and raises it.
void LexFailAt(const char *position, const char *format, ...) {
  char message[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(message, sizeof message, format, args);
  va_end(args);
  g_lexer.scanPos = position;
  ParseError(kErrorSyntax, "%s", message);
}

// Copies a token spelling into tokenText, cut to the buffer's capacity.
void LexSetTokenText(const char *text, size_t length) {
  if (length > kTokenTextSize - 1) length = kTokenTextSize - 1;
  memcpy(g_lexer.tokenText, text, length);
  g_lexer.tokenText[length] = 0;
  g_lexer.tokenLength = static_cast<int>(length);
}

// No file, line 0, file scope.
void ResetLexerPlace() {
  g_lexer.fileName = nullptr;
  // Definitions made before the first file (the system definitions) have
  // no file, not the last file of the previous run.
  g_lexer.fileNameOffset = 0;
  g_lexer.line = 0;
  // Each file keeps its caller's brace depth; a run starts at file scope.
  g_lexer.braceDepth = 0;
}

// Resets the position state to the start of a new file's text.
void LexStartFile(const char *text, const char *fileName, const char *path) {
  g_lexer.fileName = fileName;
  g_lexer.filePath = path;
  g_lexer.scanPos = text;
  g_lexer.lineStart = text;
  g_lexer.lineNumber = 0;
  g_lexer.sourceStack = nullptr;
  g_lexer.tokenLine = 0;
  g_lexer.previousTokenLine = 0;
  g_lexer.tokenKind = TokenEof;
  g_lexer.tokenText[0] = 0;
  g_lexer.tokenLength = 0;
}

// Points the scanner at an empty text.
void LexForgetText() {
  static const char kEmpty[] = "";
  g_lexer.scanPos = kEmpty;
  g_lexer.lineStart = kEmpty;
  g_lexer.sourceStack = nullptr;
}

// Counts a new line at scanPos, skips its indentation and, unless told
// not to, lets the directive processor look at it.
void LexBeginLine(bool noDirectives) {
  const char *p = g_lexer.scanPos;
  g_lexer.lineNumber++;
  g_lexer.lineStart = p;
  if (!p) return;
  while (*p == ' ' || *p == '\t') ++p;
  g_lexer.scanPos = p;
  if (!noDirectives) ProcessDirectiveLine();
}

// Skips a block comment whose "/*" is at `p`; returns the position after
// the closing "*/". Lines inside are counted without directives.
static const char *SkipBlockComment(const char *p) {
  p += 2;
  for (;;) {
    char c = *p;
    if (c == '*' && p[1] == '/') return p + 2;
    if (c == 0) LexFailAt(p, "EOF inside comment\n");
    ++p;
    if (c == '\n') {
      g_lexer.lineNumber++;
      g_lexer.lineStart = p;
    }
  }
}

// Skips blanks, comments and line breaks (running the directive processor
// at each new line) up to the next token character or the end of the text.
void LexSkipBlanksAndComments() {
  const char *p = g_lexer.scanPos;
  if (!p) return;
  for (;;) {
    char c = *p;
    if (LexCharIs(c, kCharBlank)) {
      ++p;
    } else if (c == '\n') {
      g_lexer.scanPos = p + 1;
      LexBeginLine(false);
      p = g_lexer.scanPos;
      if (!p) return;
    } else if (c == '/' && p[1] == '/') {
      p += 2;
      while (*p && *p != '\n') ++p;
    } else if (c == '/' && p[1] == '*') {
      p = SkipBlockComment(p);
    } else {
      break;
    }
  }
  g_lexer.scanPos = p;
}

// Suspends the current text and continues scanning in `text`.
void LexPushText(const char *text, bool copyIt, MacroDef *macro) {
  SourceFrame *frame =
      static_cast<SourceFrame *>(HunkAlloc(sizeof(SourceFrame)));
  frame->resumePos = g_lexer.scanPos;
  frame->resumeLineStart = g_lexer.lineStart;
  frame->resumeLine = g_lexer.lineNumber;
  frame->macro = macro;
  frame->next = g_lexer.sourceStack;
  g_lexer.sourceStack = frame;
  if (macro) MarkMacroInUse(macro, true);
  g_lexer.scanPos = copyIt ? HunkStrdup(text) : text;
}

// Drops the innermost frame and resumes the text it interrupted.
void LexPopText() {
  SourceFrame *frame = g_lexer.sourceStack;
  if (!frame) return;
  if (frame->macro) MarkMacroInUse(frame->macro, false);
  g_lexer.scanPos = frame->resumePos;
  g_lexer.lineStart = frame->resumeLineStart;
  g_lexer.lineNumber = frame->resumeLine;
  g_lexer.sourceStack = frame->next;
}

// Handles "#" at scanPos: the punctuation "#" before a quote, "-" or a
// digit, otherwise an explicit macro use. Returns true when a token was
// set, false when scanning must restart in the macro's expansion.
static bool ScanHash() {
  const char *p = g_lexer.scanPos;
  char next = p[1];
  if (next == '"' || next == '-' || LexCharIs(next, kCharDigit)) {
    LexScanPunctuation();
    return true;
  }
  g_lexer.scanPos = p + 1;
  if (ExpandMacroAtScanPos()) return false;
  const char *name = p + 1;
  const char *end = name;
  while (LexCharIs(*end, kCharNameStart | kCharDigit)) ++end;
  if (end == name)
    LexFailAt(end, "Explicit precompiler usage when not defined %s",
              "unknown");
  int length = end - name > 255 ? 255 : static_cast<int>(end - name);
  LexFailAt(end, "Explicit precompiler usage when not defined %.*s", length,
            name);
}

// True when the current token can end an operand (a name, a number or a
// closing bracket), so that a "%" after it may be an operator.
static bool TokenEndsOperand() {
  if (g_lexer.tokenKind == TokenName || g_lexer.tokenKind == TokenImmediate)
    return true;
  return g_lexer.tokenKind == TokenPunct &&
         (!std::strcmp(g_lexer.tokenText, ")") ||
          !std::strcmp(g_lexer.tokenText, "]"));
}

// Scans one token at scanPos into the state; the dispatch on the first
// character. Returns false when scanning must start over (an expansion
// was pushed or an unknown character skipped).
static bool ScanToken() {
  const char *p = g_lexer.scanPos;
  unsigned char c = static_cast<unsigned char>(*p);
  if (c == '"' || (c == 'R' && p[1] == '"')) {
    LexScanString();
  } else if (c == '\'') {
    LexScanCharacterOrVector();
  } else if (LexCharIs(c, kCharDigit) ||
             ((c == '.' || c == '-') && LexCharIs(p[1], kCharDigit))) {
    LexScanNumber();
  } else if (LexCharIs(c, kCharNameStart)) {
    if (!LexScanNameOrMacro(!FlagOn(FlagHashonly))) return false;
  } else if (c == '%' && LexCharIs(p[1], kCharDigit)) {
    LexScanPercentInteger(g_lexer.percentAfterOperand);
  } else if (c == '#') {
    return ScanHash();
  } else if (c == '$') {
    FrameMacroResult handled = HandleFrameMacroAtScanPos();
    if (handled == FrameMacroToken) return true;
    if (handled == FrameMacroConsumed) return false;
    g_lexer.scanPos = p + 1;
    ReportWarning(kErrorSyntax, "Unknown punctuation: '\\x%x'", c);
    return false;
  } else if (!LexScanPunctuation()) {
    g_lexer.scanPos = p + 1;
    ReportWarning(kErrorSyntax, "Unknown punctuation: '\\x%x'", c);
    return false;
  }
  return true;
}

// Scans the next token into g_lexer.
void LexNext() {
  LexWarnDeferredPercent();
  g_lexer.percentAfterOperand = TokenEndsOperand();
  g_lexer.tokenText[0] = 0;
  g_lexer.tokenLength = 0;
  for (;;) {
    if (!g_lexer.scanPos || !*g_lexer.scanPos) {
      if (g_lexer.sourceStack) {
        LexPopText();
        continue;
      }
      g_lexer.scanPos = nullptr;
      g_lexer.previousTokenLine = g_lexer.tokenLine;
      g_lexer.tokenLine = g_lexer.lineNumber;
      g_lexer.tokenKind = TokenEof;
      return;
    }
    LexSkipBlanksAndComments();
    if (!g_lexer.scanPos || !*g_lexer.scanPos) continue;
    int line = g_lexer.lineNumber;
    if (ScanToken()) {
      if (g_lexer.tokenKind != TokenImmediate || g_lexer.tokenText[0] != '%')
        g_lexer.percentAfterOperand = false;
      g_lexer.previousTokenLine = g_lexer.tokenLine;
      g_lexer.tokenLine = line;
      return;
    }
  }
}

// Names: runs of letters, digits, "_" and valid UTF-8 characters.
#include <cstring>

#include "compiler/language/hash.h"
#include "compiler/language/lexer.h"
#include "compiler/language/lexer_internal.h"
#include "compiler/language/preprocessor.h"
#include "compiler/language/utf8.h"

// Reports an invalid UTF-8 sequence whose lead byte is at `bad`: names the
// word after the next valid position, or the end of the line.
[[noreturn]] static void ReportBadUtf8(const char *bad) {
  unsigned lead = static_cast<unsigned char>(*bad);
  const char *p = bad + 1;
  uint32_t codepoint;
  while (*p && DecodeUtf8Char(p, &codepoint) == 0) ++p;
  const char *resume = p;
  while (LexCharIs(*p, kCharBlank)) ++p;
  if (*p == '\n' || *p == 0)
    LexFailAt(resume,
              "Invalid UTF-8 code sequence at end of line. Lead byte was %#2x",
              lead);
  const char *word = p;
  while (*p && *p != '\n' && !LexCharIs(*p, kCharBlank)) ++p;
  int length = p - word > 255 ? 255 : static_cast<int>(p - word);
  LexFailAt(resume, "Invalid UTF-8 code sequence before %.*s. Lead byte was %#2x",
            length, word, lead);
}

// Scans a name at scanPos (its first byte is a letter, "_" or 0x80-0xFF).
void LexScanName() {
  const char *start = g_lexer.scanPos;
  const char *p = start;
  for (;;) {
    char c = *p;
    if (static_cast<unsigned char>(c) < 0x80) {
      if (!LexCharIs(c, kCharNameStart | kCharDigit)) break;
      ++p;
      continue;
    }
    uint32_t codepoint;
    int length = DecodeUtf8Char(p, &codepoint);
    if (length == 0) ReportBadUtf8(p);
    p += length;
  }
  size_t length = static_cast<size_t>(p - start);
  if (length > kTokenTextSize - 1) LexFailAt(p, "name too long");
  g_lexer.scanPos = p;
  LexSetTokenText(start, length);
  g_lexer.tokenKey = HashKeyValueOfBytes(start, length);
  g_lexer.tokenKind = TokenName;
}

// The ASCII bytes of names: letters, digits and "_".
struct AsciiNameBytes {
  bool is[256];
  constexpr AsciiNameBytes() : is() {
    for (int c = 0; c < 0x80; ++c)
      is[c] = LexClassOf(c) & (kCharNameStart | kCharDigit);
  }
};
inline constexpr AsciiNameBytes kAsciiNameBytes{};

// Scans a name at scanPos after the macro test. A name of ASCII bytes (the
// common case) is read once for the test, the token and its key value; one
// with other bytes takes the test and LexScanName, which checks its UTF-8.
bool LexScanNameOrMacro(bool macros) {
  const char *start = g_lexer.scanPos;
  const char *p = start;
  uint32_t key = 0;
  for (char c = *p; kAsciiNameBytes.is[static_cast<unsigned char>(c)]; c = *++p)
    key = HashKeyStep(key, c);
  if (static_cast<unsigned char>(*p) >= 0x80) {
    if (macros && ExpandMacroAtScanPos()) return false;
    LexScanName();
    return true;
  }
  if (macros && WordMayBeMacro(start, p) && ExpandMacroAtScanPos())
    return false;
  size_t length = static_cast<size_t>(p - start);
  if (length > kTokenTextSize - 1) LexFailAt(p, "name too long");
  g_lexer.scanPos = p;
  LexSetTokenText(start, length);
  g_lexer.tokenKey = key;
  g_lexer.tokenKind = TokenName;
  return true;
}

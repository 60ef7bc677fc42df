// Helpers shared by the scanner's topic files (not for other subsystems).
#pragma once

#include "compiler/language/lexer.h"

// Character classes of the scanner, one table lookup each.
enum : unsigned char {
  kCharBlank = 1,     // space, carriage return, tab, vertical tab
  kCharNameStart = 2, // letter, "_", bytes 0x80-0xFF
  kCharDigit = 4,     // 0-9
  kCharHex = 8,       // 0-9, a-f, A-F
};

// The class bits of one byte value.
constexpr unsigned char LexClassOf(int c) {
  unsigned char bits = 0;
  if (c == ' ' || c == '\r' || c == '\t' || c == '\v') bits |= kCharBlank;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
      c >= 0x80)
    bits |= kCharNameStart;
  if (c >= '0' && c <= '9') bits |= kCharDigit | kCharHex;
  if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) bits |= kCharHex;
  return bits;
}

// The class bits of all 256 byte values, built at compile time.
struct LexCharClassTable {
  unsigned char bits[256];
  constexpr LexCharClassTable() : bits() {
    for (int c = 0; c < 256; ++c) bits[c] = LexClassOf(c);
  }
};
inline constexpr LexCharClassTable kLexCharClass{};

// True when `c` has any of the class bits in `mask`.
inline bool LexCharIs(char c, unsigned char mask) {
  return (kLexCharClass.bits[static_cast<unsigned char>(c)] & mask) != 0;
}

// Value of a hexadecimal digit (the caller has checked it is one).
inline unsigned LexHexValue(char c) {
  if (c <= '9') return static_cast<unsigned>(c - '0');
  return static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

// Leaves scanPos at `position` (so recovery goes on after the bad input)
// and raises a parse error with the formatted message.
[[noreturn]] void LexFailAt(const char *position, const char *format, ...)
    __attribute__((format(printf, 2, 3)));

// Copies `length` bytes from `text` into tokenText (cut to its capacity).
void LexSetTokenText(const char *text, size_t length);

// The individual token scanners; each starts at scanPos and leaves scanPos
// after the token, with the token's fields set.
void LexScanName();
// A name at scanPos, unless a macro of that word expands first (returns
// false then, with the expansion pushed). `macros` false: no macro test.
bool LexScanNameOrMacro(bool macros);
void LexScanNumber();
void LexScanPercentInteger(bool deferWarning);
void LexScanCharacterOrVector();
void LexScanString();
// Returns false (scanPos unchanged) when no punctuation entry matches.
bool LexScanPunctuation();

// Sets the current token to a float, integer or vector immediate.
void LexSetFloatImmediate(float value);
void LexSetIntegerImmediate(int32_t value);
void LexSetVectorImmediate(float x, float y, float z);

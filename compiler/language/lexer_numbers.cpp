// Numbers, old-style percent integers, character constants and vectors.
#include <cstdint>
#include <cstring>

#include "compiler/driver/option_tables.h"
#include "compiler/language/compile_ops.h"
#include "compiler/language/decimal_float.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/lexer_internal.h"
#include "compiler/language/types.h"

// Makes the current token a float immediate.
void LexSetFloatImmediate(float value) {
  g_lexer.tokenKind = TokenImmediate;
  g_lexer.immediateKind = ImmediateFloat;
  g_lexer.immediateType = type_float;
  g_lexer.immediateValue = ImmediateValue{};
  g_lexer.immediateValue.floatValue = value;
  if (g_compileOps.noteNumberScanned) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    g_compileOps.noteNumberScanned(bits);
  }
}

// Makes the current token an integer immediate.
void LexSetIntegerImmediate(int32_t value) {
  g_lexer.tokenKind = TokenImmediate;
  g_lexer.immediateKind = ImmediateInteger;
  g_lexer.immediateType = type_integer;
  g_lexer.immediateValue = ImmediateValue{};
  g_lexer.immediateValue.intValue = value;
  if (g_compileOps.noteNumberScanned)
    g_compileOps.noteNumberScanned(static_cast<uint32_t>(value));
}

// Makes the current token a vector immediate.
void LexSetVectorImmediate(float x, float y, float z) {
  g_lexer.tokenKind = TokenImmediate;
  g_lexer.immediateKind = ImmediateVector;
  g_lexer.immediateType = type_vector;
  g_lexer.immediateValue.vector[0] = x;
  g_lexer.immediateValue.vector[1] = y;
  g_lexer.immediateValue.vector[2] = z;
}

// Reads decimal digits at `p` into `*value` (ten times it plus each digit,
// wrapping); returns their end.
static const char *ReadDigits(const char *p, uint64_t *value) {
  uint64_t digits = *value;
  while (LexCharIs(*p, kCharDigit))
    digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
  *value = digits;
  return p;
}

// The float of the decimal number [start, end) (a "-" at `start` makes it
// negative) whose digits begin at `digits`, with a point at `point` unless
// that is `end`; `value` is the digits' value, exact when there are from 1
// to kMaxExactDigits of them.
static float FloatOfDecimal(const char *start, const char *digits,
                            const char *point, const char *end,
                            uint64_t value) {
  bool hasPoint = point < end;
  long digitCount = end - digits - hasPoint;
  int fractionDigits = hasPoint ? static_cast<int>(end - point - 1) : 0;
  double exact;
  if (digitCount > 0 && digitCount <= kMaxExactDigits &&
      ExactDecimalToDouble(value, fractionDigits, &exact))
    return NarrowToFloat(*start == '-' ? -exact : exact);
  return DecimalToFloatByStrtod(start, end);
}

// The float of an integer-form number; "-0" keeps its sign.
static float FloatOfDigits(int32_t signedValue, bool negative) {
  if (negative && signedValue == 0) return -0.0f;
  return static_cast<float>(signedValue);
}

// Scans a number at scanPos: optional "-", decimal or "0x" digits, an
// optional fraction (not before ".."), and an "f" or "i" suffix. The
// digits' value wraps as the 32-bit integer does and, up to 19 decimal
// digits, is exact for the float conversion.
void LexScanNumber() {
  const char *start = g_lexer.scanPos;
  const char *p = start;
  uint32_t sign = 1;
  if (*p == '-') {
    sign = static_cast<uint32_t>(-1);
    ++p;
  }
  uint64_t value = 0;
  bool hex = p[0] == '0' && p[1] == 'x';
  const char *digits = p;
  if (hex) {
    p += 2;
    while (LexCharIs(*p, kCharHex)) value = value * 16 + LexHexValue(*p++);
  } else {
    p = ReadDigits(p, &value);
  }
  if (*p == '.' && p[1] != '.') {
    const char *point = p;
    p = ReadDigits(p + 1, &value);
    float number = hex ? DecimalToFloatByStrtod(start, p)
                       : FloatOfDecimal(start, digits, point, p, value);
    if (*p == 'f') ++p;
    LexSetFloatImmediate(number);
  } else {
    int32_t signedValue =
        static_cast<int32_t>(static_cast<uint32_t>(value) * sign);
    if (*p == 'f') {
      ++p;
      LexSetFloatImmediate(FloatOfDigits(signedValue, sign != 1));
    } else if (*p == 'i') {
      ++p;
      LexSetIntegerImmediate(signedValue);
    } else if (FlagOn(FlagAssumeint)) {
      LexSetIntegerImmediate(signedValue);
    } else {
      LexSetFloatImmediate(FloatOfDigits(signedValue, sign != 1));
      // One shared numeric type keeps the integer bits.
      if (type_float && type_float == type_integer)
        g_lexer.immediateValue.intValue = signedValue;
    }
  }
  g_lexer.scanPos = p;
  LexSetTokenText(start, static_cast<size_t>(p - start));
}

// The warning on the old "%" integer notation.
static void WarnPercentInteger() {
  ReportWarning(kWarnGeneral,
                "%% prefixes to denote integers are deprecated. Please "
                "use a postfix of 'i'");
}

// Warns that the current "%" integer uses the deprecated notation, when
// the scanner left that to the parser.
void LexWarnDeferredPercent() {
  if (!g_lexer.percentAfterOperand) return;
  g_lexer.percentAfterOperand = false;
  if (g_lexer.tokenKind == TokenImmediate && g_lexer.tokenText[0] == '%')
    WarnPercentInteger();
}

// Scans the old "%" integer notation at scanPos (a digit follows the "%");
// the warning waits for the parser when `deferWarning` is set.
void LexScanPercentInteger(bool deferWarning) {
  if (!deferWarning) WarnPercentInteger();
  const char *start = g_lexer.scanPos;
  const char *p = start + 1;
  uint32_t value = 0;
  if (p[0] == '0' && p[1] == 'x') {
    p += 2;
    while (LexCharIs(*p, kCharHex)) value = value * 16 + LexHexValue(*p++);
  } else {
    while (LexCharIs(*p, kCharDigit))
      value = value * 10 + static_cast<uint32_t>(*p++ - '0');
  }
  while (LexCharIs(*p, kCharDigit) || (*p >= 'a' && *p <= 'f') ||
         (*p == '.' && p[1] != '.'))
    ++p;
  g_lexer.scanPos = p;
  LexSetTokenText(start, static_cast<size_t>(p - start));
  LexSetIntegerImmediate(static_cast<int32_t>(value));
}

// The byte an escape in a character constant stands for, or -1.
static int CharacterEscape(char c) {
  switch (c) {
    case '"': return '"';
    case '\'': return '\'';
    case '\\': return '\\';
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    default: return -1;
  }
}

// Reads one vector component at `p` (any first character, then digits and
// single dots, then an optional "f"); returns its end. A plain decimal
// ("-" and digits with at most one point) converts as it is read.
static const char *ReadVectorComponent(const char *p, float *value) {
  const char *begin = p;
  if (*p == 0) LexFailAt(p, "Bad vector");
  if (*p == '-') ++p;
  const char *digits = p;
  uint64_t digitsValue = 0;
  p = ReadDigits(p, &digitsValue);
  const char *point = p;
  if (*p == '.' && p[1] != '.') p = ReadDigits(p + 1, &digitsValue);
  const char *plainEnd = p;
  if (p == begin) ++p;
  while (LexCharIs(*p, kCharDigit) || (*p == '.' && p[1] != '.')) ++p;
  *value = p == plainEnd ? FloatOfDecimal(begin, digits, point, p, digitsValue)
                         : DecimalToFloat(begin, p);
  if (*p == 'f') ++p;
  return p;
}

// Scans a vector constant; scanPos is just after the opening quote. One
// skip of blanks and comments lies between each two components.
static void ScanVector(const char *start) {
  SourceFrame *stack = g_lexer.sourceStack;
  float components[3] = {0, 0, 0};
  LexSkipBlanksAndComments();
  for (int i = 0; i < 3; ++i) {
    const char *p = g_lexer.scanPos;
    if (!p) LexFailAt(p, "Bad vector");
    g_lexer.scanPos = ReadVectorComponent(p, &components[i]);
    LexSkipBlanksAndComments();
    p = g_lexer.scanPos;
    if (!p) LexFailAt(p, "Bad vector");
    if (i == 1 && *p == '\'') {
      ReportWarning(kWarnTwoComponentVector, "2d vector");
      g_lexer.scanPos = p + 1;
      break;
    }
    if (i == 2) {
      if (*p != '\'') LexFailAt(p, "Bad vector");
      g_lexer.scanPos = p + 1;
    }
  }
  // The spelling, when the constant lies in one text.
  bool oneText = stack == g_lexer.sourceStack && g_lexer.scanPos > start;
  LexSetTokenText(start,
                  oneText ? static_cast<size_t>(g_lexer.scanPos - start) : 0);
  LexSetVectorImmediate(components[0], components[1], components[2]);
}

// Scans a character constant or a vector at scanPos (a single quote).
void LexScanCharacterOrVector() {
  const char *start = g_lexer.scanPos;
  const char *p = start + 1;
  if (p[0] == '\\') {
    int value = CharacterEscape(p[1]);
    if (value < 0 || p[2] != '\'')
      LexFailAt(!p[1] ? p + 1 : p[2] == '\'' ? p + 3 : p + 2,
                "Bad character constant");
    g_lexer.scanPos = p + 3;
    LexSetTokenText(start, 4);
    LexSetFloatImmediate(static_cast<float>(value));
    return;
  }
  if (p[0] != 0 && p[1] == '\'') {
    if (p[0] == '\n') {
      g_lexer.lineNumber++;
      g_lexer.lineStart = p + 1;
    }
    g_lexer.scanPos = p + 2;
    LexSetTokenText(start, 3);
    LexSetFloatImmediate(static_cast<float>(static_cast<signed char>(p[0])));
    return;
  }
  g_lexer.scanPos = p;
  ScanVector(start);
}

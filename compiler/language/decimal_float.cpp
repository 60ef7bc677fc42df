// Decimal literals to floats (see decimal_float.h).
#include "compiler/language/decimal_float.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

// strtod in the "C" locale, so that the point is the decimal point even when
// the process runs in the user's locale (the windowed front end does).
static double StrtodInCLocale(const char *text) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
  if (!cLocale) return strtod(text, nullptr);
  return strtod_l(text, nullptr, cLocale);
}

// Copies the text up to any "x" into a terminated buffer for strtod.
float DecimalToFloatByStrtod(const char *begin, const char *end) {
  const char *stop = begin;
  while (stop < end && *stop != 'x' && *stop != 'X') ++stop;
  size_t length = static_cast<size_t>(stop - begin);
  char small[128];
  if (length < sizeof small) {
    memcpy(small, begin, length);
    small[length] = 0;
    return NarrowToFloat(StrtodInCLocale(small));
  }
  std::string large(begin, length);
  return NarrowToFloat(StrtodInCLocale(large.c_str()));
}

// True for the bytes "0" to "9".
static bool IsDecimalDigit(char c) {
  return static_cast<unsigned char>(c - '0') < 10;
}

// Reads the sign, digits and point itself; anything else in the text, too
// many digits or a value past the exact range goes to strtod.
float DecimalToFloat(const char *begin, const char *end) {
  const char *p = begin;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  uint64_t digits = 0;
  const char *integer = p;
  while (p < end && IsDecimalDigit(*p))
    digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
  long integerDigits = p - integer;
  long fractionDigits = 0;
  if (p < end && *p == '.') {
    const char *fraction = ++p;
    while (p < end && IsDecimalDigit(*p))
      digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
    fractionDigits = p - fraction;
  }
  long digitCount = integerDigits + fractionDigits;
  double value;
  if (p == end && digitCount > 0 && digitCount <= kMaxExactDigits &&
      ExactDecimalToDouble(digits, static_cast<int>(fractionDigits), &value))
    return NarrowToFloat(negative ? -value : value);
  return DecimalToFloatByStrtod(begin, end);
}

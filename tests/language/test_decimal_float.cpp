// Decimal literals convert to the very float strtod gives, through the
// conversion itself, number tokens and vector components.
#include <bit>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "compiler/language/decimal_float.h"
#include "tests/language/lexer_test_support.h"

namespace {

// The reference: strtod's double narrowed the compiler's way.
uint32_t ReferenceBits(const std::string &text) {
  return std::bit_cast<uint32_t>(
      DecimalToFloatByStrtod(text.data(), text.data() + text.size()));
}

uint32_t ConvertedBits(const std::string &text) {
  return std::bit_cast<uint32_t>(
      DecimalToFloat(text.data(), text.data() + text.size()));
}

// True when the scanner reads `text` as one number token with a point:
// a decimal (the point once), or hexadecimal digits before a point.
bool IsNumberToken(const std::string &text) {
  size_t point = text.find('.');
  if (point == std::string::npos || point != text.rfind('.')) return false;
  size_t first = text[0] == '-' ? 1 : 0;
  if (text.compare(first, 2, "0x") == 0) return true;
  auto isDigit = [&](size_t i) {
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
  };
  if (!isDigit(first) && (first == 1 || text[0] != '.' || !isDigit(1)))
    return false;
  return text.find_first_not_of("0123456789.", first) == std::string::npos;
}

// True when a vector reads `text` as one component: any first byte, then
// digits and points.
bool IsVectorComponent(const std::string &text) {
  return text.find_first_not_of("0123456789.", 1) == std::string::npos;
}

struct Literal {
  const char *text;
  uint32_t bits;  // the float's bits, as strtod and narrowing give them
};

// Round-to-even ties, the 0.1 family, digit counts around the exact
// limits, leading and trailing zeros, the ends of the float range, and
// the odd spellings a vector component may have.
const Literal kLiterals[] = {
    {"0.1", 0x3dcccccd},
    {"0.2", 0x3e4ccccd},
    {"0.3", 0x3e99999a},
    {"4.05", 0x4081999a},
    {"10.11", 0x4121c28f},
    {"-5.5", 0xc0b00000},
    {"123456789012.345678", 0x51e5f4c9},
    {"16777217.0", 0x4b800000},   // 2^24 + 1: the tie goes to even, down
    {"16777219.0", 0x4b800002},   // 2^24 + 3: the tie goes to even, up
    {"16777217.000001", 0x4b800001},
    {"9007199254740991.9", 0x5a000000},
    {"9007199254740992.0", 0x5a000000},  // 2^53, the last exact digits
    {"9007199254740993.0", 0x5a000000},  // 2^53 + 1
    {"999999999999999999.9", 0x5d5e0b6b},  // 19 digits past 2^53
    {"0.9999999999999999999", 0x3f800000},  // 20 digits
    {"18446744073709551617.0", 0x5f800000},  // 2^64 + 1
    {"4294967297.0", 0x4f800000},  // beyond the 32-bit integers
    // Around the float tie 1 + 2^-24: the double nearest each of the last
    // two is the tie itself, which the narrowing rounds to even.
    {"1.00000005960464477539062", 0x3f800000},
    {"1.000000059604644775390625", 0x3f800000},
    {"1.000000059604644775390626", 0x3f800000},
    {"1.0000000596046448", 0x3f800000},
    {"3.14159265358979323846264338327950288", 0x40490fdb},
    {"0000000000000000000000001.5", 0x3fc00000},
    {"0.000000000000000001", 0x219392ef},  // 19 digits, one of them not 0
    {"0.0000000000000000000001", 0x1af1c901},  // 22 fraction digits
    {"0.00000000000000000000001", 0x19416d9a},  // 23 fraction digits
    {"1.50000000000000000000000", 0x3fc00000},
    {"0.000000000000000000000000000000000000011754943", 0x00800000},
    {"0.0000000000000000000000000000000000000117549421", 0x007fffff},
    {"0.0000000000000000000000000000000000000000000014", 0x00000001},
    {"0.0000000000000000000000000000000000000000000007", 0x00000000},
    {"340282346638528859811704183484516925440.0", 0x7f7fffff},  // FLT_MAX
    {"340282350000000000000000000000000000000.0", 0x7f800000},  // above it
    {"-340282350000000000000000000000000000000.0", 0xff800000},
    {"-0.0", 0x80000000},
    {"-0.", 0x80000000},
    {"0.", 0x00000000},
    {".5", 0x3f000000},
    {"-.5", 0xbf000000},
    {"+1.5", 0x3fc00000},
    {"-0", 0x80000000},
    {"16777217", 0x4b800000},
    {"1.2.3", 0x3f99999a},  // strtod stops at the second point
    {".", 0x00000000},
    {"-.", 0x00000000},  // no digits: strtod converts nothing
    {"-", 0x00000000},
    {"a12", 0x00000000},
    {"1e5", 0x47c35000},  // only the strtod path reads exponents
    {"0x1.8", 0x00000000},  // conversion stops at the "x"
    {"-0x1.8", 0x80000000},
};

// Each literal converts to its recorded float, the same as strtod's, by
// itself, as a number token and as a vector component.
TEST_F(LexerTest, DecimalLiteralsMatchStrtod) {
  for (const Literal &literal : kLiterals) {
    std::string text = literal.text;
    SCOPED_TRACE(text);
    EXPECT_EQ(ReferenceBits(text), literal.bits);
    EXPECT_EQ(ConvertedBits(text), literal.bits);
    if (IsNumberToken(text)) {
      Start(text);
      ASSERT_EQ(g_lexer.immediateKind, ImmediateFloat);
      EXPECT_EQ(std::bit_cast<uint32_t>(g_lexer.immediateValue.floatValue),
                literal.bits);
    }
    if (IsVectorComponent(text)) {
      Start("'1 " + text + " 2'");
      ASSERT_EQ(g_lexer.immediateKind, ImmediateVector);
      EXPECT_EQ(std::bit_cast<uint32_t>(g_lexer.immediateValue.vector[1]),
                literal.bits);
    }
  }
}

// A decimal of 1 to 26 digits with the point anywhere or absent, a sign
// now and then and leading zeros sometimes; drawn from the engine's raw
// output so that the sequence is the same everywhere.
std::string RandomDecimal(std::mt19937_64 &random) {
  uint64_t bits = random();
  int count = 1 + static_cast<int>(bits % 26);
  int point = static_cast<int>((bits >> 8) % (count + 2)) - 1;  // -1: none
  std::string text;
  if ((bits >> 16) % 4 == 0) text += '-';
  int zeros = (bits >> 20) % 5 == 0 ? static_cast<int>((bits >> 24) % 6) : 0;
  for (int i = 0; i < count; ++i) {
    if (i == point) text += '.';
    uint64_t digit = random() % 10;
    text += static_cast<char>('0' + (i < zeros ? 0 : digit));
  }
  if (point == count) text += '.';
  return text;
}

// The double ExactDecimalToDouble gives for `text` when it takes it, or
// false: for the comparison with strtod at full precision.
bool ExactDouble(const std::string &text, double *value) {
  uint64_t digits = 0;
  int count = 0, fraction = 0;
  bool afterPoint = false;
  for (char c : text) {
    if (c == '.') {
      afterPoint = true;
    } else if (c != '-') {
      digits = digits * 10 + static_cast<uint64_t>(c - '0');
      ++count;
      fraction += afterPoint;
    }
  }
  if (count > kMaxExactDigits) return false;
  if (!ExactDecimalToDouble(digits, fraction, value)) return false;
  if (text[0] == '-') *value = -*value;
  return true;
}

// 200 001 generated decimals: the exact path's double is strtod's bit for
// bit wherever it applies, and every float is the reference float, also
// when the scanner reads the decimals as numbers and as vectors.
TEST_F(LexerTest, GeneratedDecimalsMatchStrtod) {
  std::mt19937_64 random(20261231);
  std::vector<std::string> literals;
  std::vector<uint32_t> references;
  std::vector<size_t> numberLiterals;
  std::string numbers, vectors;
  int exactCount = 0;
  for (size_t i = 0; i < 200001; ++i) {
    std::string text = RandomDecimal(random);
    double exact;
    if (ExactDouble(text, &exact)) {
      ++exactCount;
      ASSERT_EQ(std::bit_cast<uint64_t>(exact),
                std::bit_cast<uint64_t>(strtod(text.c_str(), nullptr)))
          << text;
    }
    uint32_t reference = ReferenceBits(text);
    ASSERT_EQ(ConvertedBits(text), reference) << text;
    if (IsNumberToken(text)) {
      numbers += text + "\n";
      numberLiterals.push_back(i);
    }
    vectors += (i % 3 == 0 ? "'" : " ") + text + (i % 3 == 2 ? "'\n" : "");
    literals.push_back(std::move(text));
    references.push_back(reference);
  }
  EXPECT_GT(exactCount, 50000);  // the sweep reaches the exact path
  EXPECT_GT(numberLiterals.size(), 100000u);
  size_t next = 0;
  for (Start(numbers); g_lexer.tokenKind != TokenEof; LexNext(), ++next) {
    ASSERT_LT(next, numberLiterals.size());
    size_t literal = numberLiterals[next];
    ASSERT_EQ(g_lexer.immediateKind, ImmediateFloat) << literals[literal];
    ASSERT_EQ(std::bit_cast<uint32_t>(g_lexer.immediateValue.floatValue),
              references[literal])
        << literals[literal];
  }
  EXPECT_EQ(next, numberLiterals.size());
  next = 0;
  for (Start(vectors); g_lexer.tokenKind != TokenEof; LexNext()) {
    ASSERT_EQ(g_lexer.immediateKind, ImmediateVector) << next;
    ASSERT_LE(next + 3, literals.size());
    for (int c = 0; c < 3; ++c, ++next)
      ASSERT_EQ(std::bit_cast<uint32_t>(g_lexer.immediateValue.vector[c]),
                references[next])
          << literals[next];
  }
  EXPECT_EQ(next, literals.size());
  EXPECT_EQ(Printed(), "");
}

// A point stays the decimal point when the process runs in a locale with a
// decimal comma, as the windowed front end may, on either path.
TEST_F(LexerTest, DecimalLiteralsIgnoreTheLocale) {
  std::string saved = setlocale(LC_NUMERIC, nullptr);
  const char *commaLocale = nullptr;
  for (const char *name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8",
                           "fr_FR.utf8", "de_DE", "fr_FR"}) {
    if (setlocale(LC_NUMERIC, name) && *localeconv()->decimal_point == ',') {
      commaLocale = name;
      break;
    }
  }
  if (!commaLocale) {
    setlocale(LC_NUMERIC, saved.c_str());
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  uint32_t exact = ConvertedBits("4.05");
  uint32_t long_ = ConvertedBits("3.14159265358979323846264338327950288");
  Start("'1.25 0 0'");
  float vector = g_lexer.immediateValue.vector[0];
  setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(exact, 0x4081999au);
  EXPECT_EQ(long_, 0x40490fdbu);
  EXPECT_EQ(vector, 1.25f);
}

}  // namespace

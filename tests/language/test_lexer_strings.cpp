// String constants: escapes, the high-bit mask, raw strings, joining of
// adjacent literals, "|" under reacc, and the length limit.
#include <string>
#include <vector>

#include "tests/language/lexer_test_support.h"

namespace {

using Tokens = std::vector<std::string>;

// Non-printing bytes and the backslash appear in content as \xHH text, so an expected zero byte is
// written as \x00 and a plain terminated string can hold every case.
struct StringCase {
  const char *source;
  const char *content;  // described as DescribeToken does, without "s "
};

// Digit escapes map to 0x12 plus the digit, so \5 gives 0x17, while \{65} takes a decimal code and
// \x takes two hex digits, which leaves the 1 of \xFf1 as plain text. \b and \s toggle the mask:
// in \bab\bc the letters a and b become 0xe1 and 0xe2, and c after the second \b is plain again.
// With the mask on, \. turns 0x1c into 0x9c, but \n stays 0x0a.
const StringCase kStringCases[] = {
    {"\"\"", ""},
    {"\"a\" \"b\"", "ab"},
    {"\"a\"\n// between\n\"b\"", "ab"},
    {"\"a\" /* x\n */ R\"(b)\"", "ab"},
    {"\"\\n\\r\\t\\a\\v\\f\"", "\\x0a\\x0d\\x09\\x07\\x0b\\x0c"},
    {"\"\\\"\\'\\\\\"", "\"'\\x5c"},
    {"\"\\[\\]\\<\\-\\>\\.\"", "\\x10\\x11\\x1d\\x1e\\x1f\\x1c"},
    {"\"\\0\\5\\9\"", "\\x12\\x17\\x1b"},
    {"\"\\{65}\\{0}\\{255}\"", "A\\x00\\xff"},
    {"\"\\x41\\x7a\\xFf1\"", "Az\\xff1"},
    // the high-bit flip applies to plain characters and "\.", not to the
    // other escapes
    {"\"\\bab\\bc\"", "\\xe1\\xe2c"},
    {"\"\\s\\.\\n#\\s.\"", "\\x9c\\x0a\\xa3."},
    {"\"\\u00e9\"", "\\xc3\\xa9"},
    {"\"\\U0001F600\"", "\\xf0\\x9f\\x98\\x80"},
    {"\"\\u0041\\U41\\u20AC\"", "AA\\xe2\\x82\\xac"},
    {"\"\xc3\xa9\"", "\\xc3\\xa9"},
    {"\"a\\\r\nb\"", "a\\x0ab"},
    {"\"a|b\"", "a|b"},
    {"\"#notamacro #\"", "#notamacro #"},
    {"R\"(a\\nb)\"", "a\\x5cnb"},
    {"R\"xy(a)\"b)xy\"", "a)\"b"},
    {"R\"(\\\nline)\"", "line"},
    {"R\"(#x \\b|)\"", "#x \\x5cb|"},
};

TEST_F(LexerTest, StringsContent) {
  for (const StringCase &c : kStringCases) {
    SCOPED_TRACE(c.source);
    // Comparing with a one-element list also proves that neighbouring literals were joined, since
    // an unjoined pair would give two tokens.
    EXPECT_EQ(Scan(c.source), (Tokens{std::string("s ") + c.content}));
  }
  EXPECT_EQ(g_diag.errorCount, 0) << Printed();
}

// The value is checked by length because it holds a zero byte; a comparison of terminated strings
// would stop after "ab".
TEST_F(LexerTest, StringsCopiedToLastString) {
  Start("\"ab\\{0}c\" x");
  ASSERT_EQ(g_lexer.immediateKind, ImmediateString);
  EXPECT_EQ(g_lexer.lastStringLength, 4);
  EXPECT_EQ(std::string(g_lexer.lastString, 4), std::string("ab\0c", 4));
  LexNext();
  EXPECT_STREQ(g_lexer.tokenText, "x");
  // Reading a name must leave the copied string alone, so its four bytes are still there after the
  // token has moved on.
  EXPECT_EQ(std::string(g_lexer.lastString, 4), std::string("ab\0c", 4));
}

TEST_F(LexerTest, StringsBarIsLineFeedUnderReacc) {
  SetFlag(FlagAcc, true);
  EXPECT_EQ(Scan("\"a|b\""), (Tokens{"s a\\x0ab"}));
}

TEST_F(LexerTest, StringsRawKeepLinesAndCountThem) {
  Start("R\"(a\r\nb\rc)\" x");
  EXPECT_EQ(DescribeToken(), "s a\\x0d\\x0ab\\x0dc");
  LexNext();
  EXPECT_EQ(g_lexer.tokenLine, 3);
}

TEST_F(LexerTest, StringsHangingCarriageReturnWarns) {
  EXPECT_EQ(Scan("\"a\\\rb\" x"), (Tokens{"s ab", "n x"}));
  // The backslash and the lone carriage return both vanish from the value, but the message prints
  // two backslashes and then a real carriage return.
  EXPECT_NE(Printed().find("Hanging \\\\\r"), std::string::npos) << Printed();
}

TEST_F(LexerTest, StringsBadUnicodeIsReportedAndScanningGoesOn) {
  const char *sources[] = {"\"\\u12\" x", "\"\\u12345\" x", "\"\\U\" x",
                           "\"\\U123456789\" x", "\"\\U110000\" x"};
  for (const char *source : sources) {
    SCOPED_TRACE(source);
    // Count and printed text are cleared for each source, so the checks below for one error see
    // this source alone.
    ResetDiagnostics();
    g_memoryHost.printed.clear();
    std::vector<std::string> tokens = Scan(source);
    // The bad string still yields a token of its own, and x after it must be read normally.
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[1], "n x");
    EXPECT_EQ(g_diag.errorCount, 1);
    EXPECT_NE(Printed().find("error: Bad unicode character code"),
              std::string::npos)
        << Printed();
  }
}

TEST_F(LexerTest, StringsUtf8CheckWhenEnabled) {
  Scan("\"\xff\xfe\"");
  EXPECT_EQ(Printed(), "");  // warning 24 starts off
  g_diag.warningState[kWarnBadUtf8] = 1;
  // The third string is plain ASCII in the source, but \b turns the space and the a into 0xa0 and
  // 0xe1, which are not valid UTF-8. The check therefore works on the finished bytes.
  Scan("\"ok \xc3\xa9\"; \"\xff\xfe\"; \"\\b a\"");
  size_t first = Printed().find("String constant is not valid utf-8");
  ASSERT_NE(first, std::string::npos) << Printed();
  // once for each bad constant: the second and the masked third
  size_t second = Printed().find("String constant is not valid utf-8", first + 1);
  EXPECT_NE(second, std::string::npos);
  EXPECT_EQ(Printed().find("String constant is not valid utf-8", second + 1),
            std::string::npos);
}

// Up to 8191 bytes are accepted; one more ends the compile.
TEST_F(LexerTest, StringsLengthLimit) {
  std::string longest = "\"" + std::string(8191, 'a') + "\"";
  Start(longest);
  EXPECT_EQ(g_lexer.tokenLength, 8191);
  // The limit covers the joined value: 8190 + 2 = 8192 bytes, although each literal alone would
  // fit.
  std::string tooLong = "\"" + std::string(8190, 'a') + "\" \"bc\"";
  EXPECT_THROW(Start(tooLong), FatalCompileError);
  EXPECT_NE(Printed().find("String length exceeds 8191"), std::string::npos);
  std::string escapes = "\"";
  // Each escape becomes two UTF-8 bytes, so 5000 of them need 10000 bytes. The limit counts
  // encoded bytes and not characters.
  for (int i = 0; i < 5000; ++i) escapes += "\\u00e9";
  escapes += "\"";
  EXPECT_THROW(Start(escapes), FatalCompileError);
}

}  // namespace

namespace {

// Raw-string delimiters may have up to 62 characters.
TEST_F(LexerTest, StringsRawDelimiterLength) {
  std::string delimiter(62, 'd');
  EXPECT_EQ(Scan("R\"" + delimiter + "(x)" + delimiter + "\""),
            (std::vector<std::string>{"s x"}));
  // With 63 characters the opening bracket is not found in time. Only the first token is checked,
  // since the rest of the text is then scanned as ordinary source.
  delimiter += 'd';
  std::vector<std::string> tokens =
      Scan("R\"" + delimiter + "(x)" + delimiter + "\"");
  ASSERT_FALSE(tokens.empty());
  EXPECT_EQ(tokens[0], "error");
  EXPECT_NE(Printed().find("EOF while parsing raw string delimiter"),
            std::string::npos);
}

}  // namespace

// Token kinds, values and texts for a table of source snippets.
#include <string>
#include <vector>

#include "compiler/language/types.h"
#include "tests/language/lexer_test_support.h"

namespace {

// Each expected token is a kind letter, a space and the value: f float, i integer, v vector, s
// string, n name, p punctuation.
struct TokenCase {
  const char *source;
  std::vector<std::string> tokens;
};

using Tokens = std::vector<std::string>;

// A minus directly before a digit joins the number, so x-1 is two tokens and x - 1 is three. There
// is no exponent form: 1e5 splits into 1 and the name e5. Integers wrap to 32 bits, so
// 4294967297i, which is 2^32 + 1, gives 1. A dot followed by another dot is left for punctuation,
// as in 1..3, while a single one is taken with the number, as in 1.x.
const TokenCase kNumberCases[] = {
    {"x-1", {"n x", "f -1"}},
    {"x - 1", {"n x", "p -", "f 1"}},
    {"5", {"f 5"}},
    {"5i 5f", {"i 5", "f 5"}},
    {"0x1F 0x1fi", {"f 31", "i 31"}},
    {"-0x10i", {"i -16"}},
    {"1.5f 1.5 -2.25", {"f 1.5", "f 1.5", "f -2.25"}},
    {"1..3", {"f 1", "p ..", "f 3"}},
    {".5", {"f 0.5"}},
    {"1e5", {"f 1", "n e5"}},
    {"4294967297i 2147483648i", {"i 1", "i -2147483648"}},
    {"3.", {"f 3"}},
    {"a.b 1.x", {"n a", "p .", "n b", "f 1", "n x"}},
};

// Character values are signed: byte 0xe9 is 233, and 233 - 256 = -23. Three quotes in a row are
// the quote character itself, 39. Vectors may span lines and hold comments, and a missing third
// component becomes 0.
const TokenCase kCharacterAndVectorCases[] = {
    {"'a'", {"f 97"}},
    {"'\\n' '\\t' '\\'' '\\\\'", {"f 10", "f 9", "f 39", "f 92"}},
    {"'\xe9'", {"f -23"}},
    {"'''", {"f 39"}},
    {"'1 2 3'", {"v 1 2 3"}},
    {"'-1.5 .5f 2'", {"v -1.5 0.5 2"}},
    {"' 1\n 2 // two\n 3 /* three */ '", {"v 1 2 3"}},
    {"'1 2'", {"v 1 2 0"}},
    {"'0 0 1'x", {"v 0 0 1", "n x"}},
};

// The longest table entry wins, so &&& is && and then &. Since <<= has no entry of its own, it
// splits into << and =. Some spellings report another text: (+) gives |=, (-) gives &~= and ->
// gives a dot.
const TokenCase kPunctuationCases[] = {
    {"a->b", {"n a", "p .", "n b"}},
    {"(+) (-) &~=", {"p |=", "p &~=", "p &~="}},
    {"(+x)", {"p (", "p +", "n x", "p )"}},
    {"<<= >>= %= **", {"p <<", "p =", "p >>", "p =", "p %", "p =", "p *",
                       "p *"}},
    {"... .. . ::", {"p ...", "p ..", "p .", "p ::"}},
    {"&&& ||| ---", {"p &&", "p &", "p ||", "p |", "p --", "p -"}},
    {"a/b/=c", {"n a", "p /", "n b", "p /=", "n c"}},
    {"#12 #-1 #\"x\"", {"p #", "f 12", "p #", "f -1", "p #", "s x"}},
    {"@?~^:", {"p @", "p ?", "p ~", "p ^", "p :"}},
};

// Bytes from 0x80 up count as name characters, so UTF-8 names pass through unchanged. Only a
// capital R directly before a quote starts a raw string; a small r stays a name.
const TokenCase kNameCases[] = {
    {"_a1 B2_", {"n _a1", "n B2_"}},
    {"caf\xc3\xa9 \xe2\x82\xac", {"n caf\xc3\xa9", "n \xe2\x82\xac"}},
    {"R r\"x\"", {"n R", "n r", "s x"}},
};

const TokenCase kCommentCases[] = {
    {"a // b\nc", {"n a", "n c"}},
    {"a /* b\n * c */ d", {"n a", "n d"}},
    {"a\f", {"n a"}},  // the form feed is reported and skipped
    {"/**/a/***/b", {"n a", "n b"}},
};

// Scans each case and compares the described tokens.
void ExpectCases(const TokenCase *cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(cases[i].source);
    // Scan is reached through the fixture class because this helper is a free function and not a
    // member.
    EXPECT_EQ(LexerTest::Scan(cases[i].source), cases[i].tokens);
  }
}

TEST_F(LexerTest, TokensNumbers) {
  ExpectCases(kNumberCases, std::size(kNumberCases));
  // Nothing may be printed for the whole table, so the wrapped integers and the split 1e5 pass
  // without a warning.
  EXPECT_EQ(Printed(), "");
}

TEST_F(LexerTest, TokensNumbersWithAssumeint) {
  SetFlag(FlagAssumeint, true);
  // Under the flag a number without a decimal point or suffix is an integer, hex included. 5.0
  // stays a float because of its point, and 5f because of its suffix.
  EXPECT_EQ(Scan("5 -7 5f 5.0 0x10"),
            (Tokens{"i 5", "i -7", "f 5", "f 5", "i 16"}));
}

TEST_F(LexerTest, TokensKeepSuffixesInText) {
  Start("5i");
  EXPECT_STREQ(g_lexer.tokenText, "5i");
  Start("-1.5f");
  EXPECT_STREQ(g_lexer.tokenText, "-1.5f");
}

// Long spellings convert in full; out-of-range floats become infinities.
TEST_F(LexerTest, TokensLongNumbers) {
  std::string zeros(140, '0');
  // The 140 leading zeros must not cut off the digits after them. The second number is -10^140,
  // far beyond the float range of about 3.4 * 10^38, so it becomes -inf.
  EXPECT_EQ(Scan(zeros + "2.5 -1" + zeros + ".0 '" + zeros + "3 1 2'"),
            (Tokens{"f 2.5", "f -inf", "v 3 1 2"}));
}

// Immediates carry the built-in types; where float and integer are one
// type, an untyped number keeps its integer bits.
TEST_F(LexerTest, TokensImmediateTypes) {
  // This has to run before the table below, which copies the type pointers as they stand at that
  // moment.
  InitTypes(64);
  struct Case {
    const char *source;
    QccType *type;
  } cases[] = {{"5", type_float},   {"5i", type_integer}, {"'a'", type_float},
               {"'1 2 3'", type_vector}, {"\"s\"", type_string},
               {"%5", type_integer}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.source);
    Start(c.source);
    EXPECT_EQ(g_lexer.immediateType, c.type);
  }
  QccType *integer = type_integer;
  // Making both names point at one type sets up the merged case. The value must then read back as
  // integer 7, not as the bit pattern of 7.0.
  type_integer = type_float;
  Start("7");
  EXPECT_EQ(g_lexer.immediateValue.intValue, 7);
  EXPECT_EQ(g_lexer.immediateType, type_float);
  // The type pointers are global, so the saved one is put back for later tests.
  type_integer = integer;
}

TEST_F(LexerTest, TokensCharactersAndVectors) {
  ExpectCases(kCharacterAndVectorCases, std::size(kCharacterAndVectorCases));
  EXPECT_EQ(Printed(), "");  // warning 47 is off by default
}

TEST_F(LexerTest, TokensTwoDimensionalVectorWarns) {
  g_diag.warningState[kWarnTwoComponentVector] = 1;
  EXPECT_EQ(Scan("'1 2'"), (Tokens{"v 1 2 0"}));
  EXPECT_NE(Printed().find(": 2d vector"), std::string::npos)
      << Printed();
}

TEST_F(LexerTest, TokensPunctuation) {
  ExpectCases(kPunctuationCases, std::size(kPunctuationCases));
}

// Every table spelling, alone, gives its own text (or its alias).
TEST_F(LexerTest, TokensEveryPunctuationEntry) {
  const char *spellings[] = {
      "&&", "||", "<=", ">=", "==", "!=", "/=", "*=", "+=", "-=", "(+)",
      "(-)", "|=", "&~=", "&=", "++", "--", "->", "^=", "::", ";", ",",
      "!", "*", "/", "(", ")", "-", "+", "=", "[", "]", "{", "}", "...",
      "..", ".", "<<", "<", ">>", ">", "?", "#", "@", "&", "|", "%", "^",
      "~", ":"};
  // The fixed count makes the test fail if a spelling is dropped from or added to the list without
  // a matching change here.
  ASSERT_EQ(std::size(spellings), 50u);
  for (const char *spelling : spellings) {
    SCOPED_TRACE(spelling);
    std::string text = spelling;
    if (text == "(+)") text = "|=";
    if (text == "(-)") text = "&~=";
    if (text == "->") text = ".";
    // "#" is punctuation only before a digit, a "-" or a quote.
    std::string source = std::string(spelling) + (text == "#" ? "1" : " ");
    std::vector<std::string> tokens = Scan(source);
    ASSERT_FALSE(tokens.empty());
    // Only the first token is compared, because the source for # carries a digit that gives a
    // second one.
    EXPECT_EQ(tokens[0], "p " + text);
  }
}

TEST_F(LexerTest, TokensNames) {
  ExpectCases(kNameCases, std::size(kNameCases));
}

TEST_F(LexerTest, TokensBlanksAndComments) {
  ExpectCases(kCommentCases, std::size(kCommentCases));
  // The form feed is in the third of four cases, so this check relies on Scan keeping the output
  // and error count of earlier calls.
  EXPECT_NE(Printed().find("error: Unknown punctuation: '\\xc'"),
            std::string::npos)
      << Printed();
  EXPECT_EQ(g_diag.errorCount, 1);
}

TEST_F(LexerTest, TokensBraceDepth) {
  // Start has already read the first brace, so the depth is 1 before the loop and the next opening
  // brace makes it 2.
  Start("{ { } { ");
  int depths[4];
  for (int &depth : depths) {
    LexNext();
    depth = g_lexer.braceDepth;
  }
  EXPECT_EQ(depths[0], 2);
  EXPECT_EQ(depths[1], 1);
  EXPECT_EQ(depths[2], 2);
  EXPECT_EQ(depths[3], 2);  // end of input
}

// Line numbers: line feeds in comments, strings and between joined
// literals are counted; each token records where it started.
TEST_F(LexerTest, TokensLines) {
  Start("a\n/* x\n y */ b\n\"s\"\n\n\"t\" c\n\"x\\\ny\" d");
  struct Seen {
    std::string token;
    int line, previous;
  };
  std::vector<Seen> seen;
  // The current token is recorded before LexNext, since Start has already loaded the first one.
  while (g_lexer.tokenKind != TokenEof) {
    seen.push_back({DescribeToken(), g_lexer.tokenLine,
                    g_lexer.previousTokenLine});
    LexNext();
  }
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[0].token, "n a");
  EXPECT_EQ(seen[0].line, 1);
  EXPECT_EQ(seen[1].line, 3);
  EXPECT_EQ(seen[1].previous, 1);
  EXPECT_EQ(seen[2].token, "s st");
  EXPECT_EQ(seen[2].line, 4);
  EXPECT_EQ(seen[3].token, "n c");
  EXPECT_EQ(seen[3].line, 6);
  EXPECT_EQ(seen[4].token, "s x\\x0ay");
  EXPECT_EQ(seen[5].line, 8);
}

TEST_F(LexerTest, TokensPercentIntegers) {
  // The percent form drops a fraction: %12.5 gives the integer 12 and leaves no stray .5 token.
  EXPECT_EQ(Scan("%5 %0x1f %12.5 x"), (Tokens{"i 5", "i 31", "i 12", "n x"}));
  EXPECT_NE(Printed().find("% prefixes to denote integers are deprecated"), std::string::npos) << Printed();
  EXPECT_NE(Printed().find("Please use a postfix of 'i'"), std::string::npos);
}

}  // namespace

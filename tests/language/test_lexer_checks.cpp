// The parser's token tests, name taking, comment capture, recovery, and
// pushed texts.
#include <string>
#include <vector>

#include "tests/language/lexer_test_support.h"

namespace {

// LexExpect compares only the text of the current token and then steps on; a mismatch prints both
// texts and throws ParseErrorSignal.
TEST_F(LexerTest, ChecksExpect) {
  Start("( x");
  LexExpect("(");
  EXPECT_STREQ(g_lexer.tokenText, "x");
  LexExpect("x");  // any kind of token
  EXPECT_EQ(g_lexer.tokenKind, TokenEof);
  Start("a");
  EXPECT_THROW(LexExpect(";"), ParseErrorSignal);
  EXPECT_NE(Printed().find("test.qc:1: error: expected ;, found a"),
            std::string::npos)
      << Printed();
}

// A check that matches consumes the token; one that fails leaves it current, so several checks can
// be tried on the same token.
TEST_F(LexerTest, ChecksPunctAndNameDoNotCrossKinds) {
  Start("\"(\" ( x X");
  EXPECT_FALSE(LexCheckPunct("("));  // a string whose text is "("
  LexNext();
  EXPECT_FALSE(LexCheckPunct("(("));
  EXPECT_FALSE(LexCheckName("("));
  EXPECT_TRUE(LexCheckPunct("("));
  EXPECT_FALSE(LexCheckPunct("x"));
  EXPECT_TRUE(LexCheckName("x"));
  EXPECT_FALSE(LexCheckName("x"));  // case matters by default
  // X is already the current token and was refused just above; the same call now takes it, so the
  // mode counts when the check is made, not when the token is scanned.
  SetFlag(FlagCaseinsens, true);
  EXPECT_TRUE(LexCheckName("x"));
  EXPECT_EQ(g_lexer.tokenKind, TokenEof);
}

// The enabled argument governs only the plain spelling. With a leading __ the word is taken even
// when disabled and whatever its case, as __FOR is for the keyword for. The prefix comes off
// before the comparison, so __for does not match a keyword itself written __for.
TEST_F(LexerTest, ChecksKeyword) {
  struct Case {
    const char *source;
    bool enabled, caseinsens;
    const char *keyword;
    bool match;
  } cases[] = {
      {"for", true, false, "for", true},
      {"for", false, false, "for", false},
      {"For", true, false, "for", false},
      {"For", true, true, "for", true},
      {"__FOR", false, false, "for", true},
      {"__for", true, false, "while", false},
      {"__for", true, false, "__for", false},
      {"_for", true, false, "for", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.source);
    SetFlag(FlagCaseinsens, c.caseinsens);
    Start(std::string(c.source) + " next");
    EXPECT_EQ(LexCheckKeyword(c.enabled, c.keyword), c.match);
    EXPECT_STREQ(g_lexer.tokenText, c.match ? "next" : c.source);
  }
}

TEST_F(LexerTest, ChecksParseName) {
  std::string longest(254, 'n');
  Start(longest + " ... 5");
  const char *name = LexParseName();
  EXPECT_EQ(std::string(name), longest);
  EXPECT_STREQ(LexParseName(), "...");
  EXPECT_THROW(LexParseName(), ParseErrorSignal);
  EXPECT_NE(Printed().find("\"5\" - not a name"), std::string::npos);
  // The refused 5 is still current after the throw, so it takes this step to reach the end of the
  // text.
  LexNext();
  EXPECT_THROW(LexParseName(), ParseErrorSignal);
  EXPECT_NE(Printed().find("unexpected EOF"), std::string::npos);
  Start(std::string(255, 'n'));
  EXPECT_THROW(LexParseName(), ParseErrorSignal);
  EXPECT_NE(Printed().find("name too long"), std::string::npos);
}

// A name read again is the same stored copy; a fresh compile hunk starts
// an empty pool, so no name of the old hunk is handed out.
TEST_F(LexerTest, ParsedNamesArePooled) {
  Start("alpha beta alpha alphabet");
  const char *first = LexParseName();
  const char *other = LexParseName();
  EXPECT_EQ(LexParseName(), first);
  const char *longer = LexParseName();
  EXPECT_STREQ(first, "alpha");
  EXPECT_STREQ(other, "beta");
  EXPECT_STREQ(longer, "alphabet");
  EXPECT_NE(longer, first);
  ASSERT_TRUE(ReserveHunk());
  Start("alpha");
  EXPECT_STREQ(LexParseName(), "alpha");
}

TEST_F(LexerTest, ChecksCaptureComment) {
  struct Case {
    const char *source;
    const char *comment;  // null: nothing captured
    const char *next;
    int nextLine;
  } cases[] = {
      {"; // the health  \t\r\nx", " the health", "x", 2},
      {";/* one\ntwo */ x", " one\ntwo ", "x", 2},
      {";\n// on the next line\nx", nullptr, "x", 3},
      {"; x // after a token", nullptr, "x", 1},
      {";//\ny", "", "y", 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.source);
    Start(c.source);
    const char *comment = nullptr;
    EXPECT_FALSE(LexCheckPunctCapture(",", &comment));
    ASSERT_TRUE(LexCheckPunctCapture(";", &comment));
    if (c.comment)
      EXPECT_STREQ(comment, c.comment);
    else
      EXPECT_EQ(comment, nullptr);
    EXPECT_STREQ(g_lexer.tokenText, c.next);
    EXPECT_EQ(g_lexer.tokenLine, c.nextLine);
  }
  Start("; /* open");
  const char *comment = nullptr;
  EXPECT_THROW(LexCheckPunctCapture(";", &comment), ParseErrorSignal);
  EXPECT_NE(Printed().find("EOF inside comment"), std::string::npos);
}

// Semicolons inside braces do not end the skip: starting at a, those at depth 1 and 2 are passed,
// and the one after the last closing brace ends it with c current. With no semicolon left, the
// skip stops at the end of the text.
TEST_F(LexerTest, ChecksSkipToRecovery) {
  Start("a { b ; { ; } } ; c ; d");
  LexSkipToRecovery();
  EXPECT_STREQ(g_lexer.tokenText, "c");
  EXPECT_EQ(g_lexer.braceDepth, 0);
  LexSkipToRecovery();
  EXPECT_STREQ(g_lexer.tokenText, "d");
  LexSkipToRecovery();
  EXPECT_EQ(g_lexer.tokenKind, TokenEof);
}

TEST_F(LexerTest, ChecksPushedTextIsReadThenResumed) {
  Start("a b\nc");
  std::string pushed = "x\ny";
  LexPushText(pushed.c_str(), true, nullptr);
  pushed[0] = 'z';  // the copy is what is read
  std::vector<std::string> tokens{DescribeToken()};
  std::vector<int> lines{g_lexer.tokenLine};
  for (LexNext(); g_lexer.tokenKind != TokenEof; LexNext()) {
    tokens.push_back(DescribeToken());
    lines.push_back(g_lexer.tokenLine);
  }
  EXPECT_EQ(tokens, (std::vector<std::string>{"n a", "n x", "n y", "n b", "n c"}));
  EXPECT_EQ(lines, (std::vector<int>{1, 1, 2, 1, 2}));
  EXPECT_EQ(g_lexer.sourceStack, nullptr);
}

}  // namespace

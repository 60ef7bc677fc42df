// The simple tokenizer: words, single-character tokens, quotes and escapes,
// comments, the end of the text and overlong tokens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/language/simple_token.h"

namespace {

// Every token of `text`, in order.
std::vector<std::string> Tokens(const char *text) {
  // simpleToken is shared and overwritten by the next call, so the text is copied into a string at
  // once.
  std::vector<std::string> tokens;
  for (const char *p = ParseSimpleToken(text); p; p = ParseSimpleToken(p)) {
    tokens.push_back(simpleToken);
    // Stopping early leaves the end flag unset, so a tokenizer that is stuck fails the check below
    // instead of looping forever. Texts given to this helper must therefore have no more than 100
    // tokens.
    if (tokens.size() > 100) break;  // a tokenizer that stops advancing
  }
  EXPECT_TRUE(simpleTokenEof);
  EXPECT_STREQ(simpleToken, "");
  return tokens;
}

using List = std::vector<std::string>;

TEST(SimpleTokenTest, SplitsTextIntoTokens) {
  struct Case {
    const char *text;
    List expected;
  } cases[] = {
      {"", {}},
      {" \t\r\n\v ", {}},
      {"name;x", {"name;x"}},
      {"a,b", {"a", ",", "b"}},
      {"{(x):'y'}", {"{", "(", "x", ")", ":", "'", "y", "'", "}"}},
      {"x=1 /y a/b", {"x=1", "/y", "a/b"}},
      {"a\fb\vc", {"a\fb", "c"}},  // form feed is not a blank
      {"a\"b\"c", {"a", "b", "c"}},
      {"\"\" x", {"", "x"}},
      {"a // rest of line\nb /* block\n */ c //x", {"a", "b", "c"}},
      {"a//x b/*y*/\r\nc", {"a//x", "b/*y*/", "c"}},  // only at a token start
      {"a /* never closed", {"a"}},
      {"/**/x", {"x"}},
      {"\"progs.dat\" defs.qc", {"progs.dat", "defs.qc"}},
      {"\"two\nlines\"", {"two\nlines"}},
      {"\"a\\\"b\" c", {"a\"b", "c"}},
      {"\"\\\\ \\n\\r\\t\\q\"", {"\\ \n\r\t\\q"}},
      {"\"open to the end", {"open to the end"}},
      {"\"ends in backslash\\", {"ends in backslash\\"}},
      {"\"C:\\dir\\\"\nnext", {"C:\\dir\"", "next"}},
      {"\"C:\\dir\\\"\r\nnext", {"C:\\dir\"", "next"}},
      {"\"say \\\"hi\\\" x\"", {"say \"hi\" x"}},
  };
  for (const Case &k : cases) EXPECT_EQ(Tokens(k.text), k.expected) << k.text;
}

// The quoted part fills offsets 0 to 8 and its line break is offset 9, so the first call returns
// 10. The four letters of "next" then lead to 14, and "(" to 15.
TEST(SimpleTokenTest, ReturnsPositionJustAfterEachToken) {
  const char *text = "\"C:\\dir\\\"\nnext(";
  const char *p = ParseSimpleToken(text);
  EXPECT_EQ(p, text + 10);  // past the line break that closed the quote
  EXPECT_FALSE(simpleTokenEof);
  p = ParseSimpleToken(p);
  EXPECT_EQ(p, text + 14);  // the delimiter is not consumed
  EXPECT_STREQ(simpleToken, "next");
  p = ParseSimpleToken(p);
  EXPECT_EQ(p, text + 15);
  EXPECT_STREQ(simpleToken, "(");
  EXPECT_EQ(ParseSimpleToken(p), nullptr);
  EXPECT_TRUE(simpleTokenEof);
}

TEST(SimpleTokenTest, NullTextAndTheEofFlag) {
  // Sets the flag first, so that the next call can be seen to clear it.
  ParseSimpleToken("");
  ASSERT_TRUE(simpleTokenEof);
  EXPECT_FALSE(ParseSimpleToken("word") == nullptr);
  EXPECT_FALSE(simpleTokenEof);  // a later token clears it
  EXPECT_EQ(ParseSimpleToken(nullptr), nullptr);
  EXPECT_STREQ(simpleToken, "");
}

// Tokens keep 1023 characters. If the rest were not consumed, the 3000 letters would come back as
// several tokens and "tail" would not be the third.
TEST(SimpleTokenTest, OverlongTokensAreCutButFullyConsumed) {
  std::string word(3000, 'w');
  std::string quoted = "\"" + std::string(1500, 'q') + "\"";
  std::string text = word + " " + quoted + " tail";
  EXPECT_EQ(Tokens(text.c_str()),
            (List{std::string(1023, 'w'), std::string(1023, 'q'), "tail"}));
}

TEST(SimpleTokenTest, ReadsTheQuakeProjectList) {
  const std::filesystem::path dir =
      JEXQCC_SOURCE_DIR "/../shared/corpus/quake106";
  // Opened as binary so that the tokenizer sees the file's own line endings.
  std::ifstream in(dir / "progs.src", std::ios::binary);
  if (!in) GTEST_SKIP() << "corpus not found at " << dir;
  std::stringstream text;
  text << in.rdbuf();
  List tokens = Tokens(text.str().c_str());
  ASSERT_GT(tokens.size(), 10u);
  EXPECT_EQ(tokens[0], "../progs.dat");
  // Starts at 1 because the first token names the output, which need not exist.
  for (size_t i = 1; i < tokens.size(); ++i)
    EXPECT_TRUE(std::filesystem::exists(dir / tokens[i])) << tokens[i];
}

}  // namespace

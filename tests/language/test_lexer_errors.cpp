// Bad input: every malformed token gives its message, scanning resumes
// after it, and no input (random bytes included) crashes or overruns.
#include <random>
#include <string>
#include <vector>

#include "tests/language/lexer_test_support.h"

namespace {

// One malformed text with the tokens Scan must return for it, where error stands for a token given
// up with a parse error.
struct ErrorCase {
  const char *source;
  const char *message;  // printed text that must appear
  std::vector<std::string> tokens;
};

const ErrorCase kErrorCases[] = {
    // reported where the text ends (after the final line feed)
    {"a /* open", "test.qc:2: error: EOF inside comment\n", {"n a", "error"}},
    {"a /* open\n\n", "test.qc:4: error: EOF inside comment", {"n a", "error"}},
    {"\"open\nx", "test.qc:1: error: newline inside quote", {"error", "n x"}},
    {"R\"(open\n", "error: EOF inside quote", {"error"}},
    {"R\"open", "error: EOF while parsing raw string delimiter. Expected: "
                "R\"delim(string)delim\"",
     {"error"}},
    // the rest of a malformed literal is skipped
    {"\"\\q\\\"\" x", "error: Unknown escape char q", {"error", "n x"}},
    {"\"a\\", "test.qc:2: error: EOF inside quote", {"error"}},
    {"\"\\x4\" x", "error: Bad character code", {"error", "n x"}},
    {"\"\\{256}\" x", "error: Bad character code", {"error", "n x"}},
    {"\"\\{1a}\" x", "error: Bad character code", {"error", "n x"}},
    {"\"\\xg1\nx", "error: Bad character code", {"error", "n x"}},
    {"'\\q' x", "error: Bad character constant", {"error", "n x"}},
    {"'\\n x", "error: Bad character constant", {"error", "n x"}},
    {"'1 2 3 4' x", "error: Bad vector", {"error", "f 4", "error"}},
    {"'1 2 3", "error: Bad vector", {"error"}},
    {"#foo x", "error: Explicit precompiler usage when not defined foo",
     {"error", "n x"}},
    {"# x", "error: Explicit precompiler usage when not defined unknown",
     {"error", "n x"}},
    {"a\xff\xfe  b c", "error: Invalid UTF-8 code sequence before b. Lead "
                       "byte was 0xff",
     {"error", "n b", "n c"}},
    {"a\xc3 \t\nb", "error: Invalid UTF-8 code sequence at end of line. "
                    "Lead byte was 0xc3",
     {"error", "n b"}},
    {"a ` \\ \x01 b", "error: Unknown punctuation: '\\x60'",
     {"n a", "n b"}},
};

TEST_F(LexerTest, ErrorsMessagesAndResumption) {
  for (const ErrorCase &c : kErrorCases) {
    SCOPED_TRACE(c.source);
    // Cleared so that a message printed for an earlier case cannot satisfy this one.
    g_memoryHost.printed.clear();
    EXPECT_EQ(Scan(c.source), c.tokens);
    EXPECT_NE(Printed().find(c.message), std::string::npos) << Printed();
  }
}

TEST_F(LexerTest, ErrorsUnknownPunctuationIsCountedAndSkipped) {
  EXPECT_EQ(Scan("a \f \x7f b"), (std::vector<std::string>{"n a", "n b"}));
  EXPECT_EQ(g_diag.errorCount, 2);
  // A form feed is 0x0c; its code is printed without the leading zero.
  EXPECT_NE(Printed().find("Unknown punctuation: '\\xc'"), std::string::npos);
  EXPECT_NE(Printed().find("Unknown punctuation: '\\x7f'"), std::string::npos);
}

// A name longer than the token buffer is refused without overrunning it.
TEST_F(LexerTest, ErrorsHugeName) {
  std::string huge(20000, 'n');
  // One error covers all 20000 letters: the rest of the name is skipped, not read as further
  // names.
  EXPECT_EQ(Scan(huge + " x"), (std::vector<std::string>{"error", "n x"}));
  EXPECT_NE(Printed().find("name too long"), std::string::npos);
  std::string longest(8191, 'n');
  EXPECT_EQ(Scan(longest), (std::vector<std::string>{"n " + longest}));
}

// A zero byte ends a text wherever it stands, inside any token.
TEST_F(LexerTest, ErrorsZeroByteEndsTheText) {
  // The lengths are given because a string built from a plain literal would stop at its first zero
  // byte.
  const std::string sources[] = {
      std::string("a\0b", 3),       std::string("\"a\0\"", 4),
      std::string("\"\\\0\"", 4),   std::string("\"\\{1\0}\"", 6),
      std::string("\"\\x\0\"", 5),  std::string("'\0'", 3),
      std::string("'\\\0'", 4),     std::string("'1 \0", 4),
      std::string("R\"x\0(", 5),    std::string("/*\0*/", 5),
      std::string("\"\\u\0\"", 5),  std::string("\"a\\\r\0", 5),
  };
  for (const std::string &source : sources) {
    SCOPED_TRACE(::testing::PrintToString(source));
    std::vector<std::string> tokens = Scan(source);
    EXPECT_LE(tokens.size(), 2u);
  }
}

// Random bytes, weighted towards the characters that start tokens,
// escapes and comments, scan to the end with every error recovered.
TEST_F(LexerTest, ErrorsRandomBytesNeverCrash) {
  // A fixed seed gives the same texts on every run, so a failing round can be repeated.
  std::mt19937 random(12345);
  const char interesting[] = "\"'\\/*#$%R()-.0123456789xabfiu{}\n\r\t |";
  for (int round = 0; round < 3000; ++round) {
    size_t length = random() % 200;
    std::string text(length, ' ');
    for (char &c : text) {
      // About one byte in three may be any value, zero included; the others come from the list,
      // whose terminating zero is left out by the - 1.
      c = random() % 3 == 0
              ? static_cast<char>(random() % 256)
              : interesting[random() % (sizeof interesting - 1)];
    }
    if (round % 500 == 0) {
      ASSERT_TRUE(ReserveHunk());
    }
    ResetDiagnostics();
    g_memoryHost.printed.clear();
    int tokens = 0;
    bool started = false;
    for (int guard = 0;; ++guard) {
      // Steps that throw count here as well, so a scanner that throws without advancing fails the
      // test instead of looping forever.
      ASSERT_LT(guard, 10000) << "no progress on round " << round;
      try {
        if (!started) {
          // Start reads the first token and may throw, so the flag is set before the call;
          // otherwise the next pass would start the text again and meet the same error until the
          // guard trips.
          started = true;
          Start(text);
        } else {
          LexNext();
        }
      } catch (const ParseErrorSignal &) {
        continue;
      } catch (const FatalCompileError &) {
        // A fatal error is not resumed; it ends the round as an accepted outcome.
        break;
      }
      if (g_lexer.tokenKind == TokenEof) break;
      ++tokens;
    }
    EXPECT_LE(tokens, static_cast<int>(length) + 1);
  }
}

}  // namespace

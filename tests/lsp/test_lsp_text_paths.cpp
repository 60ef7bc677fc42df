// The server's reading of URIs and positions: what a client sends must
// map onto the right file and the right bytes, and nothing else.
#include <gtest/gtest.h>

#include <string>

#include "frontend/lsp/lsp_paths.h"
#include "frontend/lsp/lsp_text.h"

// A URI and the path it is read as (empty: refused).
struct UriCase {
  const char *uri;
  const char *path;
};

TEST(LspPaths, FileUrisMapToNormalisedPathsAndOthersAreRefused) {
  const UriCase cases[] = {
      {"file:///home/q/progs.src", "/home/q/progs.src"},
      {"file://localhost/home/q/a.qc", "/home/q/a.qc"},
      {"FILE:///a%20b/c%2Fd.qc", "/a b/c/d.qc"},
      {"file:///a/./b//../c.qc", "/a/c.qc"},
      {"file:///../../etc/x.qc", "/etc/x.qc"},
      {"file:///a/b.qc?query#part", "/a/b.qc"},
      {"file://otherhost/a.qc", ""},
      {"http://x/a.qc", ""},
      {"file:relative.qc", ""},
      {"file:///a%00b.qc", ""},
      {"file:///a%zz.qc", ""},
      {"file:///a%2", ""},
      {"", ""},
  };
  for (const UriCase &c : cases) {
    std::string path;
    bool accepted = UriToPath(c.uri, &path);
    EXPECT_EQ(accepted, c.path[0] != 0) << c.uri;
    if (accepted) {
      EXPECT_EQ(path, c.path) << c.uri;
    }
  }
}

TEST(LspPaths, PathsSurviveTheRoundTripThroughUris) {
  for (const char *path : {"/plain/world.qc", "/with space/%percent/#hash?.qc", "/\xc3\xa9t\xc3\xa9.qc"}) {
    std::string back;
    ASSERT_TRUE(UriToPath(PathToUri(path), &back)) << path;
    EXPECT_EQ(back, path);
  }
}

TEST(LspPaths, CompilerNamesJoinTheProjectDirectory) {
  EXPECT_EQ(JoinPath("/p", "sub\\ai.qc"), "/p/sub/ai.qc");
  EXPECT_EQ(JoinPath("/p", "/abs/x.qc"), "/abs/x.qc");
  EXPECT_EQ(JoinPath("/p/q", "../defs.qc"), "/p/defs.qc");
  EXPECT_EQ(DirectoryOf("/p/progs.src"), "/p");
  EXPECT_EQ(DirectoryOf("/progs.src"), "/");
}

// A change and the text it leaves.
struct ChangeCase {
  const char *before;
  int startLine, startCharacter, endLine, endCharacter;
  const char *replacement;
  const char *after;
};

TEST(LspText, RangesCountUtf16UnitsAndClampToTheText) {
  const ChangeCase cases[] = {
      {"ab\ncd\n", 1, 1, 1, 1, "X", "ab\ncXd\n"},
      {"ab\r\ncd", 0, 2, 1, 0, "", "abcd"},
      // "é" is one unit in two bytes, U+1F600 two units in four bytes.
      {"\xc3\xa9x", 0, 1, 0, 2, "Y", "\xc3\xa9Y"},
      {"\xf0\x9f\x98\x80x", 0, 2, 0, 3, "", "\xf0\x9f\x98\x80"},
      {"ab", 0, 99, 0, 99, "!", "ab!"},
      {"ab", 7, 0, 9, 0, "!", "ab!"},
      {"abc", 0, 2, 0, 1, "Z", "abZc"},  // an end before the start inserts
      {"\xc3", 0, 1, 0, 1, "!", "\xc3!"},  // a broken sequence counts as one unit
  };
  for (const ChangeCase &c : cases) {
    std::string text = c.before;
    ReplaceRange(&text, c.startLine, c.startCharacter, c.endLine, c.endCharacter, c.replacement);
    EXPECT_EQ(text, c.after) << c.before;
  }
}

TEST(LspText, LinesAndColumns) {
  EXPECT_EQ(LineOfText("a\r\nbc\n", 1), "bc");
  EXPECT_EQ(LineOfText("a", 5), "");
  EXPECT_EQ(ByteColumn("\xc3\xa9z", 1), 2);
  EXPECT_EQ(Utf16Length("\xf0\x9f\x98\x80\xc3\xa9"), 3);
}

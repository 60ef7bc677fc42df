// Frame macros: numbering through the "$" directives, uses with the
// case-insensitive fallback, the limits, and the Quake game code.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/language/preprocessor_test_support.h"

namespace {

using Tokens = std::vector<std::string>;

struct FrameCase {
  const char *source;
  Tokens tokens;
};

const FrameCase kFrameCases[] = {
    {"$flush\n$frame a b c\n$a $b $c\n$framevalue 10\n$frame d\n$d",
     {"f 0", "f 1", "f 2", "f 10"}},
    {"$frame a b\n$flush\n$frame c\n$c $b", {"f 0", "f 1"}},
    {"$cd /models/x\n$origin 0 0 24\n$base base\n$skin skin\n$flags 8\n"
     "$scale 1\n  $frame stand1 stand2 // two\n"
     "void() f = [$stand2, g] {};",
     {"n void", "p (", "p )", "n f", "p =", "p [", "f 1", "p ,", "n g", "p ]",
      "p {", "p }", "p ;"}},
    {"$frame a b c\n$framesave later\n$frame d\n$framerestore b\n$frame e\n$e $d",
     {"f 1", "f 4"}},
    // a new model numbers from 0; a model seen again resumes its counter
    {"$modelname one\n$frame a b\n$modelname two\n$frame c\n$modelname one\n"
     "$frame d\n$c $d",
     {"f 0", "f 2"}},
};

TEST_F(PreprocessorTest, FramesNumbering) {
  for (const FrameCase &c : kFrameCases) {
    SCOPED_TRACE(c.source);
    ResetFrameMacros(false);
    EXPECT_EQ(Run(c.source), c.tokens);
    EXPECT_EQ(Printed(), "");
  }
}

TEST_F(PreprocessorTest, FramesDiagnostics) {
  const struct {
    const char *source;
    Tokens tokens;
    const char *message;
  } cases[] = {
      {"$frame Walk1\n$walk1", {"f 0"}, "Case insensitive frame macro"},
      {"$frame a\n$frame a", {}, "Duplicate macro defined (a)"},
      {"x $ y", {"n x", "error", "n y"}, "error: hanging $"},
      {"$nope + 1", {"error", "p +", "f 1"}, "error: Unknown frame macro $nope"},
      {"$framerestore nope\nx", {"error", "n x"}, "error: Unknown frame macro $nope"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.source);
    ResetFrameMacros(false);
    EXPECT_EQ(Run(c.source), c.tokens);
    EXPECT_TRUE(PrintedHas(c.message)) << Printed();
  }
  // a later file may reuse the names without a warning
  ResetFrameMacros(false);
  Run("$frame a b");
  ResetFrameMacros(true);
  EXPECT_EQ(Run("$frame b\n$b $a"), Tokens({"f 0", "f 0"}));
  EXPECT_EQ(Printed(), "");
}

TEST_F(PreprocessorTest, FramesLimits) {
  std::string longName(70, 'n');
  EXPECT_EQ(Run("$frame " + longName + " after\n$after"), Tokens({"f 1"}));
  EXPECT_TRUE(PrintedHas("Name for frame macro " + longName + " is too long"));

  ResetFrameMacros(false);
  std::string many = "$frame";
  for (int i = 0; i < kMaxFrameMacros; ++i) many += " f" + std::to_string(i);
  EXPECT_EQ(Run(many + "\n$f8190"), Tokens({"f 8190"}));
  EXPECT_EQ(Printed(), "");
  EXPECT_EQ(Run("$frame one_more\nx"), Tokens({"error", "n x"}));
  EXPECT_TRUE(PrintedHas("error: Too many frame macros defined"));
}

const char kCorpusDir[] = JEXQCC_SOURCE_DIR "/../shared/corpus/quake106";

// The Quake game code of the project list, frame macros and all, scans
// without an error when each file starts a new frame region as the file
// compiler does; the two frame names the game code repeats are warned.
TEST_F(PreprocessorTest, FramesQuakeCorpus) {
  std::ifstream list(std::string(kCorpusDir) + "/progs.src");
  if (!list) GTEST_SKIP() << "corpus not found at " << kCorpusDir;
  std::vector<std::string> names;
  for (std::string name; list >> name;)
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".qc") == 0)
      names.push_back(name);
  ASSERT_GT(names.size(), 20u);
  for (const std::string &name : names) {
    SCOPED_TRACE(name);
    std::ifstream in(std::string(kCorpusDir) + "/" + name, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    ResetFrameMacros(true);
    for (const std::string &token : Scan(content.str()))
      ASSERT_NE(token, "error") << Printed();
  }
  EXPECT_EQ(g_diag.errorCount, 0);
  EXPECT_EQ(Printed(),
            "test.qc:32: warning: Duplicate macro defined (attackb1)\n"
            "test.qc:29: warning: Duplicate macro defined (shake12)\n");
  EXPECT_GT(g_preprocessor.frameMacroCount, 500);
}

}  // namespace

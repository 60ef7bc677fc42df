// The front end's command line and the compiler arguments built from it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "compiler/driver/option_tables.h"
#include "frontend/frontend_state.h"
#include "frontend/runner/command_line.h"
#include "frontend/runner/compiler_arguments.h"
#include "frontend/settings.h"
#include "tests/runner/front_end_directory_test.h"

namespace {

// Each test runs in a scratch directory of its own with fresh choices.
class CommandLineTest : public FrontEndDirectoryTest {
 protected:
  // The arguments a compile would get.
  std::vector<std::string> Arguments(bool parseOnly = false) {
    // Runs the same split and build steps on the current extra parameters and settings, but starts
    // no compile, so a test can check the words alone.
    CompilerArguments arguments;
    BuildCompilerArguments(SplitExtraParameters(g_frontend.extraParameters), parseOnly, &arguments);
    return arguments.words;
  }
};

// Tells whether a list holds a word.
bool Holds(const std::vector<std::string> &words, const std::string &word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

}  // namespace

TEST_F(CommandLineTest, FrontEndSwitchesAreTakenAndTheRestKept) {
  // The double blank before quake.exe must not yield an empty value, and the quotes keep
  // "/games/my quake" one value. Switches the front end does not know stay in their order, and -o
  // keeps out.dat behind it.
  ParseFrontendCommandLine(
      "progs.src -showall -AC /log -engine  quake.exe -basedir \"/games/my quake\" -src qc "
      "-DFOO -v -o out.dat -Wall", true);
  const FrontendSettings &s = g_frontend.settings;
  EXPECT_EQ(g_frontend.projectFile, "progs.src");
  EXPECT_TRUE(s.showAll);
  EXPECT_TRUE(s.compileOnStart);
  EXPECT_TRUE(s.log);
  EXPECT_EQ(s.engineBinary, "quake.exe");
  EXPECT_EQ(s.baseDirectory, "/games/my quake");
  EXPECT_EQ(g_frontend.sourceDirectory, "qc");
  EXPECT_EQ(g_frontend.extraParameters, "-DFOO -v -o out.dat -Wall");
  EXPECT_FALSE(g_frontend.explicitOptimisation) << "-o is the output switch";
}

TEST_F(CommandLineTest, ALeadingPathEntersTheProjectDirectory) {
  // The directory and its settings file must exist before the parse, which makes game the current
  // directory and reads jexqcc.ini there.
  ASSERT_EQ(mkdir((dir_ + "/game").c_str(), 0755), 0);
  Write("game/jexqcc.ini", "log on\n");
  ParseFrontendCommandLine("game/progs.src -Fno-kce", true);
  char buffer[4096];
  ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
  // Only the last path component is compared, so the scratch directory's own path does not matter.
  // TearDown changes back to the previous directory.
  EXPECT_EQ(std::string(buffer).substr(std::string(buffer).rfind('/')), "/game");
  EXPECT_EQ(g_frontend.projectFile, "progs.src");
  EXPECT_TRUE(g_frontend.settings.log) << "the settings file is read in the project directory";
}

TEST_F(CommandLineTest, TheNamedProjectFileWinsOverTheSettingsFile) {
  Write("jexqcc.ini", "srcfile progs.src\n");
  ParseFrontendCommandLine("other.src", true);
  EXPECT_EQ(g_frontend.projectFile, "other.src");
  // The second parse reads jexqcc.ini again, so its srcfile replaces the other.src left by the
  // first parse.
  ParseFrontendCommandLine("-v", true);
  EXPECT_EQ(g_frontend.projectFile, "progs.src") << "without a name the settings file's counts";
}

TEST_F(CommandLineTest, OptimisationSwitchesSetChoicesAndTheMark) {
  ParseFrontendCommandLine("-O2 -Ono-locals -Obogus", true);
  EXPECT_TRUE(g_frontend.explicitOptimisation);
  // The table ends at a row with a null name. Switches apply from left to right: -O2 turns on the
  // rows of level 2 or lower, then -Ono-locals turns that one row off whatever its level.
  for (int i = 0; g_optimisationTable[i].name; ++i) {
    const OptimisationRow &row = g_optimisationTable[i];
    bool expected = i == OptLocals ? false : row.level <= 2;
    EXPECT_EQ(bool(row.attributes & OptAttrChoice), expected) << row.name;
  }
  EXPECT_EQ(g_frontend.extraParameters, "-Obogus");
  std::vector<std::string> words = Arguments();
  // The explicit mark makes the builder write the optimisation choices out as words; -Obogus gets
  // there through the extra parameters instead.
  EXPECT_TRUE(Holds(words, "-Ono-locals"));
  EXPECT_TRUE(Holds(words, "-Obogus"));
}

TEST_F(CommandLineTest, FlagSwitchesMatchNamesExactlyAndKeepUnknownOnes) {
  FlagTableRow &kce = FlagRow(FlagKce);
  // -FKCE differs from kce in case, so it counts as unknown: it is passed on and does not turn the
  // flag back on.
  ParseFrontendCommandLine("-Fno-kce -Kno-switch -F -Fmystery -FKCE", true);
  EXPECT_FALSE(kce.attributes & FlagAttrChoice);
  EXPECT_FALSE(KeywordRow(KeywordSwitch).attributes & FlagAttrChoice);
  EXPECT_EQ(g_frontend.extraParameters, "-Fmystery -FKCE") << "a bare -F is dropped";
  ParseFrontendCommandLine("", true);
  EXPECT_EQ(g_frontend.extraParameters, "") << "an empty result empties the extra parameters";
}

TEST_F(CommandLineTest, TargetsOfTheHexenFamilySetTheSetting) {
  // -Th2 is absorbed into the setting, from which the builder later makes the target word. -Tdp
  // has no such setting, so it clears hexen2 and stays in the extra parameters.
  ParseFrontendCommandLine("-Th2", true);
  EXPECT_TRUE(g_frontend.settings.hexen2);
  EXPECT_EQ(g_frontend.extraParameters, "");
  ParseFrontendCommandLine("-Tdp", true);
  EXPECT_FALSE(g_frontend.settings.hexen2);
  EXPECT_EQ(g_frontend.extraParameters, "-Tdp");
}

TEST_F(CommandLineTest, ArgumentVectorFollowsTheSettings) {
  // The tab separates words just as a blank does, giving two extra words. They take places 1 and
  // 2, which puts the target word at place 3.
  g_frontend.extraParameters = "-DFOO\t-v";
  g_frontend.projectFile = "progs.src";
  g_frontend.sourceDirectory = "qc";
  g_frontend.settings.hexen2 = true;
  g_frontend.settings.extendedOpcodes = true;
  std::vector<std::string> words = Arguments();
  ASSERT_GE(words.size(), 4u);
  EXPECT_EQ(words[0], "jexqcc");
  EXPECT_EQ(words[1], "-DFOO");
  EXPECT_EQ(words[2], "-v");
  EXPECT_EQ(words[3], "-Tjexh2");
  EXPECT_FALSE(Holds(words, "-Olocals") || Holds(words, "-Ono-locals"))
      << "no -O without the explicit mark";
  int flagWords = 0;
  // Each comparison adds 1 for a word starting with -F. The total equals the table's row count
  // because a flag is written whether it is on or off, as -Fname or -Fno-name.
  for (const std::string &word : words) flagWords += word.compare(0, 2, "-F") == 0;
  EXPECT_EQ(flagWords, kFlagTableRows);
  bool kceOn = FlagRow(FlagKce).attributes & FlagAttrChoice;
  EXPECT_TRUE(Holds(words, kceOn ? "-Fkce" : "-Fno-kce"));
  // The project file and source directory come last. The size check above keeps this step back of
  // four words inside the vector.
  std::vector<std::string> tail(words.end() - 4, words.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"-srcfile", "progs.src", "-src", "qc"}));
  struct Target { bool hexen2, extended; const char *word; };
  // Both settings together gave -Tjexh2 above; these rows cover each setting alone.
  for (Target t : {Target{false, true, "-Tjex"}, Target{true, false, "-Th2"}}) {
    g_frontend.settings.hexen2 = t.hexen2;
    g_frontend.settings.extendedOpcodes = t.extended;
    EXPECT_EQ(Arguments()[3], t.word);
  }
  // A parse-only build puts -Tparse straight after the program name, ahead of -DFOO.
  EXPECT_EQ(Arguments(true)[1], "-Tparse");
}

TEST_F(CommandLineTest, ArgumentAreaBoundsTheVector) {
  // Six words of 16000 characters need 6 * 16001 = 96006 bytes once each has its terminator,
  // before any flag word is added.
  g_frontend.extraParameters = std::string(16000, 'x');
  for (int i = 0; i < 5; ++i) g_frontend.extraParameters += " " + std::string(16000, 'y');
  size_t bytes = 0;
  for (const std::string &word : Arguments()) bytes += word.size() + 1;
  EXPECT_LE(bytes, kArgumentAreaSize);
}

TEST_F(CommandLineTest, ArgumentFileJoinsItsLines) {
  Write("jexqcc.arg", "-log\r\n-DFOO\n");
  std::string text;
  ASSERT_TRUE(ReadArgumentFile(&text));
  // The carriage return and the line feed each become a blank, hence two blanks after -log and one
  // at the end.
  EXPECT_EQ(text, "-log  -DFOO ");
  const char *argv[] = {"jexqcc", "a b.src", "-v"};
  // The program name is skipped, and a word holding a blank gets quotes so that a later split
  // keeps it whole.
  EXPECT_EQ(JoinCommandLine(3, argv), "\"a b.src\" -v");
  EXPECT_TRUE(CommandLineAsksForStdout("x -STDOUT"));
}

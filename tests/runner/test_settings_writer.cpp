// Writing jexqcc.ini: the column layout, quoting, comment wrapping, and
// round trips through the reader.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

#include "compiler/driver/option_tables.h"
#include "frontend/frontend_state.h"
#include "frontend/settings.h"
#include "frontend/settings_writer.h"
#include "tests/support/scratch_directory.h"

namespace {

// Checks the settings writer from one formatted line up to a file replaced on disk. The formatting
// and quoting tests need no state; the others change g_frontend and the option tables, then look
// at the built text or send it through a file in the scratch directory and back through the
// reader. The base SetUp runs first because it makes dir_, and the base TearDown runs last because
// it deletes it.
class SettingsWriterTest : public ScratchDirectoryTest {
 protected:
  void SetUp() override {
    ScratchDirectoryTest::SetUp();
    g_frontend = FrontendState();
    InitialiseFrontEndChoices();
  }
  void TearDown() override {
    g_frontend = FrontendState();
    InitialiseFrontEndChoices();
    ScratchDirectoryTest::TearDown();
  }
  // Writes the settings, resets everything and reads them back.
  void RoundTrip() {
    std::string path = dir_ + "/jexqcc.ini";
    ASSERT_TRUE(WriteSettingsFile(path.c_str()));
    // Without this reset the old values would still be in memory, and the checks after a round
    // trip would pass even if the file held nothing.
    g_frontend = FrontendState();
    InitialiseFrontEndChoices();
    ASSERT_TRUE(ReadSettingsFile(path.c_str()));
  }
  // Returns the line of the settings text that starts with `start`.
  static std::string LineStarting(const std::string &text, const std::string &start) {
    // The added newline lets the first line match like the others, while a match in the middle of
    // a line stays impossible.
    std::string lines = "\n" + text;
    size_t at = lines.find("\n" + start);
    if (at == std::string::npos) return "";
    // The length counts from the newline before the line, so it takes in the closing newline: for
    // "\nlog on\n", at is 0 and the end is 7, which gives the 7 characters "log on\n".
    return lines.substr(at + 1, lines.find('\n', at + 1) - at);
  }
};

}  // namespace

TEST(SettingsLineFormat, FieldsInColumnsThenTheComment) {
  // Comments start at column 40. The fields before them are padded to widths of 14, 14 and 12, so
  // "log" fills 14, "on" takes 2 and 24 blanks remain.
  std::string forty(40, ' ');
  // A field too wide for its column keeps one blank after it, and the next field gives up the
  // room: 14 + 18 + 1 leaves 7 for "false". When the fields run past column 40, the comment moves
  // to a line of its own.
  struct Case {
    std::vector<std::string> fields;
    const char *comment;
    std::string line;
  } cases[] = {
      {{"log", "on"},
       "Write out a compile log",
       "log           on" + std::string(24, ' ') + "# Write out a compile log\n"},
      {{"basedir", ""},
       "The base directory",
       "basedir" + std::string(33, ' ') + "# The base directory\n"},
      {{"optimisation", "assignments", "default"},
       "x",
       "optimisation  assignments   default     # x\n"},
      {{"keyword", "a_rather_long_name", "false"},
       "y",
       "keyword       a_rather_long_name false  # y\n"},
      {{"enginebinary", "C:/Quake/engines/very-long-name-of-an-engine.exe"},
       "z",
       "enginebinary  C:/Quake/engines/very-long-name-of-an-engine.exe \n" + forty + "# z\n"},
      {{"basedir", "C:/Quake Dir"},
       "",
       "basedir       \"C:/Quake Dir\"" + std::string(12, ' ') + "# \n"},
      {{"src", "a"},
       "first\nsecond",
       "src           a" + std::string(25, ' ') + "# first\n" + forty + "# second\n"},
  };
  for (const Case &c : cases) EXPECT_EQ(FormatSettingsLine(c.fields, c.comment), c.line);
}

TEST(SettingsLineFormat, LongCommentsBreakAtTheFirstBlankAfterSixtyCharacters) {
  std::string line = FormatSettingsLine(
      {"engineargs", "-window"},
      "The engine commandline to use when debugging. You'll likely want to ensure this contains "
      "-window as well as the appropriate -game argument.");
  std::string forty(40, ' ');
  // Both full lines hold 64 characters. In the first, the blank after "likely" is the 60th
  // character and comes too early, so the break falls after "want"; the blank at the break is
  // dropped.
  EXPECT_EQ(line, "engineargs    -window" + std::string(19, ' ') +
                      "# The engine commandline to use when debugging. You'll likely want\n" +
                      forty +
                      "# to ensure this contains -window as well as the appropriate -game\n" +
                      forty + "# argument.\n");
}

// Backslashes alone do not call for quotes, as a bare token keeps them as they are. Once a blank,
// quote, #, tab or newline forces quotes, each backslash is doubled.
TEST(SettingsLineFormat, QuotesWhatABareTokenCouldNotHold) {
  struct Case {
    const char *field, *written;
  } cases[] = {
      {"plain", "plain"},
      {"C:\\quake\\id1", "C:\\quake\\id1"},
      {"", ""},
      {"two words", "\"two words\""},
      {"C:\\new dir\\tools", "\"C:\\\\new dir\\\\tools\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a#b", "\"a#b\""},
      {"tab\there", "\"tab\\there\""},
      {"line\nbreak", "\"line\\nbreak\""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(QuoteSettingsField(c.field), c.written) << c.field;
    std::vector<std::string> tokens =
        SplitSettingsLine("key " + QuoteSettingsField(c.field) + " # x");
    // An empty field is written as nothing, so only the key comes back.
    ASSERT_EQ(tokens.size(), c.field[0] ? 2u : 1u) << c.field;
    if (c.field[0]) {
      EXPECT_EQ(tokens[1], c.field);
    }
  }
}

TEST_F(SettingsWriterTest, DefaultsWriteDefaultAndReadBackWithTheMarkClear) {
  // Set on purpose: the lines must follow each row's choice, not this mark.
  g_frontend.explicitOptimisation = true;
  std::string text = BuildSettingsText();
  for (int i = 0; g_optimisationTable[i].name; ++i) {
    // The blank after the name keeps a row from matching a longer name that begins the same way.
    std::string line =
        LineStarting(text, "optimisation  " + std::string(g_optimisationTable[i].name) + " ");
    std::vector<std::string> tokens = SplitSettingsLine(line);
    ASSERT_EQ(tokens.size(), 3u) << g_optimisationTable[i].name;
    EXPECT_EQ(tokens[2], "default") << line;
  }
  RoundTrip();
  EXPECT_FALSE(g_frontend.explicitOptimisation);
  for (int i = 0; g_optimisationTable[i].name; ++i)
    EXPECT_EQ(bool(g_optimisationTable[i].attributes & OptAttrChoice),
              bool(g_optimisationTable[i].attributes & OptAttrDefaultOn));
}

TEST_F(SettingsWriterTest, ChoicesAndSettingsReadBackWhole) {
  OptimisationRow &first = g_optimisationTable[0];
  first.attributes ^= OptAttrChoice;  // differs from its default now
  FlagTableRow &keyword = KeywordRow(KeywordSwitch);
  keyword.attributes ^= FlagAttrChoice;
  // Saved now because the round trip resets the row before reading it.
  bool keywordChoice = keyword.attributes & FlagAttrChoice;
  // RoundTrip assigns to g_frontend in place, so this reference shows the values read back later.
  FrontendSettings &s = g_frontend.settings;
  s.showAll = false;  // keyword rows are hidden, their choices are still written
  s.log = s.hexen2 = s.extendedOpcodes = true;
  // Holds a blank, which forces quotes, and \n in "\new", which would read back as a newline if
  // its backslash were not doubled.
  s.engineBinary = "C:\\Program Files\\Quake\\new\\engine.exe";
  s.engineArgs = "-window -game \"my mod\"\t# not a comment";
  s.baseDirectory = "";
  g_frontend.projectFile = "progs.src";
  g_frontend.extraParameters = std::string(16383, 'p');
  std::string text = BuildSettingsText();
  EXPECT_EQ(LineStarting(text, "basedir"),
            "basedir" + std::string(33, ' ') +
                "# The base directory of the game that contains your sub directory\n");
  // Keywords are written as true or false, optimisations as on or off.
  EXPECT_NE(
      text.find("\nkeyword       switch        " + std::string(keywordChoice ? "true " : "false")),
      std::string::npos);
  std::vector<std::string> tokens =
      SplitSettingsLine(LineStarting(text, "optimisation  " + std::string(first.name) + " "));
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[2], (first.attributes & OptAttrChoice) ? "on" : "off");
  RoundTrip();
  // The file has no line for this mark; the reader sets it on meeting an optimisation value other
  // than "default".
  EXPECT_TRUE(g_frontend.explicitOptimisation) << "one optimisation differs from its default";
  EXPECT_NE(bool(first.attributes & OptAttrChoice), bool(first.attributes & OptAttrDefaultOn));
  EXPECT_EQ(bool(keyword.attributes & FlagAttrChoice), keywordChoice);
  EXPECT_TRUE(s.log);
  EXPECT_TRUE(s.hexen2);
  EXPECT_TRUE(s.extendedOpcodes);
  EXPECT_FALSE(s.showAll);
  EXPECT_EQ(s.engineBinary, "C:\\Program Files\\Quake\\new\\engine.exe");
  EXPECT_EQ(s.engineArgs, "-window -game \"my mod\"\t# not a comment");
  EXPECT_EQ(s.baseDirectory, "");
  EXPECT_EQ(g_frontend.projectFile, "progs.src");
  EXPECT_EQ(g_frontend.extraParameters, std::string(16383, 'p'));
}

TEST_F(SettingsWriterTest, FailedWriteSaysSoAndKeepsWhatWasThere) {
  std::string path = dir_ + "/jexqcc.ini";
  ASSERT_EQ(mkdir(path.c_str(), 0755), 0);  // the rename cannot replace a folder
  EXPECT_FALSE(WriteSettingsFile(path.c_str()));
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_FALSE(ReadSettingsFile(path.c_str())) << "a folder is no settings file";
  std::string out;
  EXPECT_EQ(RunJexqcc("-stdout -?", &out), 0) << out;
  // The arguments go through a shell, so the status and the output checked here are those of ls.
  // Its -A also lists names that begin with a dot.
  EXPECT_EQ(RunJexqcc("-stdout -? >/dev/null; ls -A", &out), 0);
  // The folder itself is listed without a dot after "ini", so it does not match.
  EXPECT_EQ(out.find("jexqcc.ini."), std::string::npos) << "no temporary file is left: " << out;
  EXPECT_FALSE(WriteSettingsFile((dir_ + "/missing/jexqcc.ini").c_str()));
  // Written only after the listing, since this name contains "jexqcc.ini." and would match the
  // search above.
  Write("jexqcc.ini.old", "kept");
  ASSERT_EQ(rmdir(path.c_str()), 0);
  Write("jexqcc.ini", "log on\n");
  // Differs from the 0644 a new file gets under the common umask 022, so a lost mode would show.
  chmod(path.c_str(), 0640);
  ASSERT_TRUE(WriteSettingsFile(path.c_str()));
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u) << "a replaced file keeps its permissions";
}

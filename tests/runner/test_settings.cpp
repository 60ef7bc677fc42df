// Reading jexqcc.ini: tokens, value words, the keys and the option lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/driver/option_tables.h"
#include "frontend/frontend_state.h"
#include "frontend/settings.h"

namespace {

// Checks the settings reader in three steps: splitting a line into tokens, turning a value word
// into a number, and applying a whole text to g_frontend and the option tables. The first two
// steps need no shared state and run as plain tests. The others write to globals that outlive a
// test, so they use this fixture, which resets the state and the table choices before and after
// each one.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_frontend = FrontendState();
    InitialiseFrontEndChoices();
  }
  void TearDown() override {
    g_frontend = FrontendState();
    InitialiseFrontEndChoices();
  }
};

// The front end's choice of an optimisation.
bool OptimisationChoice(OptimisationId id) {
  return g_optimisationTable[id].attributes & OptAttrChoice;
}

}  // namespace

TEST(SettingsLine, SplitsQuotedBareAndCommentedTokens) {
  using Tokens = std::vector<std::string>;
  EXPECT_EQ(SplitSettingsLine("log  on\t# Write out a compile log"), (Tokens{"log", "on"}));
  EXPECT_EQ(SplitSettingsLine("basedir \"C:/Quake Dir\" # x"), (Tokens{"basedir", "C:/Quake Dir"}));
  EXPECT_EQ(SplitSettingsLine("engineargs \"a\\\"b\\\\c\\td\""), (Tokens{"engineargs", "a\"b\\c\td"}));
  // A # ends a bare token even with no blank before it.
  EXPECT_EQ(SplitSettingsLine("flag kce#comment"), (Tokens{"flag", "kce"}));
  EXPECT_EQ(SplitSettingsLine("   # only a comment"), Tokens{});
  EXPECT_EQ(SplitSettingsLine("src \"unterminated"), (Tokens{"src", "unterminated"}));
}

TEST(SettingsLine, ReadsValueWords) {
  struct Case { const char *word; int value; bool isDefault; };
  const Case cases[] = {{"on", 1, false},  {"TRUE", 1, false}, {"yes", 1, false},
                        {"off", 0, false}, {"false", 0, false}, {"No", 0, false},
                        {"default", 0, true}, {"7", 7, false}, {"junk", 0, false}};
  for (const Case &c : cases) {
    // Starts as the opposite of the expected answer, so a call that left it unwritten would fail.
    bool isDefault = !c.isDefault;
    EXPECT_EQ(ParseSettingValue(c.word, &isDefault), c.value) << c.word;
    EXPECT_EQ(isDefault, c.isDefault) << c.word;
  }
}

TEST_F(SettingsTest, KeysSetTheSettingsAndCutLongTexts) {
  // Upper-case LOG checks that keys ignore case, and the \r\n after -DFOO that the carriage return
  // stays out of the value.
  ApplySettingsText(
      "LOG on\ncompileonstart yes\nshowall 1\nextramargins off\nhexen2 true\n"
      "extendedopcodes default\nenginebinary \"my engine\"\nbasedir ..\nsrcfile progs.src\n"
      "parameters -DFOO\r\nengineargs \"-window -game x\"\nsrc " + std::string(300, 'q') + "\n");
  const FrontendSettings &s = g_frontend.settings;
  EXPECT_TRUE(s.log);
  EXPECT_TRUE(s.compileOnStart);
  EXPECT_TRUE(s.showAll);
  EXPECT_FALSE(s.extraMargins);
  EXPECT_TRUE(s.hexen2);
  EXPECT_FALSE(s.extendedOpcodes);
  EXPECT_EQ(s.engineBinary, "my engine");
  EXPECT_EQ(s.baseDirectory, "..");
  EXPECT_EQ(g_frontend.projectFile, "progs.src");
  // Of the 300 letters 255 stay; with a closing null they make up the 256 bytes.
  EXPECT_EQ(g_frontend.sourceDirectory, std::string(255, 'q')) << "cut to its 256 bytes";
  EXPECT_EQ(g_frontend.extraParameters, "-DFOO");
  EXPECT_EQ(s.engineArgs, "-window -game x");
}

TEST_F(SettingsTest, OptimisationLinesSetTheChoiceAndTheExplicitMark) {
  bool localsDefault = g_optimisationTable[OptLocals].attributes & OptAttrDefaultOn;
  // Asks for the opposite of the default, so the choice must change whichever way the table is
  // set.
  ApplySettingsText("optimisation LOCALS " + std::string(localsDefault ? "off" : "on") + "\n");
  EXPECT_NE(OptimisationChoice(OptLocals), localsDefault);
  EXPECT_TRUE(g_frontend.explicitOptimisation);
  ApplySettingsText("opt locals default\n");
  EXPECT_EQ(OptimisationChoice(OptLocals), localsDefault);
  EXPECT_FALSE(g_frontend.explicitOptimisation) << "every reading starts with the mark clear";
}

TEST_F(SettingsTest, FlagAndKeywordLinesSetTheChoice) {
  FlagTableRow &kce = FlagRow(FlagKce);
  bool kceDefault = kce.attributes & FlagAttrDefaultOn;
  ApplySettingsText(std::string("fl KCE ") + (kceDefault ? "false" : "true") + "\nkeyword switch false\n");
  // The mask leaves the bit's own value, so bool() brings it to 0 or 1 before it is compared with
  // a bool.
  EXPECT_NE(bool(kce.attributes & FlagAttrChoice), kceDefault);
  EXPECT_FALSE(KeywordRow(KeywordSwitch).attributes & FlagAttrChoice);
  ApplySettingsText("flag kce default\nkeyword switch on\n");
  EXPECT_EQ(bool(kce.attributes & FlagAttrChoice), kceDefault);
  EXPECT_TRUE(KeywordRow(KeywordSwitch).attributes & FlagAttrChoice);
}

TEST_F(SettingsTest, UnknownKeysAreReportedAndSkipped) {
  testing::internal::CaptureStdout();
  ApplySettingsText("colour blue\nlog on\n");
  std::string out = testing::internal::GetCapturedStdout();
  // The report names the key but not its value, and the line after it still takes effect.
  EXPECT_EQ(out, "Unknown setting: \ncolour\n");
  EXPECT_TRUE(g_frontend.settings.log);
}

TEST_F(SettingsTest, AMissingFileChangesNothing) {
  g_frontend.settings.log = true;
  EXPECT_FALSE(ReadSettingsFile("/nonexistent/jexqcc.ini"));
  EXPECT_TRUE(g_frontend.settings.log);
}

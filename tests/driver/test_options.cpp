// Option tables and command-line option set-up.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "compiler/driver/driver.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/options.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "tests/support/memory_host.h"

namespace {

// Filled by RecordDefine in call order, so a test can compare the whole sequence. SetUp empties it
// but Run does not, so a test that runs the set-up twice has to clear it in between.
std::vector<std::pair<std::string, std::string>> g_defined;

// Records -D definitions the set-up hands to the preprocessor.
void RecordDefine(const char *name, const char *value) {
  // A definition without text arrives as a null value, from which no std::string may be built. The
  // marker also keeps it distinct from a definition with empty text.
  g_defined.emplace_back(name, value ? value : "<none>");
}

// Gives each test a fresh memory host and session, and puts the shared option state back
// afterwards. Tests call Run, then look at the global tables and at Printed. SetUp and TearDown
// must stay repeatable as a pair, because ArgumentForms calls both by hand between its cases.
class OptionsSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    // The copy has to come before ResetRun, which is handed the memory host and an empty argument
    // list.
    saved_ = g_session;
    ResetMemoryHost();
    ResetRun(MemoryHost(), 0, nullptr);
    g_defined.clear();
    g_optionPreprocessorHooks = {nullptr, RecordDefine};
  }
  void TearDown() override {
    // Cleared so that a set-up run outside this fixture no longer appends to g_defined.
    g_optionPreprocessorHooks = {};
    // The session's argv points into argv_, which dies with the fixture, so the old pointer has to
    // come back here. Only these four session fields are restored.
    g_session.argc = saved_.argc;
    g_session.argv = saved_.argv;
    g_session.host = saved_.host;
    g_session.parseOnly = saved_.parseOnly;
    ResetFlagDefaults();
    ResetOptimisationDefaults();
    ResetWarningDefaults(false);
    // The target is a plain global that the three resets above are not relied on to cover, so it
    // is put back by hand.
    g_targetOption = TargetId;
  }
  // Resets the flags as the driver does and runs the set-up on `arguments`.
  void Run(const std::vector<std::string> &arguments) {
    // The strings are copied into the fixture first because argv_ holds only pointers to their
    // characters. Both members must stay unchanged for as long as the session uses the arguments.
    args_ = arguments;
    // Drops the pointers of an earlier run and puts the program name at index 0, so {"-O2"} gives
    // an argc of 2.
    argv_.assign(1, "jexqcc");
    for (const std::string &a : args_) argv_.push_back(a.c_str());
    g_session.argc = int(argv_.size());
    // Taken only after the last push_back, since growing the vector can move its storage.
    g_session.argv = argv_.data();
    // Only the flags are reset here. Optimisations, warnings and the target must be reset by
    // SetupOptions itself, which EachSetupStartsAfresh relies on.
    ResetFlagDefaults();
    SetupOptions();
  }
  // Refers to the host's live text, which gathers the output of successive runs until
  // ResetMemoryHost empties it.
  const std::string &Printed() { return g_memoryHost.printed; }

  CompilerSession saved_;
  std::vector<std::string> args_;
  std::vector<const char *> argv_;
};

// Every row's state word is the array slot of its enum index, so the hot
// path tests read the row they name; the tables end with an empty row.
TEST(OptionsTables, RowsMatchTheirIndexes) {
  // The keywords take the first KeywordCount rows of the table, so their enum value indexes it
  // directly; the other flags are reached through FlagRow.
  for (int i = 0; i < KeywordCount; i++) {
    EXPECT_EQ(g_flagTable[i].state, &g_keywordState[i]) << i;
    // Nine is the length of "Keyword: " with its trailing space, so only the prefix is compared.
    EXPECT_EQ(strncmp(g_flagTable[i].label, "Keyword: ", 9), 0) << i;
    EXPECT_TRUE(g_flagTable[i].attributes & FlagAttrHidden) << i;
    EXPECT_TRUE(g_flagTable[i].attributes & FlagAttrPragma) << i;
  }
  for (int i = 0; i < FlagCount; i++) {
    const FlagTableRow &row = FlagRow(FlagId(i));
    EXPECT_EQ(row.state, &g_flagState[i]) << i;
    EXPECT_NE(strncmp(row.label, "Keyword: ", 9), 0) << row.name;
    EXPECT_FALSE(row.attributes & FlagAttrHidden) << row.name;
  }
  // The null name sits one past the last counted row. A row added without its count, or a count
  // without its row, fails here.
  EXPECT_EQ(g_flagTable[kFlagTableRows].name, nullptr);
  for (int i = 0; i < OptimisationCount; i++)
    EXPECT_EQ(g_optimisationTable[i].state, &g_optimisationState[i]) << i;
  EXPECT_EQ(g_optimisationTable[OptimisationCount].name, nullptr);
  EXPECT_EQ(g_targetNames[kTargetNameRows].name, nullptr);
  EXPECT_EQ(WarningCodes[kWarningCodeRows].code, nullptr);
}

// What a row's level and attribute bits make the options do: the level
// an optimisation joins -O at, whether a pragma may change a flag.
TEST(OptionsTables, RowLevelsAndAttributesGovernTheSettings) {
  // Levels 3 and 4 are tried side by side to pin the exact level at which this row joins. Level 4
  // is reachable by this call, while the argument -O4 is refused with a warning in
  // UnknownNamesWarn.
  SetOptimisationLevel(3);
  EXPECT_FALSE(OptimisationOn(OptVectorcalls));
  SetOptimisationLevel(4);
  EXPECT_TRUE(OptimisationOn(OptVectorcalls));
  ResetOptimisationDefaults();
  ResetFlagDefaults();
  EXPECT_FALSE(FlagOn(FlagAcc));
  EXPECT_EQ(SetFlagFromPragma("acc", true), PragmaFlagLocked);
  EXPECT_FALSE(FlagOn(FlagAcc));
  // This flag is on by default, so switching it off is the direction that shows a change.
  EXPECT_EQ(SetFlagFromPragma("ifvector", false), PragmaFlagSet);
  EXPECT_FALSE(FlagOn(FlagIfvector));
  ResetFlagDefaults();
}

// Defaults after a reset: keywords, flags and optimisations.
TEST(OptionsTables, DefaultsAfterReset) {
  // Flags and optimisations keep their states in separate arrays, so each needs its own reset.
  ResetFlagDefaults();
  ResetOptimisationDefaults();
  for (KeywordId off : {KeywordUnused, KeywordUsed, KeywordIgnore, KeywordState,
                        KeywordInout, KeywordThinktime, KeywordUntil,
                        KeywordLoop})
    EXPECT_FALSE(KeywordOn(off)) << KeywordRow(off).name;
  EXPECT_TRUE(KeywordOn(KeywordSwitch));
  EXPECT_TRUE(KeywordOn(KeywordVector));
  EXPECT_TRUE(FlagOn(FlagKce));
  EXPECT_TRUE(FlagOn(FlagIfvector));
  EXPECT_TRUE(FlagOn(FlagVectorlogic));
  EXPECT_FALSE(FlagOn(FlagSubscope));
  EXPECT_TRUE(OptimisationOn(OptAssignments));
  EXPECT_TRUE(OptimisationOn(OptConstantarithmatic));
  EXPECT_FALSE(OptimisationOn(OptLocals));
  EXPECT_FALSE(OptimisationOn(OptPrecacheFile));
}

// Lookups ignore case; short names win; the target table's first match.
TEST(OptionsTables, Lookups) {
  // Addresses are compared, not names, so the lookup must return the very row that the enum value
  // stands for.
  EXPECT_EQ(FindFlagRow("SWITCH"), &KeywordRow(KeywordSwitch));
  EXPECT_EQ(FindFlagRow("Kce"), &FlagRow(FlagKce));
  EXPECT_EQ(FindFlagRow("vector"), &KeywordRow(KeywordVector));
  // The leading "No" belongs to this flag's name; the lookup must not take it for a negating
  // prefix.
  EXPECT_EQ(FindFlagRow("NoBoundChecks"), &FlagRow(FlagNoboundchecks));
  EXPECT_EQ(FindFlagRow("nosuch"), nullptr);
  EXPECT_EQ(FindOptimisation("L"), &g_optimisationTable[OptLocals]);
  EXPECT_EQ(FindOptimisation("locals"), &g_optimisationTable[OptLocals]);
  // The name must match a whole short or long name. "lo" finds its own row and is not taken as the
  // beginning of "locals".
  EXPECT_EQ(FindOptimisation("lo"), &g_optimisationTable[OptLocalsOverlapping]);
  EXPECT_EQ(FindOptimisation("none"), nullptr);
  EXPECT_EQ(FindTargetByName("DarkPlaces"), int(TargetDp));
  EXPECT_EQ(FindTargetByName("bigprogs"), int(TargetKk7));
  EXPECT_EQ(FindTargetByName("jexh2"), int(TargetJexH2));
  // Not every target can be chosen by name; -1 is the result for a name the table lacks.
  EXPECT_EQ(FindTargetByName("jexdbg"), -1);
}

// The keyword and flag pragmas change only rows that allow it.
TEST(OptionsTables, PragmaChangesOnlyAllowedRows) {
  ResetFlagDefaults();
  EXPECT_EQ(SetFlagFromPragma("Subscope", true), PragmaFlagSet);
  EXPECT_TRUE(FlagOn(FlagSubscope));
  EXPECT_EQ(SetFlagFromPragma("switch", false), PragmaFlagSet);
  EXPECT_FALSE(KeywordOn(KeywordSwitch));
  // A known but locked row and an unknown name give different results, so the caller can tell them
  // apart.
  EXPECT_EQ(SetFlagFromPragma("caseinsens", true), PragmaFlagLocked);
  EXPECT_FALSE(FlagOn(FlagCaseinsens));
  EXPECT_EQ(SetFlagFromPragma("bogus", true), PragmaFlagUnknown);
  ResetFlagDefaults();
}

// Each argument form, with the state it must leave behind.
TEST_F(OptionsSetup, ArgumentForms) {
  struct Case {
    std::vector<std::string> args;
    // Evaluated after Run, because it reads the global option state that the arguments have just
    // changed.
    std::function<bool()> holds;
    const char *what;
  };
  const std::vector<Case> cases = {
      {{}, [] { return OptimisationOn(OptAssignments) && !OptimisationOn(OptLocals); },
       "defaults without a level"},
      {{"-O2", "-Ono-overlaptemps"},
       [] {
         // Arguments apply in order: level 2 switches its rows on, then the second argument takes
         // one out. Strip-functions stays off because it joins only at level 3.
         return !OptimisationOn(OptOverlaptemps) && OptimisationOn(OptAssignments) &&
                OptimisationOn(OptLocals) && OptimisationOn(OptCompoundJumps) &&
                !OptimisationOn(OptStripFunctions);
       },
       "-O2 then one switched off"},
      {{"-O0"}, [] { return !OptimisationOn(OptAssignments); }, "-O0"},
      {{"-Olocals"}, [] { return OptimisationOn(OptLocals); }, "long name"},
      {{"-Ol"}, [] { return OptimisationOn(OptLocals); }, "short name"},
      {{"/oL"}, [] { return OptimisationOn(OptLocals); }, "slash form, any case"},
      {{"-ONO-assignments"}, [] { return !OptimisationOn(OptAssignments); }, "NO- prefix"},
      {{"-O3"},
       [] { return OptimisationOn(OptStripFunctions) && !OptimisationOn(OptVectorcalls); },
       "-O3 leaves level-4 rows off"},
      {{"-O3", "/Debug"},
       [] {
         // Walks the table by attribute, so a row newly marked as harmful to debugging is covered
         // without touching this test.
         for (int i = 0; i < OptimisationCount; i++)
           if ((g_optimisationTable[i].attributes & OptAttrHurtsDebug) &&
               *g_optimisationTable[i].state)
             return false;
         // Guards against passing because everything was switched off. Precache-file is off by
         // default, so finding it on shows that -O3 took effect.
         return OptimisationOn(OptAssignments) && OptimisationOn(OptPrecacheFile);
       },
       "/Debug switches off what harms debugging"},
      {{"-Kfor", "-Fno-switch"},
       [] { return KeywordOn(KeywordFor) && !KeywordOn(KeywordSwitch); },
       "keywords by -K and -F"},
      {{"-Kstate"}, [] { return KeywordOn(KeywordState); }, "keyword switched on"},
      {{"-Fno-kce"}, [] { return !FlagOn(FlagKce); }, "-F flag off"},
      {{"-Kno-kce"}, [] { return !FlagOn(FlagKce); }, "-K accepts flags"},
      {{"/FSUBSCOPE"}, [] { return FlagOn(FlagSubscope); }, "slash form of -F"},
      {{"-Fcorrect-logic"},
       [] {
         return ExtraFlagOn(ExtraCorrectLogic) && ExtraFlagOn(ExtraCorrectVectorLogic) &&
                !ExtraFlagOn(ExtraShortLogic);
       },
       "correct-logic sets both words"},
      {{"-Fshort-logic", "-Fno-short-logic", "-Ftrue-empty-strings",
        "-Ffalse-empty-strings"},
       [] {
         // The true and false forms are two independent words: giving the second does not clear
         // the first.
         return !ExtraFlagOn(ExtraShortLogic) && ExtraFlagOn(ExtraTrueEmptyStrings) &&
                ExtraFlagOn(ExtraFalseEmptyStrings);
       },
       "extra -F words on and off"},
      {{"-TDP"}, [] { return g_targetOption == TargetDp; }, "-T ignores case"},
      {{"/Tqtest"}, [] { return g_targetOption == TargetQtest; }, "/T form"},
      {{"-Tkkqwsv"}, [] { return g_targetOption == TargetKk7; }, "kk7 name"},
      {{"-Tparse"},
       [] { return g_session.parseOnly && g_targetOption == TargetId; },
       "parse-only"},
      {{"-dp"}, [] { return g_targetOption == TargetDp; }, "legacy -dp"},
      {{"-JEX"}, [] { return g_targetOption == TargetJex; }, "legacy -jex"},
      {{"-h2"},
       [] {
         return g_targetOption == TargetHexen2 && KeywordOn(KeywordThinktime) &&
                KeywordOn(KeywordUntil) && KeywordOn(KeywordLoop) &&
                g_diag.warningState[kWarnCaseInsensitiveFrame] == 0;
       },
       "-h2 target, HexenC keywords, warning 33 off"},
      {{"-jexh2"},
       [] {
         return g_targetOption == TargetJexH2 && KeywordOn(KeywordLoop) &&
                g_diag.warningState[kWarnCaseInsensitiveFrame] == 0;
       },
       "-jexh2"},
      {{"-h2", "-Tdp"},
       [] { return g_targetOption == TargetDp && !KeywordOn(KeywordThinktime); },
       "-T overrides the legacy switch"},
      {{"-Tjexh2"},
       [] { return KeywordOn(KeywordUntil) && g_diag.warningState[kWarnCaseInsensitiveFrame] == 1; },
       "-T hexen target: keywords, but warning 33 follows the legacy switch"},
  };
  for (const Case &c : cases) {
    Run(c.args);
    EXPECT_TRUE(c.holds()) << c.what;
    // An unrecognised argument prints a warning, so empty output shows that each form was
    // understood.
    EXPECT_EQ(Printed(), "") << c.what;
    // Cycles the fixture by hand so that no case sees the state of the one before. SetUp comes
    // last, which leaves a fresh set-up for the framework's own TearDown.
    TearDown();
    SetUp();
  }
}

// The set-up starts from the defaults each time: an earlier run's choices
// do not leak into the next one.
TEST_F(OptionsSetup, EachSetupStartsAfresh) {
  Run({"-Ol", "-Fsubscope", "-Ftrue-empty-strings", "-Tparse", "-h2", "-Wall"});
  g_session.parseOnly = false;  // the driver clears it before the set-up
  Run({});
  EXPECT_FALSE(OptimisationOn(OptLocals));
  EXPECT_FALSE(FlagOn(FlagSubscope));
  EXPECT_FALSE(ExtraFlagOn(ExtraTrueEmptyStrings));
  EXPECT_FALSE(KeywordOn(KeywordThinktime));
  EXPECT_EQ(g_targetOption, TargetId);
  EXPECT_EQ(g_diag.warningState[kWarnUninitialised], 0);
  EXPECT_FALSE(g_session.parseOnly);
}

// The optimisation mark: any -O argument with text after it.
TEST_F(OptionsSetup, OptimisationMark) {
  Run({});
  EXPECT_FALSE(g_optimisationsGiven);
  // The option letter is matched in any case, so only the missing text after it separates the
  // output switch from an optimisation.
  Run({"-o", "out.dat"});
  EXPECT_FALSE(g_optimisationsGiven);
  Run({"-O1"});
  EXPECT_TRUE(g_optimisationsGiven);
  // Switching an optimisation off counts as giving one, just like a level does.
  Run({"-Ono-locals"});
  EXPECT_TRUE(g_optimisationsGiven);
}

// -D hands NAME and the text after the first '=' to the preprocessor,
// after the predefined JEXQCC.
TEST_F(OptionsSetup, Defines) {
  // Four arguments give two definitions: "-dp" is the legacy target switch and not a definition of
  // "p", and a bare "-D" defines nothing.
  Run({"-Dfoo=bar=baz", "-Dbare", "-dp", "-D"});
  std::vector<std::pair<std::string, std::string>> expected = {
      {"JEXQCC", "<none>"}, {"foo", "bar=baz"}, {"bare", "<none>"}};
  EXPECT_EQ(g_defined, expected);

  // An overlong name is cut to fit the name buffer, never overrun.
  g_defined.clear();
  // The 3000-character name is cut to 1023, yet the value "1" behind it still arrives, so the cut
  // must not lose the place of the '='.
  Run({"-D" + std::string(3000, 'n') + "=1"});
  // Stops the test here if an entry is missing, since index 1 is read next; index 0 is the
  // predefined name.
  ASSERT_EQ(g_defined.size(), 2u);
  EXPECT_EQ(g_defined[1].first, std::string(1023, 'n'));
  EXPECT_EQ(g_defined[1].second, "1");
}

// Unknown names give warning 0 without a location; warning 0 can be off.
TEST_F(OptionsSetup, UnknownNamesWarn) {
  // Some near misses are deliberate: short-logic is a word of -F only, and "parse" must be in
  // lower case although target names match in any case.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"-Obogus", ": warning: Unrecognised optimisation parameter (-Obogus)\n"},
      {"-O4", ": warning: Unrecognised optimisation parameter (-O4)\n"},
      {"-Kshort-logic", ": warning: Unrecognised keyword parameter (-Kshort-logic)\n"},
      {"-Fbogus", ": warning: Unrecognised flag parameter (-Fbogus)\n"},
      {"-TPARSE", ": warning: Unrecognised target parameter (-TPARSE)\n"},
      {"-Tjexdbg", ": warning: Unrecognised target parameter (-Tjexdbg)\n"},
      {"-Wbogus", ": warning: Unrecognised warning parameter (-Wbogus)\n"},
      {"-Werror-Q999", ": warning: Unrecognised warning parameter (-Werror-Q999)\n"},
  };
  for (const auto &c : cases) {
    ResetMemoryHost();
    Run({c.first});
    EXPECT_EQ(Printed(), c.second) << c.first;
  }
  ResetMemoryHost();
  // -Wnone sets warning 0 to state 0, so the argument that printed a line in the table above now
  // prints nothing.
  Run({"-Wnone", "-Obogus"});
  EXPECT_EQ(Printed(), "");
}

// Values of -src, -srcfile, -qc and -o, and absolute paths, are never taken
// for '/' options.
TEST_F(OptionsSetup, PathsAreNotOptions) {
  // Each path starts with a slash and an option letter, so reading any of them as an option would
  // print a warning. The one ending in Wx.qc follows no switch that takes a value, so it must be
  // recognised as a path by itself.
  Run({"-srcfile", "/Work/progs.src", "-o", "/Fout.dat", "/work/qc/Wx.qc",
       "-src", "/Kdir"});
  EXPECT_EQ(Printed(), "");
  // The counter-check: a slash form with an unknown name still warns, so the silence above does
  // not come from ignoring slashes.
  Run({"/Wbogus"});
  EXPECT_NE(Printed(), "");
}

// Warning groups and codes, applied in order; "error" after all others.
TEST_F(OptionsSetup, WarningGroups) {
  // The expected states are 0 for off, 1 for a warning and 2 for an error.
  struct Case {
    std::vector<std::string> args;
    std::vector<std::pair<int, int>> states;  // id, expected state
  };
  // In the row that begins with -Werror, J302 is switched on afterwards and still ends at 2,
  // because errors are raised after all other arguments. Q205 is switched off and stays 0, since
  // raising affects only what is on. Ids 67 and 154 start at 2, and -Wnone leaves 67 there.
  const std::vector<Case> cases = {
      {{}, {{0, 1}, {3, 0}, {8, 0}, {13, 0}, {33, 1}, {60, 0}, {66, 1}, {67, 2}, {154, 2}}},
      {{"-Wall"}, {{3, 0}, {40, 0}, {47, 0}, {8, 1}, {24, 1}, {60, 1}}},
      {{"-Wextra"}, {{3, 1}, {40, 1}, {47, 1}}},
      {{"-Wnone"}, {{0, 0}, {14, 0}, {66, 0}, {67, 2}}},
      {{"-Wall", "-Werror"}, {{0, 2}, {8, 2}, {3, 0}, {67, 2}}},
      {{"-Werror", "-WJ302", "-Wno-q205"}, {{8, 2}, {14, 0}, {2, 2}, {3, 0}}},
      {{"-Wno-mundane"}, {{2, 0}, {10, 0}, {14, 0}, {54, 0}, {0, 1}, {5, 1}}},
      {{"-WJ302"}, {{8, 1}}},
      {{"-Wall", "-Wno-J302"}, {{8, 0}}},
      {{"-Werror-Q205"}, {{14, 2}, {15, 1}}},
      {{"/wq100", "-WNO-Q100"}, {{18, 0}}},
  };
  for (const Case &c : cases) {
    Run(c.args);
    // The label uses only the first argument, and an empty list has none to index.
    std::string what = c.args.empty() ? "(none)" : c.args[0];
    for (auto [id, state] : c.states)
      EXPECT_EQ(g_diag.warningState[id], state) << what << " id " << id;
    EXPECT_EQ(Printed(), "") << what;
  }
}

}  // namespace

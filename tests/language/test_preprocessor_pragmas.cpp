// Pragmas: the settings they change, their argument rules and messages,
// and a preprogs.src-style project driven by directives.
#include <string>
#include <vector>

#include "compiler/codegen/definition_notes.h"
#include "compiler/codegen/defs.h"
#include "compiler/driver/progs_writer.h"
#include "tests/language/preprocessor_test_support.h"

namespace {

using Tokens = std::vector<std::string>;

// A warning state is a number here: 0 is off, 1 warns and 2 makes it an error. The state words
// disable, enable and error store 0, 1 and 2.
TEST_F(PreprocessorTest, PragmasWarningStates) {
  Run("#pragma warning disable Q205\n#pragma warning error J302\n"
      "#pragma warning enable Q203\n#pragma WARNING toggle J208\n");
  EXPECT_EQ(Printed(), "");
  EXPECT_EQ(g_diag.warningState[kWarnNoEffect], 0);
  EXPECT_EQ(g_diag.warningState[kWarnUninitialised], 2);
  EXPECT_EQ(g_diag.warningState[kWarnMissingReturnValue], 1);
  EXPECT_EQ(g_diag.warningState[kWarnUnreferencedConstant], 0);  // off stays off when toggled
  // Toggling steps an error down to a plain warning, 2 to 1, while the toggle above left 0 at 0.
  g_diag.warningState[kWarnUnreferencedConstant] = 2;
  Run("#pragma warning toggle J208\n");
  EXPECT_EQ(g_diag.warningState[kWarnUnreferencedConstant], 1);
  Run("#pragma warning sometimes Q205\n");
  EXPECT_TRUE(PrintedHas("warning state not recognised"));
  Run("#pragma warning on X999\n");
  EXPECT_TRUE(PrintedHas("warning id not recognised"));
}

TEST_F(PreprocessorTest, PragmasKeywordsAndFlags) {
  Run("#pragma flag enable fastarrays\n#pragma keyword disable switch\n");
  EXPECT_EQ(Printed(), "");
  EXPECT_TRUE(FlagOn(FlagFastarrays));
  EXPECT_FALSE(KeywordOn(KeywordSwitch));
  const struct {
    const char *line, *message;
  } cases[] = {
      {"#pragma flag maybe fastarrays", "compiler flag state not recognised"},
      {"#pragma flag on nosuchflag", "keyword/flag nosuchflag not recognised"},
      {"#pragma flag on caseinsens", "Cannot enable/disable keyword/flag via a pragma"},
      {"#pragma nosuchpragma 1", "Unknown pragma 'nosuchpragma'"},
  };
  for (const auto &c : cases) {
    Run(c.line);
    EXPECT_TRUE(PrintedHas(c.message)) << c.line << "\n" << Printed();
  }
  // The refused line asked for "on", so the flag being off shows that the refusal changed nothing
  // besides printing its message.
  EXPECT_FALSE(FlagOn(FlagCaseinsens));
}

// The steps build on each other: the optimisation states left by one run are the starting point of
// the next, so their order matters.
TEST_F(PreprocessorTest, PragmasOptimisation) {
  Run("#pragma optimise 0\n");
  // Level 0 clears the whole table, which gives the following runs a known start.
  for (int i = 0; i < OptimisationCount; ++i) EXPECT_EQ(g_optimisationState[i], 0) << i;
  Run("#pragma optimize 3\n#pragma optimise no-locals\n");
  EXPECT_EQ(Printed(), "");
  EXPECT_TRUE(OptimisationOn(OptStripFunctions));
  EXPECT_FALSE(OptimisationOn(OptLocals));
  EXPECT_FALSE(OptimisationOn(OptVectorcalls));  // level 4: no level enables it
  Run("#pragma optimise addon\n");
  // Level 3 had switched this on, so "addon" has to clear it and not merely leave it alone.
  EXPECT_FALSE(OptimisationOn(OptStripFunctions));
  EXPECT_TRUE(OptimisationOn(OptCompoundJumps));
  Run("#pragma optimise bogus\n");
  EXPECT_TRUE(PrintedHas("pragma optimise: bogus unsupported"));

  // the command line's choices win
  g_optimisationsGiven = true;
  // Any of these lines would show if it got through: level 0 and "no-assignments" would clear
  // OptAssignments, and level 3 would set OptStripFunctions again, as it did above. Both states
  // stay as "addon" left them.
  Run("#pragma optimise 0\n#pragma optimise no-assignments\n#pragma optimise 3\n");
  EXPECT_TRUE(OptimisationOn(OptAssignments));
  EXPECT_FALSE(OptimisationOn(OptStripFunctions));
  EXPECT_TRUE(PrintedHas("pragma optimise 0: overriden by commandline"));
  EXPECT_TRUE(PrintedHas("pragma optimise no-assignments: overriden by commandline"));
  EXPECT_TRUE(PrintedHas("pragma optimise 3: overriden by commandline"));
  // Set by hand because the optimisation was off at this point, and "mutator" needs something to
  // disable. It takes effect although g_optimisationsGiven is still true, unlike the three
  // requests before it.
  SetOptimisation(OptStripFunctions, true);
  Run("#pragma optimise mutator\n");
  EXPECT_TRUE(PrintedHas("pragma optimise mutator: disabling strip_functions"));
  EXPECT_FALSE(OptimisationOn(OptStripFunctions));

  // Cleared so that the next refusal can come only from being inside a function, not from the
  // command line's choices.
  g_optimisationsGiven = false;
  QccDef function{};
  function.name = "think";
  SetReportFunction(&function);
  Run("#pragma optimise 0\n");
  // The reported function is a local of this test, so the pointer is taken back before the checks
  // and before the local goes out of scope.
  SetReportFunction(nullptr);
  EXPECT_TRUE(PrintedHas("pragma optimise: unable to change optimisation options mid-function"));
  EXPECT_TRUE(OptimisationOn(OptAssignments));
}

// Names match without regard to case, and several names may mean one target: "debug" and
// "jexdebug" both give TargetJexDbg.
TEST_F(PreprocessorTest, PragmasTarget) {
  const struct {
    const char *name;
    TargetFormat target;
  } cases[] = {{"hexen2", TargetHexen2}, {"H2", TargetHexen2}, {"kk7", TargetKk7},
               {"DarkPlaces", TargetDp}, {"jexdebug", TargetJexDbg},
               {"JEX", TargetJex},       {"jexh2", TargetJexH2},
               {"standard", TargetId},   {"debug", TargetJexDbg},
               {"qtest", TargetQtest},   {"id", TargetId}};
  for (const auto &c : cases) {
    Run(std::string("#pragma target ") + c.name);
    EXPECT_EQ(g_targetOption, c.target) << c.name;
  }
  EXPECT_EQ(Printed(), "");
  Run("#pragma TARGET zorblax");
  EXPECT_TRUE(PrintedHas("Unknown target 'zorblax'. Ignored.\nValid targets are: ID, "
                         "HEXEN2, JEX, JEXH2, KK7, DP(patched)"));
  // The last name in the table was "id", so TargetId here means that an unknown name keeps the
  // previous target.
  EXPECT_EQ(g_targetOption, TargetId);

  // after the first statement the Hexen II kind may not change
  g_program.numStatements = 3;
  // Starting from TargetId, the first line would cross into the Hexen II kind and is refused. The
  // second stays outside that kind and is accepted, so the target ends as TargetDp.
  Run("#pragma target hexen2\n#pragma target dp");
  EXPECT_TRUE(PrintedHas("Cannot switch to hexen2 target 'hexen2' after the first "
                         "statement. Ignored."));
  EXPECT_EQ(g_targetOption, TargetDp);
  // The same rule from the other side: leaving the Hexen II kind for "id" is refused, while going
  // from TargetJexH2 to "h2" stays within it and is allowed.
  g_targetOption = TargetJexH2;
  Run("#pragma target id\n#pragma target h2");
  EXPECT_TRUE(PrintedHas("Cannot switch from hexen2 target 'id' after the first "
                         "statement. Ignored."));
  EXPECT_EQ(g_targetOption, TargetHexen2);
}

// The name is taken relative to the source directory. With "qc/src/", "../progs.dat" removes
// "src/" and gives "qc/progs.dat". With "qc/", the first of three "../" uses up the directory and
// the other two stay in front. A leading "./" is dropped, and text after a blank is ignored.
TEST_F(PreprocessorTest, PragmasOutputName) {
  const struct {
    const char *sourceDir, *argument, *output;
  } cases[] = {
      {"", "progs.dat", "progs.dat"},
      {"", "../progs.dat", "../progs.dat"},
      {"qc/src/", "../progs.dat", "qc/progs.dat"},
      {"qc/", "../../../id1/progs.dat", "../../id1/progs.dat"},
      {"qc/", "./x.dat junk", "qc/x.dat"},
  };
  for (const auto &c : cases) {
    snprintf(g_session.sourceDir, sizeof g_session.sourceDir, "%s", c.sourceDir);
    // Emptied so that the name counts as changed, because the message is printed only on a change.
    g_session.outputFile[0] = 0;
    Run(std::string("#pragma PROGS_DAT ") + c.argument);
    EXPECT_STREQ(g_session.outputFile, c.output) << c.argument;
    // An exact match works inside the loop because Run starts with empty output, so messages of
    // earlier cases are gone.
    EXPECT_EQ(Printed(), std::string("Outputfile: ") + c.output + "\n");
  }
  // The source directory is still "qc/" from the last case, so this resolves to the "qc/x.dat"
  // already stored.
  Run("#pragma progs_dat ./x.dat");  // unchanged: nothing printed
  EXPECT_EQ(Printed(), "");
}

TEST_F(PreprocessorTest, PragmasDeclarationAndOutputSettings) {
  Run("#pragma noref 1\n#pragma defaultstatic 1\n#pragma compress 9\n"
      "#pragma forcecrc 12345\n#pragma COPYRIGHT Mine, all mine\n"
      "#pragma PROGS_SRC ignored.src\n");
  EXPECT_EQ(Printed(), "");
  EXPECT_TRUE(g_pragmas.defaultNoref);
  EXPECT_TRUE(g_pragmas.defaultStatic);
  EXPECT_EQ(g_pragmas.compressLevel, 9);
  EXPECT_EQ(g_pragmas.forcedCrc, 12345u);
  EXPECT_STREQ(g_pragmas.copyrightText, "Mine, all mine");
  Run("#pragma noref 0\n#pragma defaultstatic 0\n#pragma compress 0\n");
  EXPECT_FALSE(g_pragmas.defaultNoref);
  EXPECT_FALSE(g_pragmas.defaultStatic);

  Run("#pragma autoproto\n");
  EXPECT_TRUE(FlagOn(FlagAutoproto));
  EXPECT_TRUE(g_session.prototyping);
  SetFlag(FlagAutoproto, false);
  g_session.prototyping = false;
  g_session.secondPass = true;
  Run("#pragma autoproto 1\n");
  EXPECT_FALSE(FlagOn(FlagAutoproto));
  g_session.secondPass = false;
  // Moving the tail of the definition list is enough to look as if a definition had been made. The
  // tail is put back right after the run, since it points at a local.
  QccDef *tail = g_program.defTail, made{};
  g_program.defTail = &made;  // a definition was made
  Run("#pragma autoproto 1\n");
  g_program.defTail = tail;
  EXPECT_TRUE(PrintedHas("#pragma autoproto must appear before any definitions"));
  EXPECT_FALSE(FlagOn(FlagAutoproto));
}

// DONT_COMPILE_THIS_FILE skips the rest of the file but still runs its
// directive lines.
TEST_F(PreprocessorTest, PragmasDontCompileThisFile) {
  // The indented #define lies inside the skipped text and still runs, and the "d" after it shows
  // that a directive does not end the skipping.
  EXPECT_EQ(Run("a\n#pragma DONT_COMPILE_THIS_FILE\nb c\n  #define LATER 1\nd"),
            Tokens({"n a"}));
  EXPECT_NE(FindMacro("LATER"), nullptr);
}

// Source lists named by sourcefile pragmas are queued once each.
TEST_F(PreprocessorTest, PragmasSourcefileQueue) {
  // The second request for second.src adds no entry, so the queue keeps the order of first
  // mention.
  Run("#pragma sourcefile second.src\n#pragma sourcefile third.src\n"
      "#pragma sourcefile second.src\n");
  ASSERT_EQ(g_session.sourceListCount, 2);
  EXPECT_STREQ(g_session.sourceLists[0], "second.src");
  EXPECT_STREQ(g_session.sourceLists[1], "third.src");
}

// A preprogs.src-style project: includes, constants, a second project, the
// output name and the target, all from directives.
TEST_F(PreprocessorTest, PragmasPreprogsProject) {
  MakeRunTables();
  SetMemoryFile("defs.qc", "// the system definitions\n");
  SetMemoryFile("game/world.qc", "/* the world */\n");
  SetMemoryFile("game/extra.qc", "// only with EXTRA\n");
  const char *project =
      "#define EXTRA\n"
      "#define SKILL 2\n"
      "#output \"progs/game.dat\"\n"
      "#pragma target hexen2\n"
      "#pragma sourcefile menu.src\n"
      "#include \"defs.qc\"\n"
      "#include \"game/world.qc\"\n"
      "#ifdef EXTRA\n"
      "#include \"game/extra.qc\"\n"
      "#endif\n"
      "#if SKILL >= 3\n"
      "#include \"game/missing.qc\"\n"
      "#endif\n";
  // SKILL is 2, so the "#if SKILL >= 3" branch is skipped. That matters because game/missing.qc
  // has not been set up, and loading a file that cannot be found ends the run.
  LexStartFile(SourceCopy(project), "preprogs.src", "preprogs.src");
  LexBeginLine(false);
  LexNext();
  // One LexNext runs the whole project: the text and its included files hold only directives and
  // comments, so the first token found is the end.
  EXPECT_EQ(g_lexer.tokenKind, TokenEof);
  EXPECT_EQ(g_diag.errorCount, 0) << Printed();
  EXPECT_STREQ(g_session.outputFile, "progs/game.dat");
  EXPECT_EQ(g_targetOption, TargetHexen2);
  ASSERT_EQ(g_session.sourceListCount, 1);
  EXPECT_STREQ(g_session.sourceLists[0], "menu.src");
  std::vector<std::string> loaded;
  // The list of loaded files runs from newest to oldest, so inserting at the front restores the
  // order of loading.
  for (LoadedFile *file = g_loadedFiles; file; file = file->next)
    loaded.insert(loaded.begin(), file->name);
  EXPECT_EQ(loaded, Tokens({"defs.qc", "game/world.qc", "game/extra.qc"}));
}

}  // namespace

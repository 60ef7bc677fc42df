// Compile runs through the memory host: help, project file choice, list
// mode, prototyping passes, filetimes, queued source lists, recovery.
#include <cstring>
#include <string>
#include <vector>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/program.h"
#include "compiler/driver/progs_format.h"
#include "compiler/driver/progs_reader.h"
#include "compiler/driver/project_file.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/types.h"
#include "tests/driver/driver_test_support.h"

namespace {

// Compared with the whole of Printed(), so a change to the driver's help must be copied here
// character for character, line ends included. An extra line before or after it, such as the
// version banner, fails the comparison.
const char kHelpText[] =
    "qcc looks for progs.src in the current directory.\n"
    "to look in a different directory: qcc -src <directory>\n"
    "-Fwasm <funcname> causes JEXQCC to dump all asm to qc.asm\n"
    "-O0 to disable optimisations\n"
    "-O1 to optimise for size\n"
    "-O2 to optimise more - some behaviours may change\n"
    "-O3 to optimise lots - experimental or non-future-proof\n"
    "-Oname to enable an optimisation\n"
    "-Ono-name to disable optimisations\n"
    "-Kkeyword to activate keyword\n"
    "-Kno-keyword to disable keyword\n"
    "-Wall to give a stupid number of warnings\n"
    "-Ttarget to set a output format\n"
    "-Fautoproto to enable automatic prototyping\n"
    "-Fsubscope to make locals specific to their subscope\n";

// Marks where ordinary output stops and a fatal message starts. Its leading newline is part of
// what is printed, so tests that join it to other text must not add one of their own.
const char kErrorBlock[] = "\n************ ERROR ************\n";

// Run returns nonzero when a compile ends well and 0 when it fails, and asking for help counts as
// ending well. The help switch comes after -O2 here, so it has to be found beyond the first
// argument, and -HELP shows that letter case is ignored.
TEST_F(DriverRun, HelpSwitchesPrintTheHelpTextAndNothingElse) {
  SetMemoryFile("progs.src", "progs.dat\na.qc\n");
  SetMemoryFile("a.qc", "");
  for (const char *help : {"-?", "/?", "?", "-help", "--help", "-HELP"}) {
    SCOPED_TRACE(help);
    ResetMemoryHost();
    SetMemoryFile("progs.src", "progs.dat\na.qc\n");
    EXPECT_NE(Run({"-O2", help}), 0);
    EXPECT_EQ(Printed(), kHelpText);
    EXPECT_TRUE(g_memoryHost.writtenFiles.empty());
  }
}

// The output is matched in full, which fixes the order: banner, chosen project file, error block,
// message, location. The line is 0 because no text of progs.src was ever read.
TEST_F(DriverRun, MissingProjectFileIsFatalWithItsLocation) {
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(Printed(), std::string("JEXQCC: Dec 28 2015\n"
                                   "Source file: progs.src\n") +
                           kErrorBlock +
                           "Couldn't open file progs.src\n"
                           "Error in progs.src on line 0\n");
}

TEST_F(DriverRun, FileNameArgumentsCompileWithoutAProjectFile) {
  SetMemoryFile("progs.src", "other.dat\nnever.qc\n");
  SetMemoryFile("a.qc", "// first\n");
  SetMemoryFile("b.qc", "/* second */\n");
  EXPECT_NE(Run({"a.qc", "b.qc", "-O1", "c.qc"}), 0);
  EXPECT_NE(FindInOrder(Printed(), {"outputfile: progs.dat\n",
                                    "compiling a.qc\n", "compiling b.qc\n"}),
            std::string::npos)
      << Printed();
  EXPECT_EQ(Printed().find("Source file"), std::string::npos);
  EXPECT_EQ(Printed().find("c.qc"), std::string::npos);
  EXPECT_EQ(Printed().find("never.qc"), std::string::npos);
}

// The directory gains a trailing slash and is then put before the project file, the output name
// and each listed source.
TEST_F(DriverRun, SourceDirectorySwitchIgnoresCaseAndNeedsAnArgument) {
  SetMemoryFile("src/progs.src", "progs.dat\na.qc\n");
  SetMemoryFile("src/a.qc", "\n");
  EXPECT_NE(Run({"-SRC", "src"}), 0);
  EXPECT_NE(FindInOrder(Printed(), {"Source directory: src/\n",
                                    "Source file: src/progs.src\n",
                                    "outputfile: src/progs.dat\n",
                                    "compiling src/a.qc\n"}),
            std::string::npos)
      << Printed();

  // With nothing after it, -src is dropped without an error and the lookup stays in the current
  // directory. The -v before it keeps the switch from being the sole argument.
  ResetMemoryHost();
  SetMemoryFile("progs.src", "progs.dat\n");
  EXPECT_NE(Run({"-v", "-src"}), 0);
  EXPECT_EQ(Printed().find("Source directory"), std::string::npos);
  EXPECT_NE(Printed().find("Source file: progs.src\n"), std::string::npos);
}

// A name given with -srcfile wins, then a preprogs.src that has text, then progs.src. An empty
// preprogs.src counts as absent, and a -srcfile with no name after it is ignored, so the choice
// falls back to the other two.
TEST_F(DriverRun, ProjectFileChoiceOrder) {
  struct Case {
    std::vector<std::string> arguments;
    bool withPreprogs;
    const char *preprogsText;
    const char *expected;
  };
  const Case cases[] = {
      {{}, true, "pre.dat\n", "Source file: preprogs.src\n"},
      {{}, true, "", "Source file: progs.src\n"},
      {{}, false, "", "Source file: progs.src\n"},
      {{"-srcfile", "other.src"}, true, "pre.dat\n",
       "Source file: other.src\n"},
      {{"-srcfile"}, true, "pre.dat\n", "Source file: preprogs.src\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.expected);
    ResetMemoryHost();
    SetMemoryFile("progs.src", "progs.dat\n");
    SetMemoryFile("other.src", "other.dat\n");
    if (c.withPreprogs) SetMemoryFile("preprogs.src", c.preprogsText);
    EXPECT_NE(Run(c.arguments), 0) << Printed();
    EXPECT_NE(Printed().find(c.expected), std::string::npos) << Printed();
  }
}

// The first name in the list is the output. Comments on either side of it are skipped, and its ../
// is kept because progs.src has no directory part for it to cancel.
TEST_F(DriverRun, OutputNameFromListOrFromDashO) {
  SetMemoryFile("progs.src", "/* out */ ../progs.dat // name\n a.qc\n");
  SetMemoryFile("a.qc", "");
  EXPECT_NE(Run({}), 0);
  EXPECT_NE(Printed().find("outputfile: ../progs.dat\n"), std::string::npos)
      << Printed();
  EXPECT_EQ(std::string(g_session.outputFile), "../progs.dat");

  ResetMemoryHost();
  SetMemoryFile("progs.src", "progs.dat\n");
  EXPECT_NE(Run({"-o", "custom.dat"}), 0);
  EXPECT_NE(Printed().find("outputfile: custom.dat\n"), std::string::npos);

  // A word that starts with a dash is not taken as the value of -o, so the name from the list
  // stands and no file called -v is made.
  ResetMemoryHost();
  SetMemoryFile("progs.src", "progs.dat\n");
  EXPECT_NE(Run({"-o", "-v"}), 0);
  EXPECT_NE(Printed().find("outputfile: progs.dat\n"), std::string::npos);
}

// Blank space and comments yield no name at all, so each of these texts fails in the same way as a
// file of length zero.
TEST_F(DriverRun, EmptyProjectFileHasNoDestination) {
  for (const char *text : {"", "   \n\t", "// only a comment\n/* and */"}) {
    SCOPED_TRACE(text);
    ResetMemoryHost();
    SetMemoryFile("progs.src", text);
    EXPECT_EQ(Run({}), 0);
    EXPECT_NE(Printed().find(std::string(kErrorBlock) +
                             "No destination filename.  qcc -help for info.\n"),
              std::string::npos)
        << Printed();
  }
}

// Limits are read as a name followed by its number. An unknown name uses up only itself, so the 5
// after max_types is read as the next name and reported too, which makes three bad tokens with
// junk. Names are matched with their case, so maxTypes keeps its default of 16384.
TEST_F(DriverRun, QccConfigSetsLimitsAndReportsBadTokens) {
  SetMemoryFile("qcc.cfg", "MAX_REGS 65536 junk MAX_FIELDS 100 max_types 5");
  SetMemoryFile("progs.src", "progs.dat\n");
  EXPECT_NE(Run({}), 0);
  EXPECT_EQ(g_session.limits.maxRegs, 65536);
  EXPECT_EQ(g_session.limits.maxFields, 100);
  EXPECT_EQ(g_session.limits.maxTypes, 16384);
  // "junk", "max_types" and "5" are not limit names.
  EXPECT_EQ(CountOf(Printed(), "Bad token in qcc.cfg file\n"), 3);
}

// Covers a negative number, zeros, a value too small to be useful, and a last name with no number
// after it. Whatever limits result, the run has to get as far as compiling a.qc, and it may fail
// only with an error block.
TEST_F(DriverRun, QccConfigValuesOutsideTheUsableRangeAreKeptSafe) {
  SetMemoryFile("qcc.cfg",
                "MAX_REGS -5 MAX_STRINGS 0 MAX_TYPES 1 CONSTANTS 0 "
                "MAX_FUNCTIONS");
  SetMemoryFile("progs.src", "progs.dat\na.qc\n");
  SetMemoryFile("a.qc", "");
  // The run may stop at a table that is too small, but with a message.
  if (Run({}) == 0) {
    EXPECT_NE(Printed().find("************ ERROR ************"),
              std::string::npos);
  }
  EXPECT_GT(g_session.limits.maxRegs, 0);
  EXPECT_GT(g_session.limits.maxStrings, 1);
  EXPECT_GT(g_session.limits.constants, 0);
  EXPECT_NE(Printed().find("compiling a.qc\n"), std::string::npos) << Printed();

  // Tables too big for the hunk end the run with a message.
  ResetMemoryHost();
  // The number does not fit in 32 bits. The run must still treat it as too large and stop at the
  // hunk, not go on with a table cut down to some smaller size.
  SetMemoryFile("qcc.cfg", "MAX_STATEMENTS 99999999999999");
  SetMemoryFile("progs.src", "progs.dat\na.qc\n");
  EXPECT_EQ(Run({}), 0);
  EXPECT_NE(Printed().find("Compile hunk was filled\n"), std::string::npos)
      << Printed();
}

TEST_F(DriverRun, ResolvesListedNamesAgainstTheProjectDirectory) {
  struct Case {
    const char *project, *name, *expected;
  };
  const Case cases[] = {
      {"src/progs.src", "../common/defs.qc", "common/defs.qc"},
      {"progs.src", "../common/defs.qc", "../common/defs.qc"},
      {"a/b/progs.src", "./.././x.qc", "a/x.qc"},
      {"a/progs.src", "../../x.qc", "../x.qc"},
      {"../progs.src", "../x.qc", "../../x.qc"},
      {"dir\\progs.src", "defs.qc", "dir/defs.qc"},
      {"src/progs.src", "..\\common\\defs.qc", "common\\defs.qc"},
      {"progs.src", "./defs.qc", "defs.qc"},
  };
  for (const Case &c : cases) {
    char out[kPathSize];
    ResolveListedName(c.project, c.name, out, sizeof out);
    EXPECT_STREQ(out, c.expected) << c.project << " + " << c.name;
  }
}

// ReadProjectName fills the buffer with one name and returns where to go on, or null when no name
// is left. Semicolons, commas, brackets and blanks all end a name, and so does a comment that
// touches it: d.qc//x gives d.qc. The buffer is reused by the next call, so each name is copied
// into the vector.
TEST_F(DriverRun, ListedNamesEndAtSeparatorsAndSkipComments) {
  const char *text = "out.dat; a.qc,b.qc(c.qc) d.qc//x\n/* e.qc */ f.qc";
  std::vector<std::string> names;
  char name[kPathSize];
  for (const char *cursor = text;
       (cursor = ReadProjectName(cursor, name)) != nullptr;)
    names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"out.dat", "a.qc", "b.qc",
                                             "c.qc", "d.qc", "f.qc"}));
}

// The whole list is prototyped before the first file is compiled, not file by file, so a.qc is
// compiled after the declarations of b.qc have been seen. The secondPass flag stays set after the
// run, which lets the test read it.
TEST_F(DriverRun, AutomaticPrototypingTakesTwoPasses) {
  SetMemoryFile("progs.src", "progs.dat\na.qc\nb.qc\n");
  SetMemoryFile("a.qc", "");
  SetMemoryFile("b.qc", "");
  EXPECT_NE(Run({"-Fautoproto"}), 0);
  EXPECT_NE(FindInOrder(Printed(), {"prototyping a.qc\n", "prototyping b.qc\n",
                                    "compiling a.qc\n", "compiling b.qc\n"}),
            std::string::npos)
      << Printed();
  EXPECT_EQ(CountOf(Printed(), "compiling a.qc\n"), 1);
  EXPECT_TRUE(g_session.secondPass);
}

// The prototype pass runs here without -Fautoproto being given. Stopping after it is a success,
// yet nothing is written and no closing line is printed.
TEST_F(DriverRun, ParseOnlyStopsAfterThePrototypePass) {
  SetMemoryFile("progs.src", "progs.dat\na.qc\n");
  SetMemoryFile("a.qc", "");
  EXPECT_NE(Run({"-Tparse"}), 0);
  EXPECT_NE(Printed().find("prototyping a.qc\n"), std::string::npos);
  EXPECT_EQ(Printed().find("compiling a.qc"), std::string::npos);
  EXPECT_EQ(Printed().find("Done."), std::string::npos);
  EXPECT_TRUE(g_memoryHost.writtenFiles.empty());
  EXPECT_FALSE(g_session.compiling);
}

// The last argument of SetMemoryFile is the file's time. The output at 30 is newer than the
// sources at 10 and 20 and the project file at 5, so the run ends well without touching it.
TEST_F(DriverRun, FiletimesSkipsAnUpToDateOutput) {
  SetMemoryFile("a.qc", "", 10);
  SetMemoryFile("b.qc", "", 20);
  SetMemoryFile("progs.src", "progs.dat\na.qc\nb.qc\n", 5);
  SetMemoryFile("progs.dat", "old", 30);
  EXPECT_NE(Run({"-Ffiletimes"}), 0);
  EXPECT_NE(Printed().find("No changes\n"), std::string::npos) << Printed();
  EXPECT_EQ(Printed().find("compiling"), std::string::npos);
  EXPECT_TRUE(g_memoryHost.writtenFiles.empty());
  EXPECT_EQ(*FindMemoryFile("progs.dat"), "old");

  ResetMemoryHost();
  SetMemoryFile("a.qc", "", 10);
  SetMemoryFile("b.qc", "", 40);
  SetMemoryFile("progs.src", "progs.dat\na.qc\nb.qc\nmissing.qc\n", 5);
  SetMemoryFile("progs.dat", "old", 30);
  // The result is not checked, because the list also names missing.qc, which does not exist. What
  // counts is that b.qc at 40 is newer than the output at 30, so a build starts and begins again
  // from a.qc, the unchanged file included.
  Run({"-Ffiletimes"});
  EXPECT_NE(FindInOrder(Printed(), {"b.qc changed\n", "outputfile: progs.dat\n",
                                    "compiling a.qc\n"}),
            std::string::npos)
      << Printed();
}

// With -Facc the sources come from a listing of the current directory, so no project file is
// needed and the output takes the default name. The extension matches in any letter case, while
// files in subdirectories are left out. Finding none is a failure, not an empty build.
TEST_F(DriverRun, ReaccDiscoversQcFilesSortedIgnoringCase) {
  SetMemoryFile("b.qc", "");
  SetMemoryFile("A.QC", "");
  SetMemoryFile("c.Qc", "");
  SetMemoryFile("notes.txt", "");
  SetMemoryFile("sub/d.qc", "");
  EXPECT_NE(Run({"-Facc"}), 0);
  EXPECT_NE(FindInOrder(Printed(), {"outputfile: progs.dat\n",
                                    "compiling A.QC\n", "compiling b.qc\n",
                                    "compiling c.Qc\n"}),
            std::string::npos)
      << Printed();
  EXPECT_EQ(Printed().find("d.qc"), std::string::npos);

  ResetMemoryHost();
  EXPECT_EQ(Run({"-Facc"}), 0);
  EXPECT_NE(Printed().find("Couldn't find any qc files."), std::string::npos);
}

// The named file takes the place of the project file and is itself the source. Its output name is
// derived from its own path, dir/unit.qc giving dir/unit.qco, unless -o supplies one.
TEST_F(DriverRun, QcSwitchCompilesOneFileAsSource) {
  SetMemoryFile("progs.src", "progs.dat\nnever.qc\n");
  SetMemoryFile("dir/unit.qc", "// empty unit\n");
  EXPECT_NE(Run({"-qc", "dir/unit.qc"}), 0) << Printed();
  EXPECT_NE(Printed().find("Source file: dir/unit.qc\n"), std::string::npos);
  EXPECT_STREQ(g_session.outputFile, "dir/unit.qco");
  EXPECT_TRUE(g_session.wholeFile);
  EXPECT_EQ(Printed().find("never.qc"), std::string::npos);

  ResetMemoryHost();
  SetMemoryFile("unit.qc", "");
  EXPECT_NE(Run({"-qc", "unit.qc", "-o", "out.dat"}), 0);
  EXPECT_STREQ(g_session.outputFile, "out.dat");
}

TEST_F(DriverRun, ParseErrorInAFileEndsTheRunWithItsLocation) {
  SetMemoryFile("progs.src", "progs.dat\na.qc\nb.qc\n");
  SetMemoryFile("a.qc", "// eleven lines of comments\n\n\n\n\n\n\n\n\n\n\n"
                        "float 5;\n");
  SetMemoryFile("b.qc", "");
  EXPECT_EQ(Run({}), 0);
  const std::string &text = Printed();
  EXPECT_NE(text.find("a.qc:12: error: "), std::string::npos) << text;
  std::string tail = std::string(kErrorBlock) +
                     "Errors have occured\n\n"
                     "Error in a.qc on line 12\n";
  // Without this check a shorter text would make the unsigned subtraction below wrap round, and
  // substr would throw instead of showing a readable failure.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
  EXPECT_EQ(text.find("compiling b.qc"), std::string::npos);
  EXPECT_EQ(g_session.sourceListCount, 0);
}

// Reports that count as errors without leaving the declaration (an
// error-class report, a warning made an error) end the run after the file;
// the location named is the first report's, not the file's end.
TEST_F(DriverRun, ErrorReportsNameTheirOwnLine) {
  struct Case {
    std::vector<std::string> args;
    const char *source;
  };
  const Case kCases[] = {
      {{}, "void() f = {\n  local float a;\n  a = nosuch;\n};\n\n\n\nfloat later;\n"},
      {{"-Werror"}, "float x;\n\nvoid() f = {\n  x = 1;\n  x == 2;\n};\n\n\nfloat later;\n"},
  };
  // Matched to kCases by index, so the two arrays must keep the same order and length.
  const char *const kLocations[] = {"Error in e.qc on line 3\n", "Error in e.qc on line 5\n"};
  for (size_t i = 0; i < std::size(kCases); ++i) {
    ResetMemoryHost();
    SetMemoryFile("progs.src", "progs.dat\ne.qc\n");
    SetMemoryFile("e.qc", kCases[i].source);
    EXPECT_EQ(Run(kCases[i].args), 0);
    EXPECT_NE(FindInOrder(Printed(), {"Errors have occured\n", kLocations[i]}), std::string::npos)
        << Printed();
  }
}

TEST_F(DriverRun, FileRecoversAfterEachErrorAndGivesUpPastTen) {
  SetMemoryFile("progs.src", "progs.dat\nfew.qc\n");
  SetMemoryFile("few.qc", "; 1;\n;; 2 3;\nfloat fine;\n4;");
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(CountOf(Printed(), ": error: "), 3) << Printed();
  EXPECT_NE(Printed().find("Error in few.qc on line 1\n"), std::string::npos);

  ResetMemoryHost();
  std::string many;
  for (int i = 0; i < 15; ++i) many += std::to_string(i) + ";\n";
  SetMemoryFile("progs.src", "progs.dat\nmany.qc\n");
  SetMemoryFile("many.qc", many);
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(CountOf(Printed(), ": error: "), 11) << Printed();
}

TEST_F(DriverRun, ParseErrorInWholeFileModeIsFatal) {
  SetMemoryFile("unit.qc", "\n\nfloat 5;\n");
  EXPECT_EQ(Run({"-qc", "unit.qc"}), 0);
  EXPECT_NE(Printed().find("unit.qc:3: error: "), std::string::npos)
      << Printed();
  EXPECT_NE(FindInOrder(Printed(), {kErrorBlock, "Errors have occured\n",
                                    "Error in unit.qc on line 3\n"}),
            std::string::npos)
      << Printed();
}

// The compiling line is printed before the file is opened, so it comes ahead of the error. The
// second half has a file that exists but whose read fails, and this must end with the same message
// as an absent one.
TEST_F(DriverRun, MissingListedSourceIsFatal) {
  SetMemoryFile("progs.src", "progs.dat\nsrc/gone.qc\n");
  EXPECT_EQ(Run({}), 0);
  EXPECT_NE(FindInOrder(Printed(), {"compiling src/gone.qc\n", kErrorBlock,
                                    "Couldn't open file src/gone.qc\n"}),
            std::string::npos)
      << Printed();

  ResetMemoryHost();
  SetMemoryFile("progs.src", "progs.dat\nlocked.qc\n");
  SetMemoryFile("locked.qc", "// cannot be read");
  g_memoryHost.unreadable.push_back("locked.qc");
  EXPECT_EQ(Run({}), 0);
  EXPECT_NE(Printed().find("Couldn't open file locked.qc\n"),
            std::string::npos)
      << Printed();
}

// Queues a second project file from inside the run, as the sourcefile
// pragma does while the first list compiles.
int g_queueCalls;
void QueueSecondList() {
  // The callback runs before each compile step. With one source in the first list, call 1 comes
  // before a.qc and call 2 before the finish, so the name is queued while that list is still being
  // worked on. Queuing it twice checks that a duplicate is dropped.
  if (++g_queueCalls == 2) {
    QueueSourceList("second.src");
    QueueSourceList("second.src");
  }
}

TEST_F(DriverRun, QueuedSourceListsCompileInOneRun) {
  SetMemoryFile("progs.src", "first.dat\na.qc\n");
  SetMemoryFile("second.src", "second.dat\nb.qc\n");
  SetMemoryFile("a.qc", "void() a = {};\n");
  SetMemoryFile("b.qc", "void() b = {};\n");
  g_queueCalls = 0;
  const char *argv[] = {"jexqcc", nullptr};
  EXPECT_NE(RunCompile(MemoryHost(), 1, argv, QueueSecondList), 0);
  EXPECT_NE(FindInOrder(Printed(), {"Source file: progs.src\n",
                                    "compiling a.qc\n",
                                    "-------------------------------------\n",
                                    "Source file: second.src\n",
                                    "outputfile: second.dat\n",
                                    "compiling b.qc\n"}),
            std::string::npos)
      << Printed();
  // The repeated name is compiled once, and the banner belongs to the run, not to each list. Each
  // list does write its own pair of files, named after its own output.
  EXPECT_EQ(CountOf(Printed(), "Source file: second.src"), 1);
  EXPECT_EQ(CountOf(Printed(), "JEXQCC: Dec 28 2015\n"), 1);
  EXPECT_EQ(g_memoryHost.writtenFiles,
            (std::vector<std::string>{"first.dat", "first.lno", "second.dat",
                                      "second.lno"}));
}

// Counts the calls between compile steps.
int g_callbackCalls;
void CountStep() { ++g_callbackCalls; }

TEST_F(DriverRun, CallbackRunsBeforeEveryStep) {
  SetMemoryFile("progs.src", "progs.dat\na.qc\nb.qc\n");
  SetMemoryFile("a.qc", "");
  SetMemoryFile("b.qc", "");
  // The counter is a global that RunCompile knows nothing about, so it has to be cleared before
  // the run.
  g_callbackCalls = 0;
  const char *argv[] = {"jexqcc", nullptr};
  EXPECT_NE(RunCompile(MemoryHost(), 1, argv, CountStep), 0);
  EXPECT_EQ(g_callbackCalls, 3);  // two files and the finish
}

// The names run from list0 to list9 and then repeat list0 and list1. The first eight fill the
// queue, so list7 is the last one kept; list8 and list9 are dropped without an error.
TEST_F(DriverRun, SourceListQueueKeepsEightDistinctNames) {
  // No run is started here, so the count is cleared by hand; a value left in the session would
  // shift the slots.
  g_session.sourceListCount = 0;
  for (int i = 0; i < 12; ++i) {
    std::string name = "list" + std::to_string(i % 10) + ".src";
    QueueSourceList(name.c_str());
  }
  QueueSourceList("");
  EXPECT_EQ(g_session.sourceListCount, kMaxSourceLists);
  EXPECT_STREQ(g_session.sourceLists[7], "list7.src");
}

// The run's return and parameter vectors are made for every run but are no
// definitions of the program: a source that defines nothing writes nothing,
// and a program's file lists them only with the parms flag.
TEST_F(DriverRun, EmptyProjectMakesSystemDefinitionsButWritesNothing) {
  SetMemoryFile("progs.src", "progs.dat\na.qc\n");
  SetMemoryFile("a.qc", "// only a comment\n");
  EXPECT_NE(Run({}), 0) << Printed();
  std::vector<std::string> names;
  // The walk starts after the head entry. Names that are empty or contain an underscore are passed
  // over, which leaves the return and parameter vectors in the order they were made.
  for (QccDef *def = g_program.defHead ? DefNext(g_program.defHead) : nullptr;
       def; def = DefNext(def))
    if (def->name && !std::string(def->name).empty() &&
        std::string(def->name).find('_') == std::string::npos)
      names.push_back(def->name);
  std::vector<std::string> expected = {"return", "parm0", "parm1", "parm2",
                                       "parm3",  "parm4", "parm5", "parm6",
                                       "parm7"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(g_program.numStatements, 1);
  EXPECT_EQ(g_program.numFunctions, 1);
  EXPECT_NE(Printed().find("nothing to write\n"), std::string::npos) << Printed();
  EXPECT_TRUE(g_memoryHost.writtenFiles.empty());
  // The memory host is not reset, so the same files serve this run and the later ones. The parms
  // flag alone does not make an empty program worth writing.
  EXPECT_NE(Run({"-Fparms"}), 0) << Printed();
  EXPECT_TRUE(g_memoryHost.writtenFiles.empty());

  // A program's file keeps the words 1-28 but lists no return or parm
  // definitions, unless the parms flag asks for them.
  SetMemoryFile("a.qc", "void() main = {};\n");
  for (bool parms : {false, true}) {
    SCOPED_TRACE(parms ? "-Fparms" : "");
    // The list of written files is cleared by hand because a full reset would also drop the
    // project and its source.
    g_memoryHost.writtenFiles.clear();
    EXPECT_NE(Run(parms ? std::vector<std::string>{"-Fparms"}
                        : std::vector<std::string>{}),
              0)
        << Printed();
    ProgsFile progs;
    std::string error;
    ASSERT_TRUE(ReadMemoryProgs("progs.dat", &progs, &error)) << error << Printed();
    // The nine vectors take 9 times 3 = 27 words of the globals, and that space must be there
    // whether or not the definitions are listed.
    EXPECT_GE(progs.header[HdrGlobalCount], 28);
    bool listed = false;
    for (const ProgsDef &d : progs.globalDefs) {
      std::string name = ProgsString(progs, d.name);
      if (name == "return" || name == "parm0" || name == "RETURN" || name == "PARM7")
        listed = true;
    }
    EXPECT_EQ(listed, parms);
  }
}

// The program's parm1 must be a definition of its own, a float that lookup finds, while the
// system's parm1 keeps its name and its vector type. If the two were merged, a program's global
// would share storage with an argument slot.
TEST_F(DriverRun, ProgramsMayDeclareGlobalsNamedLikeTheParameterSlots) {
  // Quake's defs.qc declares its spawn parameters as float parm1 ... parm16.
  SetMemoryFile("progs.src", "progs.dat\ndefs.qc\n");
  SetMemoryFile("defs.qc", "float parm1, parm2;\nvector return;\n");
  EXPECT_NE(Run({}), 0) << Printed();
  ASSERT_NE(g_systemDefs.parms[1], nullptr);
  EXPECT_STREQ(g_systemDefs.parms[1]->name, "parm1");
  EXPECT_EQ(g_systemDefs.parms[1]->type->kind, kTypeVector);
  QccDef *user = LookupDef("parm1", nullptr, 0, 0);
  ASSERT_NE(user, nullptr);
  EXPECT_NE(user, g_systemDefs.parms[1]);
  EXPECT_EQ(user->type->kind, kTypeFloat);
  EXPECT_NE(LookupDef("return", nullptr, 0, 0), g_systemDefs.returnValue);
}

// Statistics appear for -v in either case or for -Fverbose, and -Fmsvcstyle removes the closing
// Done line without affecting them. Both checks compare whether the text was found with the
// expected flag, so text that should be absent is tested as well.
TEST_F(DriverRun, FinishStatisticsFollowVerbosityAndStyle) {
  struct Case {
    std::vector<std::string> arguments;
    bool statistics, done;
  };
  const Case cases[] = {
      {{}, false, true},
      {{"-v"}, true, true},
      {{"-Fverbose"}, true, true},
      {{"-V", "-Fmsvcstyle"}, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "" : c.arguments[0]);
    ResetMemoryHost();
    SetMemoryFile("progs.src", "progs.dat\na.qc\n");
    SetMemoryFile("a.qc", "void() main = {};\n");
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("-O0");  // no optimisation results to print
    EXPECT_NE(Run(arguments), 0);
    EXPECT_EQ(FindInOrder(Printed(), {"Compile Complete\n\n", "numtemps 0\n"}) !=
                  std::string::npos,
              c.statistics)
        << Printed();
    EXPECT_EQ(Printed().find("optres_"), std::string::npos);
    EXPECT_EQ(Printed().find("\nDone. ") != std::string::npos,
              c.done);
  }
}

// Declares functions while the run is under way, as the parser would for
// prototypes: one never defined, one supplied by the engine (extern).
bool g_declareUndefined;
int g_declareCalls;
void DeclareFunctions() {
  // Only the first call, before a.qc is compiled, declares anything. Later steps return at once,
  // so the functions are not made again.
  if (g_declareCalls++ != 0) return;
  QccDef *external =
      MakeDef(type_function, "engine_fn", nullptr, 0, nullptr, 0, true,
              kDefConstant);
  // This value marks the function as supplied from outside, which keeps the finish from reporting
  // that it has no body.
  external->initialised = 2;
  if (g_declareUndefined)
    MakeDef(type_function, "think", nullptr, 0, nullptr, 0, true,
            kDefConstant);
}

TEST_F(DriverRun, FunctionWithoutBodyFailsTheFinish) {
  for (bool undefined : {false, true}) {
    SCOPED_TRACE(undefined);
    ResetMemoryHost();
    SetMemoryFile("progs.src", "progs.dat\na.qc\n");
    SetMemoryFile("a.qc", "");
    g_declareCalls = 0;
    g_declareUndefined = undefined;
    const char *argv[] = {"jexqcc", nullptr};
    int result = RunCompile(MemoryHost(), 1, argv, DeclareFunctions);
    // The flag is set in both rounds, since engine_fn alone is enough to raise it. It therefore
    // does not mean failure: the run fails only when think, which nobody supplies, is declared
    // too.
    EXPECT_TRUE(g_session.functionsWithoutBodies);
    EXPECT_EQ(Printed().find("engine_fn"), std::string::npos) << Printed();
    if (undefined) {
      EXPECT_EQ(result, 0);
      EXPECT_NE(FindInOrder(Printed(), {"function think has no body\n",
                                        kErrorBlock, "compilation errors\n"}),
                std::string::npos)
          << Printed();
    } else {
      EXPECT_NE(result, 0) << Printed();
    }
  }
}

}  // namespace

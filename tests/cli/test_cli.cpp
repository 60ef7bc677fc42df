// The command-line program: one compile with every message on standard
// output, exit status 0 or 1, and bad input that never crashes it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "tests/support/scratch_directory.h"

namespace {

// Runs the compiler as a separate program in a scratch directory and judges it from outside, by
// exit status and printed text. Tests put their project files and sources in place with Write,
// then call Run, which packs both results into one CliResult. Files stay between runs of the same
// test, so a test that needs a different setting clears the old files first.
struct CliResult {
  std::string output;
  int status;  // exit status, or 128 + signal when it died
};

class CliRun : public ScratchDirectoryTest {
 protected:
  // Runs the program in the test directory with `arguments` (shell words).
  CliResult Run(const std::string &arguments) {
    CliResult result;
    result.status = RunJexqcc(arguments, &result.output);
    return result;
  }
};

TEST_F(CliRun, HelpSwitchPrintsTheHelpText) {
  CliResult r = Run("-stdout -?");
  EXPECT_EQ(r.status, 0);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // check: 0 when the help opens the output, npos otherwise.
  EXPECT_EQ(r.output.rfind("qcc looks for progs.src in the current directory.\n", 0),
            0u)
      << r.output;
  EXPECT_NE(r.output.find("-Fsubscope to make locals specific to their subscope\n"),
            std::string::npos);
}

TEST_F(CliRun, MissingProjectFileFailsWithTheErrorBlock) {
  // The two spellings show that the switch ignores case.
  for (const char *arguments : {"-stdout", "-STDOUT"}) {
    SCOPED_TRACE(arguments);
    CliResult r = Run(arguments);
    EXPECT_EQ(r.status, 1);
    // The whole output is compared, so one extra or missing line fails the test.
    EXPECT_EQ(r.output,
              "JEXQCC: Dec 28 2015\n"
              "Source file: progs.src\n"
              "\n************ ERROR ************\n"
              "Couldn't open file progs.src\n"
              "Error in progs.src on line 0\n");
  }
}

TEST_F(CliRun, StdoutSwitchIsNotTakenForAFileName) {
  Write("a.qc", "// nothing yet\n");
  CliResult r = Run("-stdout a.qc");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("compiling a.qc\n"), std::string::npos) << r.output;
  // A run from a project file prints this heading, as the test above shows; its absence means that
  // a.qc itself was taken as the source.
  EXPECT_EQ(r.output.find("Source file"), std::string::npos);
}

TEST_F(CliRun, WindowsNamesInTheProjectFileFindTheFiles) {
  ASSERT_EQ(mkdir((dir_ + "/src").c_str(), 0755), 0);
  // The names on disk differ in case from those asked for (src and SRC, Defs.qc and DEFS.QC), so a
  // case-sensitive file system finds them only if the program matches names itself.
  Write("src/Defs.qc", "/* defs */\n");
  Write("src/progs.src", "..\\Progs.dat\nDEFS.QC\n");
  CliResult r = Run("-stdout -src SRC");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("compiling SRC/DEFS.QC\n"), std::string::npos)
      << r.output;
}

TEST_F(CliRun, ParseErrorFailsWithItsLocation) {
  Write("progs.src", "progs.dat\na.qc\n");
  Write("a.qc", "\n\nentity 5;\n");
  CliResult r = Run("-stdout");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("a.qc:3: error: "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Error in a.qc on line 3\n"), std::string::npos);
}

TEST_F(CliRun, BadInputNeverCrashes) {
  // The fixed seed gives the same garbage on every run, so a failure can be repeated.
  std::mt19937 random(1234);
  std::string garbage;
  for (int i = 0; i < 20000; ++i) garbage += char(random());
  std::string longName(5000, 'n');
  const std::string longWord(100000, 'x');

  struct Case {
    const char *what;
    std::string progs, cfg, arguments;
    // The expected exit status; -1 accepts either 0 or 1.
    int status;
  };
  const Case cases[] = {
      {"binary project file", garbage, "", "-stdout", 1},
      {"binary qcc.cfg", "progs.dat\n", garbage, "-stdout", -1},
      {"overlong qcc.cfg tokens", "progs.dat\n",
       "MAX_REGS " + longWord + " " + longWord, "-stdout", 0},
      {"overlong listed name", "progs.dat\n" + longName + ".qc\n", "",
       "-stdout", 1},
      {"overlong output name", longName + "\n", "", "-stdout", 1},
      {"overlong -src", "progs.dat\n", "", "-stdout -src " + longWord, 1},
      {"overlong -srcfile", "", "", "-stdout -srcfile " + longWord, 1},
      {"overlong -o", "progs.dat\n", "", "-stdout -o " + longWord, -1},
      {"overlong file argument", "", "", "-stdout " + longWord, 1},
      {"overlong -qc", "", "", "-stdout -qc " + longWord, 1},
      {"overlong switch", "progs.dat\n", "", "-stdout -O" + longWord, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The star stands outside the quotes so that the shell expands it. Without this step a case
    // would see the progs.src or qcc.cfg of the one before.
    std::string command = "rm -rf '" + dir_ + "'/*";
    ASSERT_EQ(system(command.c_str()), 0);
    if (!c.progs.empty()) Write("progs.src", c.progs);
    if (!c.cfg.empty()) Write("qcc.cfg", c.cfg);
    CliResult r = Run(c.arguments);
    // Death by a signal gives 128 or more and fails here, even for cases with status -1.
    EXPECT_LT(r.status, 2) << r.output.substr(0, 2000);
    if (c.status >= 0) {
      EXPECT_EQ(r.status, c.status) << r.output.substr(0, 2000);
    }
  }
}

TEST_F(CliRun, UnreadableSourceIsAnError) {
  Write("progs.src", "progs.dat\na.qc\n");
  // A directory cannot be read as a source even by root, whom permission bits would not stop.
  ASSERT_EQ(mkdir((dir_ + "/a.qc").c_str(), 0755), 0);  // not a file
  CliResult r = Run("-stdout");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("Couldn't open file a.qc\n"), std::string::npos)
      << r.output;
}

TEST_F(CliRun, AssemblerListingIsOpenedOrTheRunFails) {
  Write("a.qc", "");
  CliResult r = Run("-stdout a.qc -Fwasm");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(Exists("qc.asm"));

  // The listing of the first run must go, or mkdir would fail because the name is taken.
  std::string command = "rm -f '" + dir_ + "/qc.asm'";
  ASSERT_EQ(system(command.c_str()), 0);
  ASSERT_EQ(mkdir((dir_ + "/qc.asm").c_str(), 0755), 0);
  r = Run("-stdout a.qc -Fwasm");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("Couldn't open file for asm output.\n"),
            std::string::npos)
      << r.output;
}

}  // namespace

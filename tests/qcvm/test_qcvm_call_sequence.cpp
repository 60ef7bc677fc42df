// The qcvm program running several functions in order (--call) with self set
// to freshly spawned entities (--spawn-self), and the engine builtins that
// answer as if the world were empty.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/scratch_directory.h"
#include "tests/support/shell_commands.h"

namespace {

const char kProgram[] = R"(
entity self;
float trace_fraction;
vector trace_endpos;
void end_sys_globals;
.float health;
void end_sys_fields;
void(string s) dprint = #25;
string(float f) ftos = #26;
string(vector v) vtos = #27;
void(vector v1, vector v2, float nomonsters, entity forent) traceline = #16;
float(float yaw, float dist) walkmove = #32;
float(vector v) pointcontents = #41;
void(string var, string val) cvar_set = #72;
void() first = { dprint("first "); };
void() count = { self.health = self.health + 1; dprint(ftos(self.health)); dprint(" "); };
void() engine = {
  traceline('0 0 0', '1 2 3', 0, self);
  cvar_set("skill", "1");
  dprint(ftos(trace_fraction)); dprint(vtos(trace_endpos));
  dprint(ftos(walkmove(0, 8))); dprint(ftos(pointcontents('0 0 0')));
};
)";

class QcvmCallSequence : public ScratchDirectoryTest {
 protected:
  void SetUp() override {
    ScratchDirectoryTest::SetUp();
    Write("progs.src", "progs.dat\nprog.qc\n");
    Write("prog.qc", kProgram);
    std::string printed;
    ASSERT_EQ(RunJexqcc("-stdout", &printed), 0) << printed;
  }
  // Runs qcvm on the compiled program with the arguments after its name.
  int Run(const std::string &arguments, std::string *output) {
    return RunShellCommand("'" JEXQCC_BINARY_DIR "/qcvm' '" + dir_ + "/progs.dat' " + arguments, output);
  }
};

TEST_F(QcvmCallSequence, CallsRunInOrderWithSelfKeptUntilTheNextSpawn) {
  struct Case {
    const char *arguments;
    int status;
    const char *output;
  };
  const Case cases[] = {
      {"--call first --spawn-self --call count --call count", 0, "first 1 2 "},
      {"--spawn-self --call count --spawn-self --call count", 0, "1 1 "},
      {"--call first first", 0, "first first "},  // the positional function runs last
      {"--call first --call nosuch", 2, "no function named nosuch"},
      {"--call", 2, "usage: qcvm"},
  };
  for (const Case &c : cases) {
    std::string output;
    EXPECT_EQ(Run(c.arguments, &output), c.status) << c.arguments << ": " << output;
    EXPECT_NE(output.find(c.output), std::string::npos) << c.arguments << ": " << output;
  }
  // A missing function is reported before anything runs.
  std::string output;
  Run("--call first --call nosuch", &output);
  EXPECT_EQ(output.find("first"), std::string::npos) << output;
}

TEST_F(QcvmCallSequence, EngineBuiltinsAnswerAsAnEmptyWorld) {
  std::string output;
  EXPECT_EQ(Run("--spawn-self --call engine", &output), 0) << output;
  EXPECT_EQ(output, "1'  1.0   2.0   3.0'1-1");
}

}  // namespace

// qcvm --game hexen2: Hexen II's builtin numbers, where several differ
// from Quake's (sin, cos and sqrt move, dprintf and the frame helpers are
// new), answered as an empty world so that spawn functions run.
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
void end_sys_globals;
.float frame;
.vector origin;
void end_sys_fields;
void(entity e, vector o) setorigin = #2;
entity() spawn = #14;
void(string s) precache_model = #20;
void(string s) dprint = #25;
string(float f) ftos = #26;
void(vector v1, vector v2, vector mins, vector maxs, float nomonsters, entity forent) tracearea = #33;
float(vector v) vhlen = #50;
void(string s, float num) dprintf = #60;
float(float angle) cos = #61;
float(float angle) sin = #62;
float(float start, float end) AdvanceFrame = #63;
void(string s, vector v) dprintv = #64;
float(float x, float y, float z) movestep = #82;
float(float n) sqrt = #84;
vector(vector v, vector limit) concatv = #91;
entity() spawn_temp = #93;
void(string s) precache_model3 = #97;
void() monster_imp = {
  precache_model("models/imp.mdl");
  precache_model3("models/h_imp.mdl");
  setorigin(self, '0 0 64');
  tracearea(self.origin, '0 0 0', '-16 -16 0', '16 16 56', 0, self);
  self.frame = 4;
  dprint(ftos(AdvanceFrame(4, 5)));
  dprint(ftos(AdvanceFrame(4, 5)));
  dprint(ftos(self.frame));
  dprint(" ");
  dprintf("sqrt %s ", sqrt(81));
  dprint(ftos(sin(0)));
  dprint(ftos(cos(0)));
  dprint(ftos(vhlen('3 4 100')));
  dprint(ftos(movestep(1, 2, 3)));
  dprintv(" %s", concatv('10 -10 1', '2 2 2'));
  spawn_temp();
};
)";

class QcvmHexen2Builtins : public ScratchDirectoryTest {
 protected:
  void SetUp() override {
    ScratchDirectoryTest::SetUp();
    Write("progs.src", "progs.dat\nprog.qc\n");
    Write("prog.qc", kProgram);
    std::string printed;
    ASSERT_EQ(RunJexqcc("-stdout -Thexen2", &printed), 0) << printed;
  }
  // Runs qcvm on the compiled program with the arguments before its name.
  int Run(const std::string &arguments, std::string *output) {
    return RunShellCommand("'" JEXQCC_BINARY_DIR "/qcvm' --hexen2 " + arguments + " '" + dir_ + "/progs.dat'", output);
  }
};

TEST_F(QcvmHexen2Builtins, SpawnFunctionRunsOnHexen2Numbers) {
  std::string output;
  EXPECT_EQ(Run("--game hexen2 --spawn-self --call monster_imp", &output), 0) << output;
  EXPECT_EQ(output, "014 sqrt 9 0151 '  2.0  -2.0   1.0'");
}

TEST_F(QcvmHexen2Builtins, QuakeNumbersAndBadGamesAreRefused) {
  std::string output;
  // Under Quake's numbers #97 is pow and #84 is no builtin at all.
  EXPECT_EQ(Run("--spawn-self --call monster_imp", &output), 2);
  EXPECT_NE(output.find("unknown builtin"), std::string::npos) << output;
  output.clear();
  EXPECT_EQ(Run("--game doom --call monster_imp", &output), 2);
  EXPECT_NE(output.find("unknown game doom"), std::string::npos) << output;
}

}  // namespace

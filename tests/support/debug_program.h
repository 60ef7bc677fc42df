// A QuakeC program to debug in tests: calls, locals, a field, a run-time
// fault and a think function; "// @name" marks the lines tests name.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/scratch_directory.h"

inline const char kDebugProject[] = "progs.dat\ndebug.qc\n";

inline const char kDebugSource[] = R"(entity self;
entity world;
float time;
float frametime;
void end_sys_globals;
.float health;
.vector origin;
void end_sys_fields;
void(string text) dprint = #25;
float counter;
float frames;

float(float x) twice = {
  local float r;
  r = x * 2;            // @twice
  return r;
};

void() main = {
  local float n;
  n = 3;                // @n
  counter = twice(n);   // @call
  counter = counter + 1;  // @plus
  self.health = counter;  // @health
  dprint("done\n");     // @print
};

void() crash = {
  local void() nothing;
  counter = 1;
  nothing();            // @crash
};

void() spoof = {
  dprint("qcstep \"debug.qc\":1\n");
  dprint("refocuswindow 5\nstatus\n");
};

void() think = {
  frames = frames + 1;  // @think
};
)";

// The 1-based line of the program that carries "// @marker".
inline int DebugLineOf(const std::string &marker) {
  std::istringstream in(kDebugSource);
  std::string line;
  for (int number = 1; std::getline(in, line); number++)
    if (line.find("// @" + marker) != std::string::npos) return number;
  ADD_FAILURE() << "no marker " << marker;
  return 0;
}

// A scratch directory holding the debug program, compiled to progs.dat.
class DebugProgramTest : public ScratchDirectoryTest {
 protected:
  void SetUp() override {
    ScratchDirectoryTest::SetUp();
    Write("debug.qc", kDebugSource);
    Write("progs.src", kDebugProject);
    std::string output;
    ASSERT_EQ(RunJexqcc("-stdout", &output), 0) << output;
  }
};

// Whole programs compiled and run: every tests/run/NAME.qc is compiled by
// the built jexqcc (-stdout) for each target named on its "// targets:"
// line (the default list otherwise) with the arguments of its
// "// options:" line (jexdbg, which has no -T name, through the target
// pragma), run in the built qcvm, and what it prints must equal NAME.out
// beside it. A wrong jump or operand order shows as a wrong result.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_directory.h"
#include "tests/support/shell_commands.h"

namespace {

// The targets every program runs on unless it names its own.
const char kDefaultTargets[] = "standard hexen2 dp jex jexh2 kk7 qtest";

// The executor's call numbering for a target: the Hexen II targets number
// their calls the Hexen II way.
std::string NumberingOption(const std::string &target) {
  return target == "hexen2" || target == "h2" || target == "jexh2" ? "--hexen2 " : "";
}

// The words after "// key:" on a line of the program, or `fallback`.
std::string HeaderValue(const std::string &source, const std::string &key,
                        const std::string &fallback) {
  std::string marker = "// " + key + ":";
  size_t at = source.find(marker);
  if (at == std::string::npos) return fallback;
  size_t end = source.find('\n', at);
  return source.substr(at + marker.size(), end - at - marker.size());
}

std::vector<std::string> SplitWords(const std::string &text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The programs of tests/run, by name without ".qc".
std::vector<std::string> ProgramNames() {
  std::vector<std::string> names;
  DIR *dir = opendir(JEXQCC_SOURCE_DIR "/tests/run");
  if (!dir) return names;
  while (dirent *entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".qc") == 0)
      names.push_back(name.substr(0, name.size() - 3));
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// The -T option that selects a target and the project list. jexdbg has no
// -T name: a file compiled first selects it with the target pragma.
std::string TargetOption(const std::string &target) {
  return target == "jexdbg" ? "" : "-T" + target + " ";
}
std::string ProjectList(const std::string &target) {
  return target == "jexdbg" ? "progs.dat\ntarget.qc\nprog.qc\n" : "progs.dat\nprog.qc\n";
}

// One program on one target.
struct RunCase {
  std::string program;
  std::string target;
};

// How a case shows in test listings.
void PrintTo(const RunCase &c, std::ostream *out) { *out << c.program << ".qc on " << c.target; }

// Every program with every target it names (or the default list).
std::vector<RunCase> RunCases() {
  std::vector<RunCase> cases;
  for (const std::string &name : ProgramNames()) {
    std::string source = ReadWholeFile(JEXQCC_SOURCE_DIR "/tests/run/" + name + ".qc");
    for (const std::string &target : SplitWords(HeaderValue(source, "targets", kDefaultTargets)))
      cases.push_back(RunCase{name, target});
  }
  return cases;
}

// Copies the files programs include (tests/run/include: the expect
// checks) beside the program.
void CopyIncludes(const std::string &dir) {
  DIR *include = opendir(JEXQCC_SOURCE_DIR "/tests/run/include");
  if (!include) return;
  while (dirent *entry = readdir(include)) {
    std::string name = entry->d_name;
    if (name[0] == '.') continue;
    std::ofstream(dir + "/" + name, std::ios::binary)
        << ReadWholeFile(JEXQCC_SOURCE_DIR "/tests/run/include/" + name);
  }
  closedir(include);
}

class RunPrograms : public ::testing::TestWithParam<RunCase> {
 protected:
  void SetUp() override {
    dir_ = MakeScratchDirectory("jexqcc-run");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { DeleteScratchDirectory(dir_); }
  std::string dir_;
};

// The program compiles for the target and prints its expected output.
TEST_P(RunPrograms, PrintsItsExpectedOutput) {
  const RunCase &c = GetParam();
  std::string base = JEXQCC_SOURCE_DIR "/tests/run/" + c.program;
  std::string source = ReadWholeFile(base + ".qc");
  std::string expected = ReadWholeFile(base + ".out");
  std::string options = HeaderValue(source, "options", "");
  std::ofstream(dir_ + "/prog.qc", std::ios::binary) << source;
  CopyIncludes(dir_);
  std::ofstream(dir_ + "/target.qc", std::ios::binary) << "#pragma target jexdebug\n";
  std::ofstream(dir_ + "/progs.src", std::ios::binary) << ProjectList(c.target);
  std::string output;
  int status = RunShellCommand("cd '" + dir_ + "' && '" JEXQCC_BINARY_DIR "/jexqcc' -stdout " +
                                   TargetOption(c.target) + options,
                               &output);
  ASSERT_EQ(status, 0) << output;
  // An unknown target name would quietly compile for id.
  ASSERT_EQ(output.find("Unrecognised target parameter"), std::string::npos) << output;
  if (c.target == "jexdbg") {
    ASSERT_NE(output.find("(jexdbg format)"), std::string::npos) << output;
  }
  output.clear();
  status = RunShellCommand(
      "'" JEXQCC_BINARY_DIR "/qcvm' " + NumberingOption(c.target) + "'" + dir_ + "/progs.dat'", &output);
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(output, expected);
  if (NumberingOption(c.target).empty()) return;
  // Without the option the executor finds the Hexen II numbering itself.
  output.clear();
  status = RunShellCommand("'" JEXQCC_BINARY_DIR "/qcvm' '" + dir_ + "/progs.dat'", &output);
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(output, expected) << "without --hexen2";
}

INSTANTIATE_TEST_SUITE_P(Programs, RunPrograms, ::testing::ValuesIn(RunCases()),
                         [](const ::testing::TestParamInfo<RunCase> &info) {
                           return info.param.program + "_" + info.param.target;
                         });

// The directory holds programs (an empty list would pass silently).
TEST(RunProgramList, IsNotEmpty) { EXPECT_FALSE(ProgramNames().empty()) << "no programs in tests/run"; }

}  // namespace

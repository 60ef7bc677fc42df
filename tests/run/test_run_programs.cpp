// Whole programs compiled and run: every tests/run/NAME.qc is compiled by
// the built jexqcc (-stdout) for each target named on its "// targets:"
// line (the default list otherwise) with the arguments of its
// "// options:" line, run in the built qcvm, and what it prints must equal
// NAME.out beside it. A wrong jump or operand order shows as a wrong result.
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

namespace {

// The targets every program runs on unless it names its own.
const char kDefaultTargets[] = "standard hexen2 dp jex jexh2 kk7 qtest";

// The executor's call numbering for a target: the Hexen II targets number
// their calls the Hexen II way.
std::string NumberingOption(const std::string &target) {
  return target == "hexen2" || target == "h2" || target == "jexh2" ? "--hexen2 " : "";
}

// The whole content of a file, or "" when it cannot be read.
std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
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

// Runs a shell command; its standard output (and error) in *output.
int RunCommand(const std::string &command, std::string *output, const std::string &dir) {
  std::string file = dir + "/.output";
  int raw = system((command + " >'" + file + "' 2>&1").c_str());
  *output = ReadFile(file);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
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

TEST(RunPrograms, EveryProgramPrintsItsExpectedOutput) {
  std::vector<std::string> names = ProgramNames();
  ASSERT_FALSE(names.empty()) << "no programs in tests/run";
  char pattern[] = "/tmp/jexqcc-run-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string dir = pattern;
  for (const std::string &name : names) {
    std::string base = JEXQCC_SOURCE_DIR "/tests/run/" + name;
    std::string source = ReadFile(base + ".qc");
    std::string expected = ReadFile(base + ".out");
    std::string options = HeaderValue(source, "options", "");
    std::ofstream(dir + "/prog.qc", std::ios::binary) << source;
    std::ofstream(dir + "/progs.src", std::ios::binary) << "progs.dat\nprog.qc\n";
    for (const std::string &target : SplitWords(HeaderValue(source, "targets", kDefaultTargets))) {
      SCOPED_TRACE(name + ".qc on target " + target);
      remove((dir + "/progs.dat").c_str());
      std::string output;
      int status = RunCommand("cd '" + dir + "' && '" JEXQCC_BINARY_DIR "/jexqcc' -stdout -T" + target +
                           " " + options,
                       &output, dir);
      ASSERT_EQ(status, 0) << output;
      status = RunCommand("'" JEXQCC_BINARY_DIR "/qcvm' " + NumberingOption(target) + "'" + dir +
                              "/progs.dat'",
                          &output, dir);
      EXPECT_EQ(status, 0) << output;
      EXPECT_EQ(output, expected);
      if (NumberingOption(target).empty()) continue;
      // Without the option the executor finds the Hexen II numbering itself.
      status = RunCommand("'" JEXQCC_BINARY_DIR "/qcvm' '" + dir + "/progs.dat'", &output, dir);
      EXPECT_EQ(status, 0) << output;
      EXPECT_EQ(output, expected) << "without --hexen2";
    }
  }
  if (system(("rm -rf '" + dir + "'").c_str())) {
  }
}

}  // namespace

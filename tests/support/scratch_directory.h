// Scratch directories of the tests, and a test that runs the built jexqcc
// program in a scratch directory of its own, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Makes a fresh directory under /tmp whose name starts with `prefix`;
// returns its path, or "" when it cannot be made.
inline std::string MakeScratchDirectory(const std::string &prefix) {
  std::string pattern = "/tmp/" + prefix + "-XXXXXX";
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

// Removes a scratch directory and everything in it (nothing for "").
inline void DeleteScratchDirectory(const std::string &dir) {
  std::error_code ignored;
  if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
}

class ScratchDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeScratchDirectory("jexqcc-test");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { DeleteScratchDirectory(dir_); }
  // Writes a file of the scratch directory.
  void Write(const std::string &name, const std::string &data) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << data;
  }
  // True when the scratch directory holds `name`.
  bool Exists(const std::string &name) {
    struct stat info;
    return stat((dir_ + "/" + name).c_str(), &info) == 0;
  }
  // Runs jexqcc in the scratch directory with `arguments` (shell words);
  // returns its exit status (128 + signal when it died), its output in
  // *output.
  int RunJexqcc(const std::string &arguments, std::string *output) {
    return RunBuilt("jexqcc", arguments, output);
  }
  // Runs the built program `program` (jexqcc, qcvm, progsdump) the same way.
  int RunBuilt(const std::string &program, const std::string &arguments,
               std::string *output) {
    std::string file = dir_ + "/.output";
    std::string command = "cd '" + dir_ + "' && '" JEXQCC_BINARY_DIR "/" +
                          program + "' " + arguments + " >'" + file + "' 2>&1";
    int raw = system(command.c_str());
    std::ifstream in(file, std::ios::binary);
    output->assign(std::istreambuf_iterator<char>(in), {});
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  }
  std::string dir_;
};

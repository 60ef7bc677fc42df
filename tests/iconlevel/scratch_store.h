// A scratch directory for one test, removed afterwards, with helpers for
// the store file inside it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

class ScratchStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/iconlevel-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    store_ = dir_ + "/iconlevel/registry";
  }
  void TearDown() override {
    std::string command = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(system(command.c_str()), 0);
  }
  // Writes `text` as the whole store, creating its folder.
  void WriteStore(const std::string &text) {
    mkdir((dir_ + "/iconlevel").c_str(), 0700);
    std::ofstream(store_, std::ios::binary) << text;
  }
  // Returns the whole store, or "<absent>".
  std::string StoreText() {
    std::ifstream file(store_, std::ios::binary);
    if (!file) return "<absent>";
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  // Returns how many entries the store's folder holds (0 when it is absent).
  int FolderEntries() {
    std::string command = "ls -A '" + dir_ + "/iconlevel' 2>/dev/null | wc -l";
    FILE *pipe = popen(command.c_str(), "r");
    int count = 0;
    if (pipe && fscanf(pipe, "%d", &count) != 1) count = -1;
    if (pipe) pclose(pipe);
    return count;
  }
  std::string dir_;
  std::string store_;
};

// The store text holding `value` as the shell icon depth.
inline std::string StoreWithDepth(const std::string &value) {
  return "[Control Panel\\desktop\\WindowMetrics]\nShell Icon BPP=" + value + "\n";
}

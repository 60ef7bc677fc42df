// Shared helpers of the compile-run tests: a memory-host fixture and text
// searches over what a run printed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/driver/driver.h"
#include "compiler/driver/session.h"
#include "tests/support/memory_run.h"

// Index just past the end of the lines found in order in `text`, or
// std::string::npos when one is missing.
inline size_t FindInOrder(const std::string &text,
                          const std::vector<std::string> &pieces) {
  size_t at = 0;
  for (const std::string &piece : pieces) {
    size_t found = text.find(piece, at);
    if (found == std::string::npos) return std::string::npos;
    at = found + piece.size();
  }
  return at;
}

// How often `piece` occurs in `text`.
inline int CountOf(const std::string &text, const std::string &piece) {
  int count = 0;
  for (size_t at = text.find(piece); at != std::string::npos;
       at = text.find(piece, at + piece.size()))
    ++count;
  return count;
}

class DriverRun : public ::testing::Test {
 protected:
  void SetUp() override { ResetMemoryHost(); }
  // Tests that call RunCompile with an argument array of their own leave
  // no pointer to it.
  void TearDown() override {
    ResetRun(MemoryHost(), 0, nullptr);
  }
  // Runs a compile with the arguments after the program name.
  int Run(const std::vector<std::string> &arguments) {
    return RunMemoryCompile(arguments);
  }
  const std::string &Printed() const { return g_memoryHost.printed; }
};

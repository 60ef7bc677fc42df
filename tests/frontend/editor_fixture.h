// Shared fixture of the editor tests: a scratch directory made current,
// recorded message boxes, output and engine lines, and editors closed
// without questions afterwards.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "frontend/editor_record.h"
#include "frontend/editor_services.h"

class QMdiArea;

class EditorTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes bytes to a file of the scratch directory.
  void WriteFile(const std::string &name, const std::string &bytes);
  // Reads a file of the scratch directory ("<missing>" when absent).
  std::string ReadFile(const std::string &name);
  // Makes the frame's MDI area so editors open as its children.
  QMdiArea *UseMdiArea();
  // Compiles the scratch directory's progs.src with the file-system host.
  bool CompileProject();

  std::string directory_;
  std::string previousDirectory_;
  QMdiArea *mdi_ = nullptr;

 public:
  // What the services saw; answers given to questions in order (default No).
  static std::vector<std::string> messages_;  // "caption|text"
  static std::deque<EditorAnswer> answers_;
  static std::string output_;
  static std::vector<std::string> engineLines_;
};

// Tells whether a recorded message of this caption and text exists.
bool SawMessage(const std::string &caption, const std::string &text);

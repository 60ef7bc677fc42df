// A frame window over a small project in a scratch directory of its own,
// with the editor seam answered by the test.
#pragma once

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame_fixture.h"
#include "frontend/gui/editor_seam.h"

// What the replaced editor seam was asked.
struct EditorSeamLog {
  std::vector<std::pair<std::string, int>> opened;  // path, 0-based line
  std::vector<std::string> annotations;              // "file|line|text"
  int reconciles = 0;
};

extern EditorSeamLog g_seamLog;

class ProjectTest : public FrameTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes a file of the project directory.
  void Write(const std::string &name, const std::string &data) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << data;
  }
  // Reads a file of the project directory ("" when missing).
  std::string Read(const std::string &name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // True when the project directory holds `name`.
  bool Exists(const std::string &name) { return access((dir_ + "/" + name).c_str(), F_OK) == 0; }
  std::string dir_, previous_;
};

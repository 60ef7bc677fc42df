// A test of the front end's window-free part inside a scratch directory of
// its own (made current), with fresh front-end state and option choices.
#pragma once

#include <unistd.h>

#include <string>

#include "frontend/frontend_state.h"
#include "frontend/settings.h"
#include "tests/support/scratch_directory.h"

class FrontEndDirectoryTest : public ScratchDirectoryTest {
 protected:
  void SetUp() override {
    ScratchDirectoryTest::SetUp();
    char buffer[4096];
    ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
    previous_ = buffer;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    g_frontend = FrontendState();
    InitialiseFrontEndChoices();
  }
  void TearDown() override {
    ASSERT_EQ(chdir(previous_.c_str()), 0);
    g_frontend = FrontendState();
    InitialiseFrontEndChoices();
    ScratchDirectoryTest::TearDown();
  }
  std::string previous_;
};

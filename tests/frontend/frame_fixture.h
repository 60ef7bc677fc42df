// A frame window for each test, on the offscreen platform, with the
// dialogs answered by the test.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <string>
#include <vector>

#include "frontend/dialogs.h"
#include "frontend/frontend_state.h"
#include "frontend/gui/frame.h"

// What the replaced dialogs were asked, and what they answer.
struct DialogLog {
  std::vector<std::string> messages;  // "caption|text" of every message box
  MessageAnswer answer = AnswerOk;
  std::string chosenFile;
};

extern DialogLog g_dialogLog;

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs main-loop passes until `done` holds or about two seconds passed.
  template <typename Done>
  bool RunUntil(Done done) {
    for (int i = 0; i < 200 && !done(); ++i) RunMainLoopPass();
    return done();
  }
};

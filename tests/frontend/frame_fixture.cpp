// The frame-window fixture and its stand-in dialogs.
#include "frame_fixture.h"

DialogLog g_dialogLog;

// Records a message box and gives the prepared answer.
static MessageAnswer RecordMessageBox(const std::string &caption, const std::string &text,
                                     MessageButtons, DialogIcon) {
  g_dialogLog.messages.push_back(caption + "|" + text);
  return g_dialogLog.answer;
}

// Gives the prepared file.
static std::string AnswerOpenFile(const std::string &, const std::string &, const std::string &) {
  return g_dialogLog.chosenFile;
}

// Gives no folder.
static std::string AnswerBrowseFolder(const std::string &, const std::string &) { return ""; }

// Makes the frame with the stand-in dialogs and empty pending work.
void FrameTest::SetUp() {
  g_dialogLog = DialogLog();
  g_dialogs = {RecordMessageBox, AnswerOpenFile, AnswerBrowseFolder};
  g_frontend.pending = PendingWork();
  ASSERT_TRUE(CreateFrameWindow());
  QApplication::processEvents();
}

// Destroys the frame and restores the dialogs.
void FrameTest::TearDown() {
  DestroyFrameWindow();
  QApplication::processEvents();
  g_frontend.pending = PendingWork();
  g_dialogs = StandardDialogs();
}

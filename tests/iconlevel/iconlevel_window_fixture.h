// A test of iconlevel's windows: a scratch store, the modal operations
// replaced by a recorder, and helpers that press buttons and let queued
// close requests run.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "iconlevel/frame_window.h"
#include "iconlevel/iconlevel_state.h"
#include "iconlevel/resources.h"
#include "iconlevel/template_dialog.h"
#include "tests/iconlevel/scratch_store.h"

// What the replaced modal operations were asked to do, in order.
inline std::vector<std::string> g_shown;

// Records a message box.
inline void RecordMessage(QWidget *, const char *caption, const char *text) {
  g_shown.push_back(std::string(caption) + ": " + text);
}

// Records the congratulations dialog; it ends with OK.
inline int RecordCongratulations(QWidget *) {
  g_shown.push_back("Congratulations!");
  return 1;
}

// Records the end of the main loop.
inline void RecordQuit(int code) { g_shown.push_back("quit " + std::to_string(code)); }

class IconLevelWindowTest : public ScratchStoreTest {
 protected:
  void SetUp() override {
    ScratchStoreTest::SetUp();
    saved_ = g_iconlevelUi;
    g_iconlevelUi = IconLevelUi{RecordMessage, RecordCongratulations, RecordQuit};
    g_shown.clear();
    g_iconlevel = IconLevelState{};
    g_iconlevel.storePath = store_;
  }
  void TearDown() override {
    delete g_iconlevel.frame;
    g_iconlevel = IconLevelState{};
    Settle();
    g_iconlevelUi = saved_;
    ScratchStoreTest::TearDown();
  }
  // Opens the windows for a display of `depth` bits per pixel.
  void Open(int depth) {
    g_iconlevel.displayDepth = depth;
    CreateIconLevelWindows();
    g_iconlevel.frame->show();
  }
  // Returns control `id` of the current dialog.
  QWidget *Control(int id) { return FindControl(g_iconlevel.dialog, id); }
  // Returns the check box of the main dialog.
  QCheckBox *Box() { return static_cast<QCheckBox *>(Control(IdAllColours)); }
  // Clicks button `id` of the current dialog.
  void Click(int id) {
    QTest::mouseClick(static_cast<QAbstractButton *>(Control(id)), Qt::LeftButton);
  }
  // Runs the queued close requests and the deletions they cause.
  void Settle() {
    for (int i = 0; i < 3; i++) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  IconLevelUi saved_;
};

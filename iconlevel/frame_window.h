// The frame window "Icon Color Level" that hosts the child dialog.
#pragma once

#include <QWidget>

// The frame: its close ends the program, focus goes on to the dialog.
class FrameWindow : public QWidget {
 public:
  FrameWindow();

 protected:
  void closeEvent(QCloseEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
};

// Creates the frame window and its child dialog (not shown yet) and keeps
// both in g_iconlevel; the display depth and the store must be set.
void CreateIconLevelWindows();

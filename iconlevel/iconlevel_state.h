// iconlevel's process-wide state: its windows, the two colour depths, the
// store file, and the operations that open modal windows or end the program.
#pragma once

#include <string>

class QDialog;
class QWidget;

// Everything iconlevel keeps for the whole process.
struct IconLevelState {
  QWidget *frame = nullptr;   // the frame window "Icon Color Level"
  QDialog *dialog = nullptr;  // the current child dialog; null once closed
  int displayDepth = 0;       // bits per pixel of the screen
  int iconDepth = 4;          // the shell icon depth read from the store
  std::string storePath;      // the file that stands in for the registry
};

extern IconLevelState g_iconlevel;

// Operations that block on a modal window or end the program; tests
// replace them so that nothing waits for a user.
struct IconLevelUi {
  void (*showMessage)(QWidget *parent, const char *caption, const char *text);
  int (*runCongratulations)(QWidget *parent);  // 1 for OK, 0 for Cancel
  void (*quit)(int code);
};

extern IconLevelUi g_iconlevelUi;

// iconlevel's process-wide state and its table of modal operations.
#include "iconlevel/iconlevel_state.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "iconlevel/congratulations.h"

IconLevelState g_iconlevel;

// Shows an information message box and waits for it.
static void ShowMessageBox(QWidget *parent, const char *caption, const char *text) {
  QMessageBox::information(parent, caption, text);
}

// Ends the main loop with `code`.
static void QuitMainLoop(int code) { QCoreApplication::exit(code); }

IconLevelUi g_iconlevelUi = {ShowMessageBox, RunCongratulationsDialog, QuitMainLoop};

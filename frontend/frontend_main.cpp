// The front end's entry: the application object, the settings, the frame
// window and the main loop.
#include "frontend/frontend_main.h"

#include <QApplication>

#include "frontend/dialogs.h"
#include "frontend/editors.h"
#include "frontend/frontend_state.h"
#include "frontend/gui/frame.h"
#include "frontend/runner/project_path.h"
#include "frontend/settings.h"

// Runs the development front end until its last window closes.
int FrontendMain(int argc, char **argv) {
  static int applicationArgc = 1;
  static char *applicationArgv[] = {argv[0], nullptr};
  (void)argc;
  QApplication app(applicationArgc, applicationArgv);
  InitialiseFrontEndChoices();
  ReadSettingsFile();
  if (!FindProjectFile()) {
    ShowMessage("Error", "You didn't select a file");
    return 0;
  }
  if (!CreateFrameWindow()) {
    ShowMessage("Error", "Failed to create main window");
    return 0;
  }
  g_frontend.pending.progsSrc = true;
  RunMainLoop();
  return 0;
}

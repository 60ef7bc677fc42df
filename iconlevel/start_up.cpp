// Start-up of iconlevel.
#include "iconlevel/start_up.h"

#include <stdlib.h>
#include <string.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <climits>

#include "iconlevel/app_icon.h"
#include "iconlevel/frame_window.h"
#include "iconlevel/icon_store.h"
#include "iconlevel/iconlevel_state.h"
#include "iconlevel/single_instance.h"

// Reads a positive decimal depth; returns 0 for anything else.
static int ParseDepthSetting(const char *text) {
  if (!text || !*text) return 0;
  char *end;
  long depth = strtol(text, &end, 10);
  return *end == '\0' && depth > 0 && depth <= 64 ? static_cast<int>(depth) : 0;
}

// Reads the options from the arguments and the environment.
StartOptions ReadStartOptions(int argc, const char *const *argv) {
  StartOptions options;
  const char *store = getenv("ICONLEVEL_STORE");
  if (store && *store) options.storePath = store;
  options.displayDepth = ParseDepthSetting(getenv("ICONLEVEL_DISPLAY_DEPTH"));
  for (int i = 1; i + 1 < argc; i++) {
    if (strcmp(argv[i], "--store") == 0 && argv[i + 1][0]) {
      options.storePath = argv[++i];
    } else if (strcmp(argv[i], "--display-depth") == 0) {
      int depth = ParseDepthSetting(argv[++i]);
      if (depth) options.displayDepth = depth;
    }
  }
  if (options.storePath.empty()) options.storePath = DefaultStorePath();
  return options;
}

// Returns the colour depth of the primary screen in bits per pixel.
static int ScreenDepth() {
  QScreen *screen = QGuiApplication::primaryScreen();
  return screen ? screen->depth() : 32;
}

// Runs iconlevel. A start while another runs for the same store brings
// that one to the front and ends here.
int RunIconLevel(int argc, char **argv) {
  QApplication app(argc, argv);
  StartOptions options = ReadStartOptions(argc, argv);
  if (RaiseRunningInstance(InstanceName(options.storePath))) return 0;
  QApplication::setWindowIcon(MakeProgramIcon());
  g_iconlevel.storePath = options.storePath;
  g_iconlevel.displayDepth = options.displayDepth ? options.displayDepth : ScreenDepth();
  CreateIconLevelWindows();
  g_iconlevel.frame->show();
  g_iconlevel.dialog->show();
  int status = app.exec();
  ReleaseInstance();
  return status;
}

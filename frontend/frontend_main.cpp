// The front end's entry: the command line and settings, the project file,
// the frame window, the start-up action and the main loop.
#include "frontend/frontend_main.h"

#include <unistd.h>

#include <QApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/dialogs.h"
#include "frontend/frontend_state.h"
#include "frontend/gui/compile_session.h"
#include "frontend/gui/frame.h"
#include "frontend/gui/output_window.h"
#include "frontend/runner/command_line.h"
#include "frontend/runner/project_path.h"
#include "frontend/settings.h"

// The one line printed when no window can be opened.
static const char *const kNoDisplayMessage =
    "jexqcc: cannot open a window (no display; set DISPLAY, or QT_QPA_PLATFORM=offscreen); "
    "use -stdout for the command-line compiler\n";

// Tells whether Qt's platform would be the X11 one, which needs a display.
static bool NeedsDisplay() {
  const char *platform = getenv("QT_QPA_PLATFORM");
  if (platform && *platform) return strncmp(platform, "xcb", 3) == 0;
  const char *wayland = getenv("WAYLAND_DISPLAY");
  return !(wayland && *wayland);
}

// Tells whether a window can be opened at all.
static bool DisplayAvailable() {
  if (!NeedsDisplay()) return true;
  const char *display = getenv("DISPLAY");
  return display && *display;
}

// While the application starts: Qt's platform messages are held back, and
// a platform that cannot start prints the one line instead of aborting.
static void StartupMessageHandler(QtMsgType type, const QMessageLogContext &context,
                                  const QString &message) {
  if (type == QtFatalMsg) {
    fputs(kNoDisplayMessage, stderr);
    fflush(stderr);
    _exit(1);
  }
  if (context.category && strncmp(context.category, "qt.qpa", 6) == 0) return;
  fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// The current directory.
static std::string CurrentDirectory() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

// Finds the project file, asking for it when none is found; false when the
// user cancelled.
static bool SettleProjectFile() {
  if (ReaccChosen()) return true;
  if (FindProjectFile()) return true;
  std::string path = g_dialogs.openFile("Please find progs.src", kProjectFileFilters, CurrentDirectory());
  if (path.empty()) {
    ShowMessage("Error", "You didn't select a file");
    return false;
  }
  ChooseProjectFile(path);
  return true;
}

// Runs the start-up action: fill the project tree, then compile at once
// (compileonstart) or open the project file in an editor. The start-up
// compile takes the extra parameters, as the Compile button does: the
// whole command line would hand the compiler the project file as its first
// argument, which it reads as a source file to compile.
static void RunStartupAction() {
  g_frontend.pending.reloadProjectTree = true;
  if (g_frontend.settings.compileOnStart) {
    ShowOutputWindow(false);
    CompileFromFrontEnd(g_frontend.extraParameters, false);
  } else {
    g_frontend.pending.progsSrc = true;
  }
}

// Prepares the front end's state from the command line; false when the
// program must end.
bool PrepareFrontEnd(const std::string &commandLine) {
  InitialiseFrontEndChoices();
  ParseFrontendCommandLine(commandLine, true);
  ApplyShowAll();
  return SettleProjectFile();
}

// Runs the development front end until its last window closes.
int FrontendMain(int argc, char **argv) {
  if (!DisplayAvailable()) {
    fputs(kNoDisplayMessage, stderr);
    return 1;
  }
  static int applicationArgc = 1;
  static char *applicationArgv[] = {argv[0], nullptr};
  QtMessageHandler previous = qInstallMessageHandler(StartupMessageHandler);
  QApplication app(applicationArgc, applicationArgv);
  qInstallMessageHandler(previous);
  // Qt takes the user's locale for every category; compiles run in this
  // process and print numbers into listings and messages, which must use
  // decimal points whatever the user's language.
  setlocale(LC_NUMERIC, "C");
  std::string commandLine = JoinCommandLine(argc, argv);
  if (commandLine.empty()) ReadArgumentFile(&commandLine);
  if (!PrepareFrontEnd(commandLine)) return 0;
  if (!CreateFrameWindow()) {
    ShowMessage("Error", "Failed to create main window");
    return 0;
  }
  RunStartupAction();
  RunMainLoop();
  return 0;
}

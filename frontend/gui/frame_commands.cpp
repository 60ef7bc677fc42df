// Command routing and the frame's own commands.
#include <unistd.h>

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QAction>

#include "frontend/commands.h"
#include "frontend/dialogs.h"
#include "frontend/editors.h"
#include "frontend/engine_link.h"
#include "frontend/frontend_state.h"
#include "frontend/gui/frame.h"
#include "frontend/gui/output_window.h"

// The About box's text.
static const char *const kAboutText =
    "JEX QuakeC Compiler (Dec 28 2015 17:48:52)\n\n"
    "If you have problems with wordpad corrupting your qc files, try saving them using utf-16 "
    "encoding via notepad.";

// Routes a frame command.
void DispatchFrameCommand(int command) {
  if (command >= kFirstEditorCommand && command <= kLastEditorCommand)
    if (EditorWindow *editor = ActiveEditor())
      if (HandleEditorCommand(editor, command)) return;
  RunGlobalCommand(command);
}

// The current directory, for dialogs that start there.
static std::string CurrentDirectory() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

// Asks for a file and opens it in an editor.
static void OpenNewFile() {
  std::string path = g_dialogs.openFile("", "", CurrentDirectory());
  if (!path.empty()) OpenFile(path, -1, false);
}

// Turns the line-number margins on or off.
static void ToggleLineNumbers() {
  g_frontend.settings.extraMargins = !g_frontend.settings.extraMargins;
  if (g_frame.lineNumbersAction) g_frame.lineNumbersAction->setChecked(g_frontend.settings.extraMargins);
  ApplyLineNumberMargins(g_frontend.settings.extraMargins);
}

// Lays the MDI children out one below another (horizontal) or side by side.
static void TileWindows(bool horizontal) {
  if (!g_frontend.mdi) return;
  QList<QMdiSubWindow *> windows;
  for (QMdiSubWindow *window : g_frontend.mdi->subWindowList())
    if (!window->isMinimized() && window->isVisible()) windows.push_back(window);
  if (windows.isEmpty()) return;
  QSize area = g_frontend.mdi->viewport()->size();
  int count = int(windows.size());
  for (int i = 0; i < count; ++i) {
    windows[i]->showNormal();
    if (horizontal)
      windows[i]->setGeometry(0, area.height() * i / count, area.width(),
                              area.height() * (i + 1) / count - area.height() * i / count);
    else
      windows[i]->setGeometry(area.width() * i / count, 0,
                              area.width() * (i + 1) / count - area.width() * i / count,
                              area.height());
  }
}

// Resumes the debugged engine, or starts debugging when none is connected.
static void RunOrResume() {
  ClearExecutionMarkers();
  BringEngineForward();
  SendToEngine("qcresume\n");
  if (!EngineConnected()) StartDebugging();
}

// Sends a step request to the debugged engine.
static void Step(const char *kind) {
  ClearExecutionMarkers();
  SendToEngine("qcstep %s\n", kind);
}

// Runs a command the active editor did not take.
void RunGlobalCommand(int command) {
  PendingWork &pending = g_frontend.pending;
  switch (command) {
    case CommandCompileButton: pending.compile = true; break;
    case CommandProgsSrcButton: pending.progsSrc = true; break;
    case CommandDebugButton: pending.debug = true; break;
    case CommandOptionsButton: pending.options = true; break;
    case CommandQuitButton: pending.quit = true; break;
    case CommandOpenNewFile: OpenNewFile(); break;
    case CommandShowOutputWindow: FocusOutputWindow(); break;
    case CommandShowLineNumbers: ToggleLineNumbers(); break;
    case CommandRecompile:
    case CommandRebuild: pending.compile = true; break;
    case CommandAbout: ShowMessage("About", kAboutText); break;
    case CommandCascade:
      if (g_frontend.mdi) g_frontend.mdi->cascadeSubWindows();
      break;
    case CommandTileHorizontally: TileWindows(true); break;
    case CommandTileVertically: TileWindows(false); break;
    case CommandRunResume: RunOrResume(); break;
    case CommandStepOver: Step("over"); break;
    case CommandStepInto: Step("into"); break;
    case CommandStepOut: Step("out"); break;
    default: break;  // editor commands without an editor do nothing
  }
}

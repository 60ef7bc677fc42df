// What the engine's reports do on the user-interface thread: a position
// opens the file with the execution markers and re-inspects the watch list,
// a reload re-sends the breakpoints, a value fills the watch list and a
// pending tip, a fault shows "QC Fault", refocuswindow hides the link.
#include <unistd.h>

#include <QGuiApplication>
#include <QMainWindow>
#include <QTreeWidget>
#include <QWidget>
#include <QWindow>
#include <cstdio>

#include "frontend/dialogs.h"
#include "frontend/editors.h"
#include "frontend/engine_link.h"
#include "frontend/frontend_state.h"
#include "frontend/gui/engine_link_parts.h"

namespace {

// The watch list's row that adds a watch (not a name to inspect).
const char *const kAddRowText = "<click to add>";

// Asks the engine for the value of every watched name.
void ReinspectWatchList() {
  QTreeWidget *list = g_frontend.watchList;
  if (!list) return;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    std::string name = list->topLevelItem(i)->text(0).toStdString();
    if (!name.empty() && name != kAddRowText) SendToEngine("qcinspect \"%s\" \"\"\n", name.c_str());
  }
}

// Tells whether a file the engine names can be shown: open already, or on
// disk (the engine never makes the front end offer to create a file).
bool CanShowFile(const std::string &file) {
  return FindEditor(file) || access(file.c_str(), F_OK) == 0;
}

// A stop at a statement: frame forward, the file at the line with the
// execution markers, then the watch list again.
void HandlePosition(const EngineLine &line) {
  if (!line.file.empty() && CanShowFile(line.file)) {
    if (g_frontend.frame) {
      g_frontend.frame->raise();
      g_frontend.frame->activateWindow();
    }
    OpenFile(line.file, line.line > 0 ? line.line - 1 : -1, true);
  }
  ReinspectWatchList();
}

// Sends one editor's breakpoints again.
void ResendBreakpoints(EditorWindow *editor, void *) {
  std::string path = EditorPath(editor);
  for (int line : BreakpointLines(editor)) SendToEngine("qcbreakpoint 1 \"%s\" %i\n", path.c_str(), line + 1);
}

// The engine has loaded the program again: every breakpoint goes back, then
// the engine resumes.
void HandleReloaded() {
  ForEachEditor(ResendBreakpoints, nullptr);
  if (g_engineLink && g_engineLink->window && g_engineLink->window->isVisible())
    g_engineLink->window->activateWindow();
  SendToEngine("qcresume\n");
}

// A value: the pending tip of that name and the watch rows of that name.
void HandleValue(const std::string &text) {
  std::string name, value;
  ReadValueTokens(text, &name, &value);
  if (g_pendingHover.pending && g_pendingHover.expression == name) {
    std::string tip = g_pendingHover.typeName + " " + name + " = " + value;
    if (!g_pendingHover.description.empty()) tip += "\n" + g_pendingHover.description;
    ShowCallTip(g_pendingHover.editor, g_pendingHover.position, tip);
  }
  QTreeWidget *list = g_frontend.watchList;
  if (!list) return;
  QString qname = QString::fromStdString(name), qvalue = QString::fromStdString(value);
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->text(0) == qname) list->topLevelItem(i)->setText(1, qvalue);
}

// Shows a fault in the "QC Fault" box; while one is open, further faults
// are printed instead, so a flood of them never stacks boxes.
void ShowFault(const std::string &text) {
  static bool showing = false;
  if (showing) {
    std::printf("QC Fault: %s\n", text.c_str());
    return;
  }
  showing = true;
  ShowMessage("QC Fault", text);
  showing = false;
}

// The engine reported its window: remember it and hide the link window.
void HandleRefocus(unsigned long long window) {
  if (!g_engineLink) return;
  g_engineLink->engineWindow = window;
  if (g_engineLink->window) g_engineLink->window->hide();
}

}  // namespace

// Runs what an engine line asks for.
void HandleEngineMessage(const EngineLine &line) {
  if (!g_engineLink) return;
  g_engineLink->reader.inFlight.fetch_sub(1);
  switch (line.kind) {
    case EngineLinePosition: HandlePosition(line); break;
    case EngineLineFault:
      HandlePosition(line);
      if (!line.text.empty()) ShowFault(line.text);
      break;
    case EngineLineValue: HandleValue(line.text); break;
    case EngineLineReloaded: HandleReloaded(); break;
    case EngineLineRefocus: HandleRefocus(line.window); break;
    default: break;
  }
}

// Brings the engine's window forward (X11 only: a foreign window raised by
// its id), or else the link window.
void BringEngineForward() {
  if (!g_engineLink) return;
  if (g_engineLink->engineWindow && QGuiApplication::platformName() == "xcb") {
    if (QWindow *engine = QWindow::fromWinId(WId(g_engineLink->engineWindow))) {
      engine->raise();
      engine->requestActivate();
      delete engine;
      return;
    }
  }
  if (QWidget *window = g_engineLink->window) {
    window->raise();
    window->activateWindow();
  }
}

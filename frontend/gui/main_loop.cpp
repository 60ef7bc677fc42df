// The main loop: dispatch window messages, run the work that window events
// flagged, sleep 10 ms; until the frame is gone and no editor remains.
#include <QApplication>
#include <QThread>

#include "frontend/editors.h"
#include "frontend/engine_link.h"
#include "frontend/frontend_state.h"
#include "frontend/gui/compile_session.h"
#include "frontend/gui/frame.h"
#include "frontend/gui/frame_parts.h"
#include "frontend/gui/output_window.h"
#include "frontend/options_window.h"

// Dispatches every queued window message, deferred deletions included.
void DispatchWindowMessages() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs the compile the Compile flag asks for. The flag is cleared first, so
// a request made while this compile runs sets it again and runs after it.
static void RunPendingCompile() {
  g_frontend.pending.compile = false;
  ShowOutputWindow(true);
  CompileFromFrontEnd(g_frontend.extraParameters, false);
}

// Runs the flagged work.
void RunPendingWork() {
  PendingWork &pending = g_frontend.pending;
  if (g_frontend.frame) {
    if (pending.compile) RunPendingCompile();
    if (pending.progsSrc) {
      pending.progsSrc = false;
      OpenFile(g_frontend.projectFile, -1, false);
    }
    if (pending.debug) {
      pending.debug = false;
      StartDebugging();
    }
    if (pending.options) {
      pending.options = false;
      OpenOptionsWindow();
    }
    if (pending.quit) {
      pending.quit = false;
      DestroyFrameWindow();
    }
  }
  if (!pending.goToDefinition.empty()) {
    std::string name;
    name.swap(pending.goToDefinition);
    GoToDefinition(name);
  }
  if (!pending.grep.empty()) {
    std::string text;
    text.swap(pending.grep);
    Grep(text);
  }
}

// One pass of the main loop.
void RunMainLoopPass() {
  if (g_frontend.pending.reloadProjectTree) {
    g_frontend.pending.reloadProjectTree = false;
    RebuildProjectTree();
  }
  DispatchWindowMessages();
  RunPendingWork();
  QThread::msleep(10);
}

// Runs the main loop until the frame is gone and no editor remains.
void RunMainLoop() {
  while (g_frontend.frame || OpenEditorCount() > 0) RunMainLoopPass();
}

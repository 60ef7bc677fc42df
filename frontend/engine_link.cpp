// The engine link: starting debugging (engine chosen, process started with
// its pipes, the reader thread and the link window), sending requests, and
// ending the link.
#include "frontend/engine_link.h"

#include <unistd.h>

#include <QMainWindow>
#include <QWidget>
#include <cstdarg>
#include <cstdio>

#include "frontend/dialogs.h"
#include "frontend/frontend_state.h"
#include "frontend/gui/engine_link_parts.h"
#include "frontend/gui/frame.h"

PendingHover g_pendingHover;
EngineLink *g_engineLink = nullptr;

// Seconds an ending engine gets to exit before it is killed.
static const int kEngineGraceSeconds = 3;

// The current directory.
static std::string CurrentDirectory() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

// The first line the engine reads: the frame window's handle.
static std::string DebuggerWindowLine() {
  unsigned long long handle = g_frontend.frame ? (unsigned long long)g_frontend.frame->winId() : 0;
  char line[64];
  std::snprintf(line, sizeof line, "debuggerwnd %#llx\n", handle);
  return line;
}

// Starts the engine and creates the link with its window and reader.
static void StartEngineLink() {
  EngineLaunch launch = BuildEngineLaunch(g_frontend.settings, CurrentDirectory());
  EngineProcess process;
  std::string reason;
  if (!StartEngineProcess(launch, DebuggerWindowLine(), &process, &reason)) {
    ShowMessage("Cannot Start Engine", reason, DialogOk, DialogErrorIcon);
    return;
  }
  g_engineLink = new EngineLink;
  g_engineLink->process = process;
  g_engineLink->window = CreateLinkWindow(launch);
  if (g_frontend.frame)  // quitting the front end ends the debugging run with it
    QObject::connect(g_frontend.frame, &QObject::destroyed, g_engineLink->window, [] { CloseEngineLink(); });
  EngineMessageSink sink{PostEngineLine, PostEngineFinished, g_engineLink->window};
  if (!StartEngineReader(g_engineLink->reader, process.readEnd, sink)) {
    ShowMessage("Cannot Start Engine", "gla: reader thread", DialogOk, DialogErrorIcon);
    CloseEngineLink();
  }
  LayoutFrame();
}

// Starts debugging: creates the link when none exists, else re-lays out
// the frame.
void StartDebugging() {
  if (!g_engineLink && ChooseEngine()) StartEngineLink();
  LayoutFrame();
}

// Tells whether an engine is connected.
bool EngineConnected() { return g_engineLink != nullptr; }

// Sends printf-style text (at most 1023 characters) to the engine.
int SendToEngine(const char *format, ...) {
  if (!g_engineLink || g_engineLink->process.writeEnd < 0) return 0;
  char text[1024];
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (length < 0) return 0;
  size_t size = size_t(length) < sizeof text ? size_t(length) : sizeof text - 1;
  if (!WriteToEngine(g_engineLink->process, text, size)) CloseEngineInput(g_engineLink->process);
  return 1;
}

// Ends the link when its window goes.
void ReleaseEngineLink() {
  EngineLink *link = g_engineLink;
  if (!link) return;
  SendToEngine("quit force\n");
  CloseEngineInput(link->process);
  StopEngineReader(link->reader);
  ReapEngineProcess(link->process, kEngineGraceSeconds);
  g_engineLink = nullptr;
  delete link;
  LayoutFrame();
}

// Closes the link window at once, ending the engine.
void CloseEngineLink() {
  if (g_engineLink && g_engineLink->window) delete g_engineLink->window;
}

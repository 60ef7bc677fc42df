// The engine link's record and the pieces of its window: the engine chooser,
// the link window and the handling of what the engine reports.
#pragma once

#include <string>

#include "frontend/link/engine_launch.h"
#include "frontend/link/engine_process.h"
#include "frontend/link/engine_reader.h"

class QWidget;

// The connection to a debugged engine; it exists while its window does.
struct EngineLink {
  EngineProcess process;
  EngineReader reader;
  unsigned long long engineWindow = 0;  // reported by refocuswindow; 0 until then
  QWidget *window = nullptr;            // "Debug", class JEXEMBEDDEDWINDOW
};

// The link, or null when no engine is being debugged.
extern EngineLink *g_engineLink;

// Makes sure an engine, its base directory and arguments are set, asking
// with the dialogs for what is missing; false when the user cancelled.
bool ChooseEngine();

// Creates and shows the link window for a started link.
QWidget *CreateLinkWindow(const EngineLaunch &launch);

// Forwards a line the reader read to the link window's thread (called on
// the reader thread; the line is copied).
void PostEngineLine(const EngineLine &line, void *context);

// Asks the link window to close once the engine's output has closed (called
// on the reader thread).
void PostEngineFinished(void *context);

// Runs what an engine line asks for (on the user-interface thread).
void HandleEngineMessage(const EngineLine &line);

// Ends the link when its window goes: "quit force", the reader stopped, the
// engine reaped, the frame laid out again.
void ReleaseEngineLink();

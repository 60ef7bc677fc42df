// The engine debugger link as the rest of the front end sees it.
#pragma once

#include <string>

struct EditorWindow;

// Starts debugging: creates the link when none exists, else re-lays out
// the frame.
void StartDebugging();

// Tells whether an engine is connected (the watch list is shown then).
bool EngineConnected();

// Sends printf-style text (at most 1023 characters) to the engine; returns
// 1 when a link with an open write end exists, else 0.
int SendToEngine(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Ends debugging at once: the link window goes, the engine is told to quit
// (and killed when it has not exited after a few seconds).
void CloseEngineLink();

// Brings the engine's window forward (or the link window when the engine
// reported none); used after a compile and on Run/Resume.
void BringEngineForward();

// A value tip an editor asked the engine to fill in: set by the editor on
// mouse dwell when it sends its "qcinspect" line, cleared on dwell end or
// focus loss; the link replaces the tip when the engine's value arrives.
struct PendingHover {
  bool pending = false;
  std::string expression;   // at most 255 characters
  std::string typeName;     // at most 255 characters
  std::string description;  // at most 2047 characters
  EditorWindow *editor = nullptr;
  int position = 0;         // text position of the tip
};

extern PendingHover g_pendingHover;

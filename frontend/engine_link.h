// The engine debugger link as the rest of the front end sees it.
#pragma once

// Starts debugging: creates the link when none exists, else re-lays out
// the frame.
void StartDebugging();

// Tells whether an engine is connected (the watch list is shown then).
bool EngineConnected();

// Sends printf-style text (at most 1023 characters) to the engine; returns
// 1 when a link with an open write end exists, else 0.
int SendToEngine(const char *format, ...) __attribute__((format(printf, 1, 2)));

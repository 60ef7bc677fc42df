// Stand-in for the engine link until it exists: never connected.
#include "frontend/engine_link.h"

PendingHover g_pendingHover;

// Starts nothing yet.
void StartDebugging() {}

// Never connected yet.
bool EngineConnected() { return false; }

// Sends nothing yet.
int SendToEngine(const char *, ...) { return 0; }

// Brings nothing forward yet.
void BringEngineForward() {}

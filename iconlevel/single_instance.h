// One iconlevel per user and store: the first start holds a lock file and
// listens on a local socket; a later start finds the lock taken, connects
// to the socket so that the first brings its window to the front, and ends.
#pragma once

#include <string>

// Returns the name of the instance of `storePath` (its lock file and socket).
std::string InstanceName(const std::string &storePath);

// Asks the instance of `name` that runs already to come to the front.
// Returns true when one runs (this start then ends), false when this start
// is the first: it then holds the lock and listens until it exits.
bool RaiseRunningInstance(const std::string &name);

// Releases the lock and stops listening (when a test ends).
void ReleaseInstance();

// Brings the frame window to the front, restored (what a later start asks).
void RaiseFrameWindow();

// iconlevel's start-up: the options, the single-instance rule, the windows
// and the main loop.
#pragma once

#include <string>

// What the command line and the environment choose.
struct StartOptions {
  std::string storePath;  // --store FILE or ICONLEVEL_STORE, else the user's store
  int displayDepth = 0;   // --display-depth N or ICONLEVEL_DISPLAY_DEPTH; 0: the screen's
};

// Reads the options from the arguments after the program name and the
// environment; arguments it does not know are ignored.
StartOptions ReadStartOptions(int argc, const char *const *argv);

// Runs iconlevel; returns the program's exit status.
int RunIconLevel(int argc, char **argv);

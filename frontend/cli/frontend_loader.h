// Loading the windowed front end: a module beside the jexqcc executable, so
// that a command-line compile never maps a GUI library.
#pragma once

#include <string>

// The name of the front-end module file.
inline constexpr const char *kFrontendModuleName = "jexqcc_frontend.so";

// Returns the path of the front-end module: $JEXQCC_FRONTEND when set, else
// the module beside the running executable.
std::string FrontendModulePath();

// Loads the front-end module and runs it with the command line; prints why
// and returns 1 when it cannot be loaded.
int RunWindowedFrontEnd(int argc, char **argv);

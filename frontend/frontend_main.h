// The windowed front end's entry, called by the module that jexqcc loads
// when its command line does not ask for a plain command-line compile.
#pragma once

#include <string>

// Runs the development front end until its last window closes; returns the
// program's exit status.
int FrontendMain(int argc, char **argv);

// Sets the choices from their defaults, parses the command-line text (the
// settings file with it), applies showall and finds the project file,
// asking for it when needed; false when the user cancelled.
bool PrepareFrontEnd(const std::string &commandLine);

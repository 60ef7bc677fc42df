// The windowed front end's entry, called by the module that jexqcc loads
// when its command line does not ask for a plain command-line compile.
#pragma once

// Runs the development front end until its last window closes; returns the
// program's exit status.
int FrontendMain(int argc, char **argv);

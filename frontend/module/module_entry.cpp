// The one symbol the front-end module exports: jexqcc looks it up after
// loading the module and hands it the command line.
#include "frontend/frontend_main.h"

// Runs the windowed front end for jexqcc.
extern "C" __attribute__((visibility("default"))) int JexFrontendMain(int argc, char **argv) {
  return FrontendMain(argc, argv);
}

// iconlevel: switches the shell icon colour depth between 4 and 16 bits.
#include "iconlevel/start_up.h"

// Runs iconlevel.
int main(int argc, char **argv) { return RunIconLevel(argc, argv); }

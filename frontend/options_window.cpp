// Stand-in for the options window until it exists.
#include "frontend/options_window.h"

// Opens nothing yet.
void OpenOptionsWindow() {}

// Closes nothing yet.
void CloseOptionsWindow() {}

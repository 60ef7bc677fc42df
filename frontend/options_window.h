// The options window as the rest of the front end sees it.
#pragma once

// Brings the options window to the top, or creates it.
void OpenOptionsWindow();

// Closes the options window when it is open (used to show changed values).
void CloseOptionsWindow();

// The program's icon, drawn at 16, 32 and 48 pixels.
#pragma once

class QIcon;

// Returns the icon of iconlevel's windows.
QIcon MakeProgramIcon();

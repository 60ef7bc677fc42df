// The "Compiler output" window: an MDI child with a plain text control
// showing what compiles print, coloured, with clickable lines.
#pragma once

#include <string>

// Sets the annotation switch, creates the output window when needed and
// activates it.
void ShowOutputWindow(bool annotations);

// Focuses the output window and its text control (F6).
void FocusOutputWindow();

// Tells whether compiler lines are also attached to the editors' lines.
bool OutputAnnotationsOn();

// Empties the output control.
void ClearOutputControl();

// Appends UTF-8 text in a colour (0xRRGGBB) at the insertion position.
void AppendOutputText(const std::string &text, unsigned colour);

// The output control's whole text (for tests and the log check).
std::string OutputText();

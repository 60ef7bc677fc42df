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

// Appends text in a colour (0xRRGGBB) at the insertion position, caret
// after it and scrolled into view; text past the 1 MiB limit is dropped.
void AppendOutputText(const std::u16string &text, unsigned colour);

// Opens the file (and line) an output line names through the editor seam.
void OpenOutputLine(const std::string &line);

// The output control's whole text (for tests and the log check).
std::string OutputText();

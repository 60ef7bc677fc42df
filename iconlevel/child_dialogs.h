// The child dialog inside the frame window: the main dialog (77) with its
// check box, or the advice dialog (78) on displays of 8 bits or fewer.
#pragma once

class QDialog;
class QWidget;

// Returns the text to store for the check box state at icon depth
// `depth`: "16" to switch high-colour icons on, "4" to switch them off, or
// null when nothing changes.
const char *ChooseIconDepthText(bool checked, int depth);

// Creates and initialises the child dialog of `frame` for the display
// depth in g_iconlevel: template 78 below 9 bits per pixel, else 77.
QDialog *CreateChildDialog(QWidget *frame);

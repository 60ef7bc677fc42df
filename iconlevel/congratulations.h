// Dialog 79, "Congratulations!", shown after high-colour icons were
// switched on.
#pragma once

class QDialog;
class QWidget;

// Creates the dialog, centred on the screen, without showing it.
QDialog *CreateCongratulationsDialog(QWidget *parent);

// Shows the dialog modally; returns 1 for OK, 0 for Cancel or its close box.
int RunCongratulationsDialog(QWidget *parent);

// The congratulations dialog (template 79).
#include "iconlevel/congratulations.h"

#include "iconlevel/placement.h"
#include "iconlevel/resources.h"
#include "iconlevel/template_dialog.h"

// Procedure of the dialog: OK ends it with 1, Cancel and the close box with 0.
static void CongratulationsProcedure(QDialog *dialog, int command) {
  if (command == IdOk)
    dialog->done(1);
  else if (command == IdCancel || command == kCloseRequest)
    dialog->done(0);
}

// Creates the dialog, centred on the screen by its own size.
QDialog *CreateCongratulationsDialog(QWidget *parent) {
  QDialog *dialog = CreateTemplateDialog(kCongratulationsDialog, parent, CongratulationsProcedure);
  CentrePopup(dialog);
  return dialog;
}

// Shows the dialog modally and returns how it ended.
int RunCongratulationsDialog(QWidget *parent) {
  QDialog *dialog = CreateCongratulationsDialog(parent);
  int result = dialog->exec();
  delete dialog;
  return result;
}

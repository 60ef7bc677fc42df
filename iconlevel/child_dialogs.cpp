// The main and the advice dialogs: placement, the check box, OK and Cancel.
#include "iconlevel/child_dialogs.h"

#include <QCheckBox>
#include <QMetaObject>

#include "iconlevel/icon_store.h"
#include "iconlevel/iconlevel_state.h"
#include "iconlevel/placement.h"
#include "iconlevel/resources.h"
#include "iconlevel/template_dialog.h"

// Returns the text to store for the check box state, or null.
const char *ChooseIconDepthText(bool checked, int depth) {
  if (checked && depth < 16) return "16";
  if (!checked && depth >= 16) return "4";
  return nullptr;
}

// Destroys the child dialog, forgets it and asks the frame to close.
static void DestroyChildDialog(QDialog *dialog) {
  if (dialog != g_iconlevel.dialog) return;
  g_iconlevel.dialog = nullptr;
  dialog->hide();
  dialog->deleteLater();
  if (QWidget *frame = g_iconlevel.frame)
    QMetaObject::invokeMethod(
        frame, [frame] { frame->close(); }, Qt::QueuedConnection);
}

// Posts a close request to the child dialog.
static void PostCloseRequest(QDialog *dialog) {
  QMetaObject::invokeMethod(
      dialog, [dialog] { DestroyChildDialog(dialog); }, Qt::QueuedConnection);
}

// OK of the main dialog: stores a changed choice, then shows the
// congratulations (when switched on) and the restart message. A failed
// write shows nothing.
static void PressMainOk(QDialog *dialog) {
  auto *box = static_cast<QCheckBox *>(FindControl(dialog, IdAllColours));
  bool checked = box->isChecked();
  const char *text = ChooseIconDepthText(checked, g_iconlevel.iconDepth);
  if (!text || !WriteStoreValue(g_iconlevel.storePath, kWindowMetricsKey, kIconDepthValue, text))
    return;
  g_iconlevel.iconDepth = ParseIconDepth(text);
  if (checked) g_iconlevelUi.runCongratulations(dialog);
  g_iconlevelUi.showMessage(dialog, kProgramTitle, LoadResourceString(3));
}

// Procedure of the main dialog.
static void MainDialogProcedure(QDialog *dialog, int command) {
  if (command == IdOk) PressMainOk(dialog);
  if (command == IdOk || command == IdCancel)
    PostCloseRequest(dialog);
  else if (command == kCloseRequest)
    DestroyChildDialog(dialog);
}

// Procedure of the advice dialog: OK and Cancel close it.
static void AdviceDialogProcedure(QDialog *dialog, int command) {
  if (command == IdOk || command == IdCancel)
    PostCloseRequest(dialog);
  else if (command == kCloseRequest)
    DestroyChildDialog(dialog);
}

// Reads the icon depth and sets the check box from it.
static void InitialiseMainDialog(QDialog *dialog) {
  g_iconlevel.iconDepth = ReadIconDepth(g_iconlevel.storePath);
  QWidget *box = FindControl(dialog, IdAllColours);
  static_cast<QCheckBox *>(box)->setChecked(g_iconlevel.iconDepth >= 16);
  box->setFocus();
}

// Creates and initialises the child dialog of `frame`.
QDialog *CreateChildDialog(QWidget *frame) {
  bool advice = g_iconlevel.displayDepth < 9;
  QDialog *dialog = advice ? CreateTemplateDialog(kAdviceDialog, frame, AdviceDialogProcedure)
                           : CreateTemplateDialog(kMainDialog, frame, MainDialogProcedure);
  g_iconlevel.dialog = dialog;
  PlaceFrameAroundDialog(frame, dialog);
  if (!advice) InitialiseMainDialog(dialog);
  return dialog;
}

// Dialogs built from a template: controls placed in dialog units of the
// template's font, and one procedure that receives every command.
#pragma once

#include <QDialog>

struct DialogTemplate;

// The command a dialog procedure gets for a close request.
const int kCloseRequest = -2;

// A dialog procedure: `command` is the identifier of the pressed button
// (Escape counts as Cancel) or kCloseRequest.
typedef void (*DialogProcedure)(QDialog *dialog, int command);

// A QDialog whose Escape key and close box go to its procedure.
class TemplateDialog : public QDialog {
 public:
  TemplateDialog(QWidget *parent, DialogProcedure procedure);
  void reject() override;

 protected:
  void closeEvent(QCloseEvent *event) override;

 private:
  DialogProcedure procedure_;
};

// Builds dialog `templ` with `procedure`: a child of `parent` without
// caption when the template has none, else a pop-up window.
QDialog *CreateTemplateDialog(const DialogTemplate &templ, QWidget *parent,
                              DialogProcedure procedure);

// Returns the control with identifier `id`, or null.
QWidget *FindControl(QWidget *dialog, int id);

// Returns the template identifier a dialog was built from, or 0.
int DialogTemplateId(QWidget *dialog);

// Building dialogs from their templates.
#include "iconlevel/template_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "iconlevel/dialog_units.h"
#include "iconlevel/resources.h"

// Makes a dialog that hands Escape and its close box to `procedure`.
TemplateDialog::TemplateDialog(QWidget *parent, DialogProcedure procedure)
    : QDialog(parent), procedure_(procedure) {}

// Escape and Cancel: the procedure gets Cancel.
void TemplateDialog::reject() { procedure_(this, IdCancel); }

// The close box: the procedure gets a close request.
void TemplateDialog::closeEvent(QCloseEvent *event) {
  event->ignore();
  procedure_(this, kCloseRequest);
}

// Creates the widget of one control.
static QWidget *CreateControl(const ControlTemplate &control, QDialog *dialog,
                              DialogProcedure procedure) {
  QString text = QString::fromUtf8(control.text);
  if (control.kind == ControlText || control.kind == ControlCentredText) {
    auto *label = new QLabel(text, dialog);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignTop |
                        (control.kind == ControlCentredText ? Qt::AlignHCenter : Qt::AlignLeft));
    return label;
  }
  if (control.kind == ControlCheckBox) return new QCheckBox(text, dialog);
  auto *button = new QPushButton(text, dialog);
  button->setDefault(control.kind == ControlDefaultButton);
  int id = control.id;
  QObject::connect(button, &QPushButton::clicked, dialog,
                   [dialog, procedure, id] { procedure(dialog, id); });
  return button;
}

// Builds dialog `templ` with `procedure`.
QDialog *CreateTemplateDialog(const DialogTemplate &templ, QWidget *parent,
                              DialogProcedure procedure) {
  auto *dialog = new TemplateDialog(parent, procedure);
  if (templ.caption) {
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    dialog->setWindowTitle(QString::fromUtf8(templ.caption));
    dialog->setModal(true);
  } else {
    dialog->setWindowFlags(Qt::Widget);
    dialog->move(0, 0);
  }
  dialog->setProperty("templateId", templ.id);
  QFont font(QString::fromUtf8(templ.fontFamily), templ.pointSize);
  dialog->setFont(font);
  DialogBaseUnits base = MeasureDialogBaseUnits(font);
  dialog->setFixedSize(DialogUnitsToPixelsX(templ.width, base),
                       DialogUnitsToPixelsY(templ.height, base));
  for (int i = 0; i < templ.controlCount; i++) {
    const ControlTemplate &control = templ.controls[i];
    QWidget *widget = CreateControl(control, dialog, procedure);
    PixelRect rect = DialogRectToPixels(control.x, control.y, control.width, control.height, base);
    widget->setGeometry(rect.x, rect.y, rect.width, rect.height);
    widget->setProperty("controlId", control.id);
  }
  return dialog;
}

// Returns the control with identifier `id`, or null.
QWidget *FindControl(QWidget *dialog, int id) {
  for (QWidget *child : dialog->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
    if (child->property("controlId").toInt() == id) return child;
  return nullptr;
}

// Returns the template identifier a dialog was built from, or 0.
int DialogTemplateId(QWidget *dialog) {
  return dialog ? dialog->property("templateId").toInt() : 0;
}

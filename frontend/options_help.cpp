// The options window's context help: the caption's "?" button (What's
// This mode), then a control, shows the control's text in a message box.
#include <QEvent>
#include <QWidget>

#include "frontend/dialogs.h"
#include "frontend/options_parts.h"

// Returns the context help of control `id`, or null.
const char *OptionsHelpText(int id, const char *rowDescription) {
  switch (id) {
    case ControlLevel0:
    case ControlLevel1:
    case ControlLevel2:
    case ControlLevel3:
      return "Sets a specific optimisation level";
    case ControlDefault:
      return "Sets the default optimisations";
    case ControlDebug:
      return "Clears all optimisations which can make your progs harder to debug";
    case ControlProgsSrc:
      return "Use this button to change your root source file.\nNote that jexqcc compiles "
             "sourcefiles from editors first, rather than saving. This means that changes are "
             "saved ONLY when you save them, but means that switching project mid-compile can "
             "result in problems.";
    case ControlExtraParameters:
      return "Type in additional commandline parameters here. Use -Dname to define a named "
             "precompiler constant before compiling.";
    case ControlOptimisationBox:
    case ControlFlagBox:
      return rowDescription;
    case ControlSave:
      return "Apply changes shown and save the settings for next time.";
    case ControlApply:
      return "Apply changes shown.";
    case ControlHexen2:
      return "Click here to compile a hexen2 compatible progs, as well as enable all hexen2 "
             "keywords. Note that this uses the -Thexen2. There are other targets available.";
    case ControlExtendedInstructions:
      return "Click here to allow the use of extended instructions not found in the original "
             "instruction set.";
    default:
      return nullptr;
  }
}

// Shows a control's help text in a message box instead of Qt's bubble.
class OptionsHelpFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::WhatsThis) return false;
    auto *control = static_cast<QWidget *>(watched);
    ShowMessage("Help", control->whatsThis().toStdString(), DialogOk, DialogInformationIcon);
    return true;
  }
};

// Gives `control` its context help.
void AttachOptionsHelp(QWidget *control, const char *text) {
  if (!text) return;
  control->setWhatsThis(QString::fromUtf8(text));
  control->installEventFilter(new OptionsHelpFilter(control));
}

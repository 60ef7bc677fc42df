// The real message boxes and file dialogs behind the dialog table.
#include "frontend/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "frontend/frontend_state.h"

// The parent of a dialog: the frame window when it exists.
static QWidget *DialogParent() { return reinterpret_cast<QWidget *>(g_frontend.frame); }

// Maps a dialog icon onto Qt's.
static QMessageBox::Icon QtIcon(DialogIcon icon) {
  switch (icon) {
    case DialogInformationIcon: return QMessageBox::Information;
    case DialogWarningIcon: return QMessageBox::Warning;
    case DialogErrorIcon: return QMessageBox::Critical;
    default: return QMessageBox::NoIcon;
  }
}

// Shows a modal message box.
static MessageAnswer ShowQtMessageBox(const std::string &caption, const std::string &text,
                                     MessageButtons buttons, DialogIcon icon) {
  QMessageBox::StandardButtons set = QMessageBox::Ok;
  if (buttons == DialogYesNo) set = QMessageBox::Yes | QMessageBox::No;
  if (buttons == DialogYesNoCancel) set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  QMessageBox box(QtIcon(icon), QString::fromStdString(caption), QString::fromStdString(text), set,
                  DialogParent());
  switch (box.exec()) {
    case QMessageBox::Ok: return AnswerOk;
    case QMessageBox::Yes: return AnswerYes;
    case QMessageBox::No: return AnswerNo;
    default: return buttons == DialogYesNo ? AnswerNo : AnswerCancel;
  }
}

// Shows the open-file dialog.
static std::string ShowQtOpenFile(const std::string &title, const std::string &filters,
                                  const std::string &directory) {
  QString path = QFileDialog::getOpenFileName(DialogParent(), QString::fromStdString(title),
                                              QString::fromStdString(directory),
                                              QString::fromStdString(filters));
  return path.toStdString();
}

// Shows the browse-for-folder dialog.
static std::string ShowQtBrowseFolder(const std::string &title, const std::string &directory) {
  return QFileDialog::getExistingDirectory(DialogParent(), QString::fromStdString(title),
                                           QString::fromStdString(directory))
      .toStdString();
}

// The real dialogs.
const DialogTable &StandardDialogs() {
  static const DialogTable table = {ShowQtMessageBox, ShowQtOpenFile, ShowQtBrowseFolder};
  return table;
}

DialogTable g_dialogs = StandardDialogs();

// Shows a message box through the table.
MessageAnswer ShowMessage(const std::string &caption, const std::string &text,
                         MessageButtons buttons, DialogIcon icon) {
  return g_dialogs.messageBox(caption, text, buttons, icon);
}

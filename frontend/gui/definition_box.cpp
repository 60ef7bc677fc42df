// The definition box: a sorted, editable combo box whose list offers the
// last compile's global names starting with the typed text; Enter and
// "Def" look the text up, "Grep" searches for it, F3 finds it in the
// active editor.
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "frontend/definition_queries.h"
#include "frontend/editor_hover.h"
#include "frontend/editors.h"
#include "frontend/frontend_state.h"
#include "frontend/gui/frame.h"
#include "frontend/gui/frame_parts.h"

namespace {

// The box's edit field: Enter acts as "Def", F3 finds the text in the
// active editor.
class DefinitionEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void keyPressEvent(QKeyEvent *event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      RequestDefinitionLookup();
      return;
    }
    if (event->key() == Qt::Key_F3) {
      if (EditorWindow *editor = ActiveEditor()) FindDefinitionBoxText(editor);
      return;
    }
    QLineEdit::keyPressEvent(event);
  }
};

}  // namespace

// Refills the box's list with the names the typed text starts, keeping the
// typed text and its selection.
void RefillDefinitionBox(const std::string &prefix) {
  QComboBox *box = g_frontend.definitionBox;
  if (!box) return;
  QLineEdit *edit = box->lineEdit();
  QString typed = edit->text();
  int cursor = edit->cursorPosition();
  int selectionStart = edit->selectionStart(), selectionLength = edit->selectedText().size();
  QSignalBlocker blocker(box);
  box->clear();
  QStringList names = QString::fromStdString(CompletionList(prefix)).split(' ', Qt::SkipEmptyParts);
  names.sort();
  names.removeDuplicates();
  box->addItems(names);
  box->setCurrentIndex(-1);
  edit->setText(typed);
  if (selectionStart >= 0) edit->setSelection(selectionStart, selectionLength);
  else edit->setCursorPosition(cursor);
}

// Creates the definition box.
QComboBox *CreateDefinitionBox(QWidget *parent) {
  QComboBox *box = new QComboBox(parent);
  box->setObjectName("definitionBox");
  box->setEditable(true);
  box->setLineEdit(new DefinitionEdit(box));
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setCompleter(nullptr);
  box->setMaxVisibleItems(20);
  QObject::connect(box->lineEdit(), &QLineEdit::textEdited,
                   [](const QString &text) { RefillDefinitionBox(text.toStdString()); });
  return box;
}

// The box's current text, cut to a request's 255 characters.
static std::string RequestText() {
  std::string text = g_frontend.definitionBox ? g_frontend.definitionBox->currentText().toStdString()
                                              : std::string();
  if (text.size() > 255) text.resize(255);
  return text;
}

// "Def": asks the main loop to look the box's text up.
void RequestDefinitionLookup() { g_frontend.pending.goToDefinition = RequestText(); }

// "Grep": asks the main loop to search for the box's text.
void RequestGrep() { g_frontend.pending.grep = RequestText(); }

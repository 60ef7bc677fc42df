// The text controls' notifications: modification tracking, the caret line
// and title, typing aids, braces, margin clicks, dwell tips and the keys
// editors take for themselves (Ctrl+Space, F3).
#include <QEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolTip>
#include <Qsci/qsciscintillabase.h>

#include "frontend/editor_hover.h"
#include "frontend/editor_markers.h"
#include "frontend/editor_record.h"
#include "frontend/editor_services.h"
#include "frontend/editor_text.h"
#include "frontend/editor_typing.h"
#include "frontend/editor_window.h"
#include "frontend/editors.h"

using Sci = QsciScintillaBase;

namespace {

// The keys and mouse moves an editor's control handles itself.
class EditorEventFilter : public QObject {
 public:
  // Makes the filter of an editor's control (owned by the control).
  EditorEventFilter(EditorWindow *editor, QObject *parent) : QObject(parent), editor_(editor) {}

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  EditorWindow *editor_;
};

// Ctrl+Space completes names, F3 finds; mouse moves over the fallback
// control show its hover text in a tooltip.
bool EditorEventFilter::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress) {
    QKeyEvent *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Space && (key->modifiers() & Qt::ControlModifier) &&
        editor_->scintilla) {
      CompleteNameAtCaret(editor_);
      return true;
    }
    if (key->key() == Qt::Key_F3) {
      FindDefinitionBoxText(editor_);
      return true;
    }
  } else if (event->type() == QEvent::MouseMove && editor_->plain) {
    QMouseEvent *mouse = static_cast<QMouseEvent *>(event);
    long position = editor_->plain->cursorForPosition(mouse->position().toPoint()).position();
    std::string text = HoverText(editor_, position, false);
    snprintf(editor_->tipText, sizeof editor_->tipText, "%s", text.c_str());
    if (text.empty()) QToolTip::hideText();
    else QToolTip::showText(mouse->globalPosition().toPoint() + QPoint(-60, 30),
                            QString::fromUtf8(editor_->tipText), editor_->plain);
  }
  return QObject::eventFilter(watched, event);
}

// Save point left: the text is modified; a file changed on disk meanwhile
// may be reloaded.
void NoteTextModified(EditorWindow *editor) {
  if (editor->loading) return;
  editor->modified = true;
  RefreshEditorTitle(editor);
  if (!EditorFileChangedOnDisk(editor)) return;
  if (AskUser("warning: file was modified externally. reload?", "Modified!", DialogYesNo) !=
      AnswerYes)
    return;
  // Scintilla refuses changes while it reports one: reload right after.
  QTimer::singleShot(0, editor->window, [editor] { ReloadEditor(editor); });
}

// Keeps the caret line and the title up to date.
void NoteCaretMoved(EditorWindow *editor) {
  editor->currentLine = EditorCaretLine(editor);
  RefreshEditorTitle(editor);
}

// Connects a Scintilla control's notifications.
void ConnectScintilla(EditorWindow *e) {
  Sci *c = e->scintilla;
  QObject::connect(c, &Sci::SCN_SAVEPOINTLEFT, [e] { NoteTextModified(e); });
  QObject::connect(c, &Sci::SCN_SAVEPOINTREACHED, [e] {
    e->modified = false;
    RefreshEditorTitle(e);
  });
  QObject::connect(c, &Sci::SCN_UPDATEUI, [e](int) {
    NoteCaretMoved(e);
    HighlightBraces(e);
  });
  QObject::connect(c, &Sci::SCN_CHARADDED, [e](int ch) {
    HandleCharAdded(e, ch);
    NoteCaretMoved(e);
  });
  QObject::connect(c, &Sci::SCN_MARGINCLICK,
                   [e](int position, int, int margin) { ClickMargin(e, position, margin); });
  QObject::connect(c, &Sci::SCN_DWELLSTART, [e](int position, int, int) {
    if (position >= 0) HoverText(e, position, true);
  });
  QObject::connect(c, &Sci::SCN_DWELLEND, [e](int, int, int) { CancelEditorHover(e); });
  QObject::connect(c, &Sci::SCN_FOCUSOUT, [e] { CancelEditorHover(e); });
}

// Connects the fallback control's notifications.
void ConnectPlain(EditorWindow *e) {
  QPlainTextEdit *c = e->plain;
  QObject::connect(c, &QPlainTextEdit::textChanged, [e] {
    if (!e->modified) NoteTextModified(e);
  });
  QObject::connect(c, &QPlainTextEdit::cursorPositionChanged, [e] { NoteCaretMoved(e); });
  c->setMouseTracking(true);
  c->viewport()->setMouseTracking(true);
  c->viewport()->installEventFilter(new EditorEventFilter(e, c));
}

}  // namespace

// Connects the text control's notifications.
void ConnectEditorNotifications(EditorWindow *editor) {
  if (editor->scintilla) ConnectScintilla(editor);
  else if (editor->plain) ConnectPlain(editor);
  QWidget *control = EditorControl(editor);
  control->installEventFilter(new EditorEventFilter(editor, control));
}

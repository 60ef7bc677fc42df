// Editor windows: creation, title, activation and closing.
#include "frontend/editor_window.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <Qsci/qsciscintillabase.h>
#include <algorithm>
#include <cstdio>

#include "frontend/editor_hover.h"
#include "frontend/editor_record.h"
#include "frontend/editor_services.h"
#include "frontend/editors.h"
#include "frontend/frontend_state.h"
#include "frontend/gui/frame.h"
#include "frontend/scintilla_setup.h"

namespace {

// The widget of an editor: closing asks to save, destruction unlinks the
// record.
class EditorFrame : public QWidget {
 public:
  // Makes the widget of an editor; it is deleted when it closes.
  explicit EditorFrame(EditorWindow *editor) : editor_(editor) {
    setAttribute(Qt::WA_DeleteOnClose);
  }
  // Unlinks and releases the editor's record.
  ~EditorFrame() override {
    if (!editor_) return;
    // The control goes first, so none of its notifications reach a
    // released record.
    delete EditorControl(editor_);
    ForgetEditorHover(editor_);
    if (!UnlinkEditor(editor_))
      AskUser("Couldn't destroy file reference", "WARNING", DialogOk);
  }

 protected:
  // Keeps the window open when the user cancels or a save fails.
  void closeEvent(QCloseEvent *event) override {
    if (editor_ && !AllowEditorClose(editor_)) event->ignore();
    else event->accept();
  }

 private:
  EditorWindow *editor_;
};

// The menu of a top-level editor: text, command.
struct EditorMenuItem {
  const char *menu;
  const char *text;
  int command;
};

const EditorMenuItem kTopLevelMenu[] = {
    {"&File", "Open new file ", 33},       {"&File", "&Save          ", 38},
    {"&File", "Undo          Ctrl+Z", 42}, {"&File", "Redo          Ctrl+Y", 43},
    {"&Navigation", "Go to definition", 35}, {"&Navigation", "Open selected file", 32},
    {"&Help", "About", 44},
};

// Gives a top-level editor its own menu.
void AddTopLevelMenu(EditorWindow *editor, QVBoxLayout *layout) {
  QMenuBar *bar = new QMenuBar(editor->window);
  QMenu *menu = nullptr;
  const char *current = "";
  for (const EditorMenuItem &item : kTopLevelMenu) {
    if (std::string(current) != item.menu) menu = bar->addMenu(item.menu), current = item.menu;
    int command = item.command;
    QObject::connect(menu->addAction(item.text), &QAction::triggered,
                     [editor, command] {
                       if (!HandleEditorCommand(editor, command)) RunGlobalCommand(command);
                     });
  }
  layout->setMenuBar(bar);
}

// Makes the text control: Scintilla unless the fallback is wanted or
// Scintilla cannot be made.
void CreateTextControl(EditorWindow *editor) {
  if (!g_frontend.plainTextEditors)
    editor->scintilla = CreateScintillaControl(editor->window, g_frontend.settings.extraMargins);
  editor->usesScintilla = editor->scintilla != nullptr;
  if (!editor->scintilla) editor->plain = CreateFallbackControl(editor->window);
}

}  // namespace

// Creates the window and text control of a new editor.
bool CreateEditorWindow(EditorWindow *editor) {
  EditorFrame *frame = new EditorFrame(editor);
  editor->window = frame;
  QVBoxLayout *layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  CreateTextControl(editor);
  layout->addWidget(EditorControl(editor));
  frame->setFocusProxy(EditorControl(editor));
  if (g_frontend.mdi) {
    frame->setWindowTitle(editor->fileName);
    editor->subWindow = g_frontend.mdi->addSubWindow(frame);
    if (!editor->subWindow) return false;
    editor->subWindow->setAttribute(Qt::WA_DeleteOnClose);
    QSize area = g_frontend.mdi->size();
    editor->subWindow->setGeometry(0, 0, std::max(400, area.width() * 3 / 4),
                                   std::max(300, area.height() * 2 / 3));
  } else {
    frame->setWindowTitle(QString("%1 - JEXEditor").arg(editor->fileName));
    AddTopLevelMenu(editor, layout);
    frame->resize(640, 480);
  }
  ConnectEditorNotifications(editor);
  return true;
}

// Sets the editor's title.
void RefreshEditorTitle(EditorWindow *editor) {
  if (!editor->window) return;
  char title[kEditorNameSize + 64];
  snprintf(title, sizeof title, "%s%s:%i - JEXQCC Editor", editor->modified ? "*" : "",
           editor->fileName, editor->currentLine + 1);
  editor->window->setWindowTitle(title);
  if (editor->subWindow) editor->subWindow->setWindowTitle(title);
}

// Shows, activates and focuses the editor's window.
void ActivateEditor(EditorWindow *editor) {
  if (editor->subWindow) {
    editor->subWindow->show();
    if (g_frontend.mdi) g_frontend.mdi->setActiveSubWindow(editor->subWindow);
  } else {
    editor->window->show();
    editor->window->activateWindow();
    editor->window->raise();
  }
  EditorControl(editor)->setFocus();
}

// Asks whether to save a modified editor before it closes.
bool AllowEditorClose(EditorWindow *editor) {
  if (!editor->modified) return true;
  EditorAnswer answer = AskUser("Would you like to save?", editor->fileName, DialogYesNoCancel);
  if (answer == AnswerCancel) return false;
  if (answer == AnswerYes) return SaveEditor(editor);
  return true;
}

// Asks about every modified editor before the frame closes.
bool CloseAllEditors() {
  for (EditorWindow *e = g_editors; e; e = e->next)
    if (!AllowEditorClose(e)) return false;
  return true;
}

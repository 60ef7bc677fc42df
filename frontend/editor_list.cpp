// The list of open editors and lookups in it.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <Qsci/qsciscintillabase.h>
#include <cstring>

#include "compiler/core.h"
#include "frontend/editor_record.h"
#include "frontend/editors.h"
#include "frontend/frontend_state.h"

EditorWindow *g_editors;

// Makes a record for a path and puts it at the head of the list.
EditorWindow *LinkNewEditor(const std::string &path) {
  EditorWindow *editor = new EditorWindow;
  BoundedCopy(editor->fileName, path.c_str(), sizeof editor->fileName);
  editor->next = g_editors;
  g_editors = editor;
  return editor;
}

// Unlinks and releases a record.
bool UnlinkEditor(EditorWindow *editor) {
  for (EditorWindow **link = &g_editors; *link; link = &(*link)->next) {
    if (*link != editor) continue;
    *link = editor->next;
    delete editor;
    return true;
  }
  return false;
}

// Returns the text control of an editor.
QWidget *EditorControl(const EditorWindow *editor) {
  if (editor->scintilla) return editor->scintilla;
  return editor->plain;
}

// Returns the open editor of exactly this name.
EditorWindow *FindEditor(const std::string &path) {
  for (EditorWindow *e = g_editors; e; e = e->next)
    if (path == e->fileName) return e;
  return nullptr;
}

// Calls visit for every open editor, newest first.
void ForEachEditor(void (*visit)(EditorWindow *editor, void *context), void *context) {
  for (EditorWindow *e = g_editors, *next; e; e = next) {
    next = e->next;
    visit(e, context);
  }
}

// Returns the number of open editors.
int OpenEditorCount() {
  int count = 0;
  for (EditorWindow *e = g_editors; e; e = e->next) ++count;
  return count;
}

// Returns the editor of the frame's active MDI child, or the one whose
// top-level window is active.
EditorWindow *ActiveEditor() {
  QMdiSubWindow *active = g_frontend.mdi ? g_frontend.mdi->activeSubWindow() : nullptr;
  for (EditorWindow *e = g_editors; e; e = e->next) {
    if (active && e->subWindow == active) return e;
    if (!e->subWindow && e->window && e->window->isActiveWindow()) return e;
  }
  return nullptr;
}

// Returns the file name an editor holds.
std::string EditorPath(EditorWindow *editor) {
  return editor ? std::string(editor->fileName) : std::string();
}

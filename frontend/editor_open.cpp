// Opening a file in an editor: the open editor of the path is activated,
// otherwise a new one is made.
#include <QWidget>
#include <cstdio>
#include <new>

#include "frontend/editor_encoding.h"
#include "frontend/editor_files.h"
#include "frontend/editor_markers.h"
#include "frontend/editor_record.h"
#include "frontend/editor_services.h"
#include "frontend/editor_text.h"
#include "frontend/editor_window.h"
#include "frontend/editors.h"

// Selects the requested line and sets the execution markers when asked.
static void ShowLine(EditorWindow *editor, int line, bool markExecution) {
  if (line >= 0) SelectEditorLine(editor, line);
  else PlaceCaretAtStart(editor);
  if (markExecution && line >= 0) MarkExecutionLine(editor, line);
  RefreshEditorTitle(editor);
}

// Tells whether a file can be opened for reading.
static bool CanRead(const std::string &path) {
  FILE *file = fopen(path.c_str(), "rb");
  if (!file) return false;
  fclose(file);
  return true;
}

// Activates the editor of a path or opens a new one, then selects a line.
EditorWindow *OpenFile(const std::string &path, int line, bool markExecution) {
  if (path.empty()) return nullptr;
  if (markExecution) ClearExecutionMarkers();
  if (EditorWindow *open = FindEditor(path)) {
    ShowLine(open, line, markExecution);
    ActivateEditor(open);
    return open;
  }
  if (!CanRead(path) &&
      AskUser("File not found:\n" + path + "\nCreate it?", "Error", DialogYesNo, DialogWarningIcon) !=
          AnswerYes)
    return nullptr;
  EditorWindow *editor = nullptr;
  try {
    editor = LinkNewEditor(path);
  } catch (const std::bad_alloc &) {
    AskUser("Low memory", "Error", DialogOk);
    return nullptr;
  }
  if (!CreateEditorWindow(editor)) {
    AskUser("Failed to create editor window", "Error", DialogOk);
    delete editor->window;  // unlinks the record
    return nullptr;
  }
  LoadEditorFile(editor);
  ShowLine(editor, line, markExecution);
  ActivateEditor(editor);
  return editor;
}

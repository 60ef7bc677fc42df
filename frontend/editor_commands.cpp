// The editor's share of the frame's commands.
#include <QComboBox>
#include <QPlainTextEdit>
#include <Qsci/qsciscintillabase.h>
#include <cstdio>

#include "frontend/editor_markers.h"
#include "frontend/editor_record.h"
#include "frontend/editor_services.h"
#include "frontend/editor_text.h"
#include "frontend/editors.h"
#include "frontend/frontend_state.h"

using Sci = QsciScintillaBase;

enum : size_t { kLongestSelectedPath = 1023 };

// Returns the selection, or says there is none and returns empty.
static std::string SelectionOrComplain(EditorWindow *editor, const char *complaint) {
  std::string selected = EditorSelection(editor);
  if (selected.empty()) AskUser(complaint, "Whoops", kButtonsOk);
  return selected;
}

// 32: opens the selected text as a path.
static void OpenSelectedFile(EditorWindow *editor) {
  std::string path = SelectionOrComplain(editor, "There is no name currently selected.");
  if (path.empty()) return;
  if (path.size() > kLongestSelectedPath) path.resize(kLongestSelectedPath);
  OpenFile(path, -1, false);
}

// 49: tells the engine to continue at the caret line.
static void SetNextStatement(EditorWindow *editor) {
  char text[kEditorNameSize + 32];
  snprintf(text, sizeof text, "qcjump \"%s\" %i\n", editor->fileName, EditorCaretLine(editor) + 1);
  TellEngine(text);
}

// 42, 43: undo and redo.
static void UndoOrRedo(EditorWindow *editor, bool redo) {
  if (editor->scintilla) SendToScintilla(editor, redo ? Sci::SCI_REDO : Sci::SCI_UNDO);
  else if (redo) editor->plain->redo();
  else editor->plain->undo();
}

// Runs an editor's share of the frame's commands.
bool HandleEditorCommand(EditorWindow *editor, int command) {
  if (!editor) return false;
  switch (command) {
    case 32: OpenSelectedFile(editor); return true;
    case 34: {
      std::string text = SelectionOrComplain(editor, "There is no search text specified.");
      if (!text.empty()) Grep(text);
      return true;
    }
    case 35: {
      std::string name = SelectionOrComplain(editor, "There is no name currently selected.");
      if (!name.empty()) GoToDefinition(name);
      return true;
    }
    case 38: SaveEditor(editor); return true;
    case 40:
      if (g_frontend.definitionBox) g_frontend.definitionBox->setFocus();
      return true;
    case 42: UndoOrRedo(editor, false); return true;
    case 43: UndoOrRedo(editor, true); return true;
    case 49: SetNextStatement(editor); return true;
    case 54: ToggleBreakpoint(editor, EditorCaretLine(editor)); return true;
    default: return false;
  }
}

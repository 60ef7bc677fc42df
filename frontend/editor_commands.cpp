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
  if (selected.empty()) AskUser(complaint, "Whoops", DialogOk);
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

// 34: greps for the selected text.
static void GrepSelection(EditorWindow *editor) {
  std::string text = SelectionOrComplain(editor, "There is no search text specified.");
  if (!text.empty()) Grep(text);
}

// 35: goes to the definition of the selected name.
static void GoToSelectedDefinition(EditorWindow *editor) {
  std::string name = SelectionOrComplain(editor, "There is no name currently selected.");
  if (!name.empty()) GoToDefinition(name);
}

// 38: saves the editor.
static void SaveCommand(EditorWindow *editor) { SaveEditor(editor); }

// 40: focuses the definition box.
static void FocusDefinitionBox(EditorWindow *) {
  if (g_frontend.definitionBox) g_frontend.definitionBox->setFocus();
}

// 42: undo.
static void Undo(EditorWindow *editor) { UndoOrRedo(editor, false); }

// 43: redo.
static void Redo(EditorWindow *editor) { UndoOrRedo(editor, true); }

// 54: toggles the breakpoint on the caret line.
static void SetBreakpoint(EditorWindow *editor) {
  ToggleBreakpoint(editor, EditorCaretLine(editor));
}

// One editor command: its identifier and what it does.
struct EditorCommand {
  int command;
  void (*run)(EditorWindow *editor);
};

const EditorCommand kEditorCommands[] = {
    {32, OpenSelectedFile}, {34, GrepSelection}, {35, GoToSelectedDefinition},
    {38, SaveCommand},      {40, FocusDefinitionBox}, {42, Undo},
    {43, Redo},             {49, SetNextStatement},   {54, SetBreakpoint},
};

// Runs an editor's share of the frame's commands.
bool HandleEditorCommand(EditorWindow *editor, int command) {
  if (!editor) return false;
  for (const EditorCommand &row : kEditorCommands) {
    if (row.command != command) continue;
    row.run(editor);
    return true;
  }
  return false;
}

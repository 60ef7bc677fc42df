// Hover text, call tips, completion and find.
#include "frontend/editor_hover.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <Qsci/qsciscintillabase.h>

#include "frontend/definition_queries.h"
#include "frontend/editor_record.h"
#include "frontend/editor_services.h"
#include "frontend/editor_text.h"
#include "frontend/editors.h"
#include "frontend/engine_link.h"
#include "frontend/frontend_state.h"
#include "frontend/word_at.h"

using Sci = QsciScintillaBase;

// Returns the line of a position and the position's byte column in it.
static std::string LineAndColumn(const EditorWindow *editor, long position, int *column) {
  int line = EditorLineOfPosition(editor, position);
  long start = EditorLineStart(editor, line);
  if (editor->scintilla) {
    *column = int(position - start);
    return EditorLineText(editor, line);
  }
  QString text = editor->plain->document()->findBlockByNumber(line).text();
  *column = int(text.left(int(position - start)).toUtf8().size());
  return text.toStdString();
}

// Returns the hover text of the word at a position.
std::string HoverText(EditorWindow *editor, long position, bool askEngine) {
  int column = 0;
  std::string line = LineAndColumn(editor, position, &column);
  std::string word, expression;
  if (!WordsAt(line, column, &word, &expression)) return std::string();
  HoverDescription h =
      DescribeWord(editor->fileName, EditorLineOfPosition(editor, position) + 1, word, expression);
  if (!h.haveCompile) return std::string();
  if (askEngine) {
    g_pendingHover = PendingHover{true, h.expression.substr(0, 255), h.typeName.substr(0, 255),
                                  h.description.substr(0, 2047), editor, int(position)};
    TellEngine("qcinspect \"" + h.expression + "\" \"" + h.scope + "\"\n");
    if (!h.text.empty()) ShowCallTip(editor, int(position), h.text);
  }
  return h.text;
}

// Shows a call tip at a text position.
void ShowCallTip(EditorWindow *editor, int position, const std::string &text) {
  if (editor && editor->scintilla)
    editor->scintilla->SendScintilla(Sci::SCI_CALLTIPSHOW, (uintptr_t)position, text.c_str());
}

// Cancels the call tip and forgets a pending engine request.
void CancelEditorHover(EditorWindow *editor) {
  SendToScintilla(editor, Sci::SCI_CALLTIPCANCEL);
  g_pendingHover.pending = false;
}

// Forgets a pending engine request of an editor that goes away.
void ForgetEditorHover(EditorWindow *editor) {
  if (g_pendingHover.editor != editor) return;
  g_pendingHover.pending = false;
  g_pendingHover.editor = nullptr;
}

// Shows the completion list for the identifier before the caret.
bool CompleteNameAtCaret(EditorWindow *editor) {
  if (!editor->scintilla || SendToScintilla(editor, Sci::SCI_AUTOCACTIVE)) return false;
  int column = 0;
  std::string line = LineAndColumn(editor, EditorCaret(editor), &column);
  std::string prefix = IdentifierBefore(line, column);
  std::string list = CompletionList(prefix);
  if (list.empty()) return false;
  editor->scintilla->SendScintilla(Sci::SCI_AUTOCSHOW, (uintptr_t)prefix.size(), list.c_str());
  return true;
}

// Searches a Scintilla editor from one past the caret.
static bool FindInScintilla(EditorWindow *editor, const std::string &text) {
  long caret = EditorCaret(editor);
  long length = SendToScintilla(editor, Sci::SCI_GETLENGTH);
  SendToScintilla(editor, Sci::SCI_SETTARGETSTART, caret + 1 < length ? caret + 1 : length);
  SendToScintilla(editor, Sci::SCI_SETTARGETEND, length);
  SendToScintilla(editor, Sci::SCI_SETSEARCHFLAGS, 0);
  long found = editor->scintilla->SendScintilla(Sci::SCI_SEARCHINTARGET, (uintptr_t)text.size(),
                                               text.c_str());
  if (found < 0) {
    SendToScintilla(editor, Sci::SCI_GOTOPOS, caret);
    return false;
  }
  SendToScintilla(editor, Sci::SCI_SETSEL, found, found + long(text.size()));
  SendToScintilla(editor, Sci::SCI_SCROLLCARET);
  return true;
}

// Searches a fallback editor from one past the caret.
static bool FindInPlain(EditorWindow *editor, const std::string &text) {
  QTextCursor caret = editor->plain->textCursor();
  QTextCursor found = editor->plain->document()->find(
      QString::fromStdString(text), caret.position() + 1, QTextDocument::FindCaseSensitively);
  if (found.isNull()) return false;
  editor->plain->setTextCursor(found);
  editor->plain->ensureCursorVisible();
  return true;
}

// Searches forward and selects what it finds.
bool FindNext(EditorWindow *editor, const std::string &text) {
  if (text.empty()) return false;
  bool found = editor->scintilla ? FindInScintilla(editor, text) : FindInPlain(editor, text);
  if (!found) AskUser("No more occurences found", "JEX Editor", DialogOk);
  return found;
}

// F3: finds the definition box's text, or focuses the empty box.
void FindDefinitionBoxText(EditorWindow *editor) {
  QComboBox *box = g_frontend.definitionBox;
  std::string text = box ? box->currentText().toStdString() : std::string();
  if (text.empty()) {
    if (box) box->setFocus();
    return;
  }
  FindNext(editor, text);
}

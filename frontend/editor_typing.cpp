// Enter indentation, '}' outdent, the call tip on '(' and brace matching.
#include "frontend/editor_typing.h"

#include <Qsci/qsciscintillabase.h>

#include <cstring>

#include "frontend/editor_hover.h"
#include "frontend/editor_record.h"
#include "frontend/editor_text.h"
#include "frontend/editors.h"
#include "frontend/typing_aids.h"

using Sci = QsciScintillaBase;

enum : long { kLongestIndentSource = 65533, kLongestOutdentLine = 4095 };

// Returns the indentation Enter gives a line: that of the nearest line above
// with content, one tab deeper after '{'.
static std::string IndentationFor(EditorWindow *editor, int line) {
  for (int above = line - 1; above >= 0; --above) {
    if (SendToScintilla(editor, Sci::SCI_LINELENGTH, above) > kLongestIndentSource) continue;
    std::string text = EditorLineText(editor, above);
    if (HasContent(text)) return IndentationAfter(text);
  }
  return std::string();
}

// Enter: indents a new line whose caret is at its start.
static void IndentNewLine(EditorWindow *editor) {
  long caret = EditorCaret(editor);
  int line = EditorLineOfPosition(editor, caret);
  if (caret != EditorLineStart(editor, line)) return;
  std::string indent = IndentationFor(editor, line);
  if (!indent.empty())
    editor->scintilla->SendScintilla(Sci::SCI_REPLACESEL, indent.c_str());
}

// '}': outdents a line that starts with the indentation Enter gave it.
static void OutdentClosingBrace(EditorWindow *editor) {
  int line = EditorCaretLine(editor);
  if (SendToScintilla(editor, Sci::SCI_LINELENGTH, line) > kLongestOutdentLine) return;
  std::string indent = IndentationFor(editor, line);
  std::string text = EditorLineText(editor, line);
  if (indent.empty() || text.compare(0, indent.size(), indent) != 0) return;
  SendToScintilla(editor, Sci::SCI_CHARLEFT);
  SendToScintilla(editor, Sci::SCI_BACKTAB);
  SendToScintilla(editor, Sci::SCI_CHARRIGHT);
}

// '(': shows the hover text of the word before it as a call tip.
static void ShowCallTipBeforeParen(EditorWindow *editor) {
  long paren = EditorCaret(editor) - 1;
  if (paren <= 0) return;
  std::string text = HoverText(editor, paren, false);
  if (!text.empty()) ShowCallTip(editor, int(paren), text);
}

// Reacts to a typed character.
void HandleCharAdded(EditorWindow *editor, int character) {
  if (!editor->scintilla) return;
  long eolMode = SendToScintilla(editor, Sci::SCI_GETEOLMODE);
  bool newline = character == '\n' || (character == '\r' && eolMode == Sci::SC_EOL_CR);
  if (newline) IndentNewLine(editor);
  else if (character == '}') OutdentClosingBrace(editor);
  else if (character == '(') ShowCallTipBeforeParen(editor);
}

// Highlights the brace at or before the caret and its partner.
void HighlightBraces(EditorWindow *editor) {
  if (!editor->scintilla) return;
  long caret = EditorCaret(editor);
  long brace = -1;
  for (long at : {caret, caret - 1}) {
    if (at < 0) continue;
    int c = int(SendToScintilla(editor, Sci::SCI_GETCHARAT, at));
    if (c > 0 && strchr("{}[]()", c)) {
      brace = at;
      break;
    }
  }
  if (brace < 0) {
    SendToScintilla(editor, Sci::SCI_BRACEHIGHLIGHT, (unsigned long)-1, -1);
    return;
  }
  long partner = SendToScintilla(editor, Sci::SCI_BRACEMATCH, brace);
  if (partner >= 0) SendToScintilla(editor, Sci::SCI_BRACEHIGHLIGHT, brace, partner);
  else SendToScintilla(editor, Sci::SCI_BRACEBADLIGHT, brace);
}

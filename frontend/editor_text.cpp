// Text access for both kinds of editor control.
#include "frontend/editor_text.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <Qsci/qsciscintillabase.h>
#include <cstdlib>

#include "compiler/core.h"
#include "frontend/editor_record.h"

using Sci = QsciScintillaBase;

// Sends a numeric Scintilla message.
long SendToScintilla(const EditorWindow *editor, unsigned message, unsigned long wParam,
                     long lParam) {
  return editor->scintilla ? editor->scintilla->SendScintilla(message, wParam, lParam) : 0;
}

// Returns a range of a Scintilla editor's bytes.
static std::string ScintillaRange(const EditorWindow *editor, long start, long end) {
  if (end <= start) return std::string();
  std::string text(size_t(end - start) + 1, '\0');
  editor->scintilla->SendScintilla(Sci::SCI_GETTEXTRANGE, start, end, text.data());
  text.resize(size_t(end - start));
  return text;
}

// Returns the editor's whole text as UTF-8.
std::string EditorText(const EditorWindow *editor) {
  if (editor->scintilla)
    return ScintillaRange(editor, 0, SendToScintilla(editor, Sci::SCI_GETLENGTH));
  if (editor->plain) return editor->plain->toPlainText().toStdString();
  return std::string();
}

// Replaces the editor's text by loaded text.
void ReplaceLoadedText(EditorWindow *editor, const std::string &text) {
  editor->loading = true;
  if (editor->scintilla) {
    // Appending by length keeps zero bytes that a plain set would cut off.
    SendToScintilla(editor, Sci::SCI_CLEARALL);
    editor->scintilla->SendScintilla(Sci::SCI_APPENDTEXT, (uintptr_t)text.size(), text.data());
    bool crlf = text.find("\r\n") != std::string::npos;
    SendToScintilla(editor, Sci::SCI_SETEOLMODE, crlf ? Sci::SC_EOL_CRLF : Sci::SC_EOL_LF);
    SendToScintilla(editor, Sci::SCI_EMPTYUNDOBUFFER);
    SendToScintilla(editor, Sci::SCI_SETSAVEPOINT);
    SendToScintilla(editor, Sci::SCI_GOTOPOS, 0);
  } else if (editor->plain) {
    bool blocked = editor->plain->blockSignals(true);
    int32_t units = 0;
    char16_t *wide = Utf8ToUtf16(text.data(), int32_t(text.size()), &units);
    editor->plain->clear();
    if (wide) {
      editor->plain->setPlainText(QString::fromUtf16(wide, units));
      std::free(wide);
    }
    editor->plain->document()->clearUndoRedoStacks();
    editor->plain->blockSignals(blocked);
  }
  editor->modified = false;
  editor->loading = false;
}

// Returns the number of lines.
int EditorLineCount(const EditorWindow *editor) {
  if (editor->scintilla) return int(SendToScintilla(editor, Sci::SCI_GETLINECOUNT));
  return editor->plain ? editor->plain->document()->blockCount() : 0;
}

// Returns the text position of a line's start.
long EditorLineStart(const EditorWindow *editor, int line) {
  if (editor->scintilla) return SendToScintilla(editor, Sci::SCI_POSITIONFROMLINE, line);
  QTextBlock block = editor->plain ? editor->plain->document()->findBlockByNumber(line) : QTextBlock();
  return block.isValid() ? block.position() : -1;
}

// Returns a line with its line end.
std::string EditorLineText(const EditorWindow *editor, int line) {
  if (line < 0 || line >= EditorLineCount(editor)) return std::string();
  if (editor->scintilla) {
    long start = EditorLineStart(editor, line);
    return ScintillaRange(editor, start, start + SendToScintilla(editor, Sci::SCI_LINELENGTH, line));
  }
  QTextBlock block = editor->plain->document()->findBlockByNumber(line);
  std::string text = block.text().toStdString();
  if (block.next().isValid()) text += '\n';
  return text;
}

// Returns the caret's text position.
long EditorCaret(const EditorWindow *editor) {
  if (editor->scintilla) return SendToScintilla(editor, Sci::SCI_GETCURRENTPOS);
  return editor->plain ? editor->plain->textCursor().position() : 0;
}

// Returns the line of a text position.
int EditorLineOfPosition(const EditorWindow *editor, long position) {
  if (editor->scintilla) return int(SendToScintilla(editor, Sci::SCI_LINEFROMPOSITION, position));
  return editor->plain ? editor->plain->document()->findBlock(int(position)).blockNumber() : 0;
}

// Returns the caret's line.
int EditorCaretLine(const EditorWindow *editor) {
  return EditorLineOfPosition(editor, EditorCaret(editor));
}

// Selects a line and scrolls it into view.
void SelectEditorLine(EditorWindow *editor, int line) {
  int count = EditorLineCount(editor);
  if (line < 0) line = 0;
  if (line >= count) line = count > 0 ? count - 1 : 0;
  if (editor->scintilla) {
    long start = EditorLineStart(editor, line);
    long end = line + 1 < count ? EditorLineStart(editor, line + 1) - 1
                                : SendToScintilla(editor, Sci::SCI_GETLENGTH);
    // The caret goes to the line's start, so scrolling shows its beginning.
    SendToScintilla(editor, Sci::SCI_ENSUREVISIBLE, line);
    SendToScintilla(editor, Sci::SCI_SETSEL, end < start ? start : end, start);
    SendToScintilla(editor, Sci::SCI_SCROLLCARET);
  } else if (editor->plain) {
    QTextBlock block = editor->plain->document()->findBlockByNumber(line);
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.setPosition(block.position(), QTextCursor::KeepAnchor);
    editor->plain->setTextCursor(cursor);
    editor->plain->ensureCursorVisible();
  }
  editor->currentLine = line;
}

// Returns the selected text.
std::string EditorSelection(const EditorWindow *editor) {
  if (editor->scintilla)
    return ScintillaRange(editor, SendToScintilla(editor, Sci::SCI_GETSELECTIONSTART),
                          SendToScintilla(editor, Sci::SCI_GETSELECTIONEND));
  if (!editor->plain) return std::string();
  return editor->plain->textCursor().selectedText().replace(QChar(0x2029), '\n').toStdString();
}

// Puts the caret at the start of the text without a selection.
void PlaceCaretAtStart(EditorWindow *editor) {
  if (editor->scintilla) SendToScintilla(editor, Sci::SCI_GOTOPOS, 0);
  else if (editor->plain) editor->plain->moveCursor(QTextCursor::Start);
  editor->currentLine = 0;
}

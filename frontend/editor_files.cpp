// Loading and saving an editor's file, and what the compile runner reads
// of an editor.
#include <QPlainTextEdit>
#include <Qsci/qsciscintillabase.h>
#include <new>

#include "frontend/editor_encoding.h"
#include "frontend/editor_files.h"
#include "frontend/editor_record.h"
#include "frontend/editor_services.h"
#include "frontend/editor_text.h"
#include "frontend/editor_window.h"
#include "frontend/editors.h"

// Loads the editor's file (a missing file gives an empty text).
void LoadEditorFile(EditorWindow *editor) {
  std::string bytes;
  ReadWholeFile(editor->fileName, &bytes);
  DecodedFile decoded = DecodeFileBytes(bytes);
  editor->encoding = decoded.encoding;
  editor->fileTime = FileModificationTime(editor->fileName);
  if (decoded.encoding == EncodingUtf16LE) {
    editor->loadedBytes = bytes;
    editor->loadedText = decoded.text;
  } else {
    editor->loadedBytes.clear();
    editor->loadedText.clear();
  }
  editor->windowsLineEnds = decoded.text.find("\r\n") != std::string::npos;
  ReplaceLoadedText(editor, decoded.text);
  RefreshEditorTitle(editor);
}

// Returns a fallback editor's UTF-16 text with the file's line ends.
static std::u16string FallbackText(const EditorWindow *editor) {
  std::u16string text = editor->plain->toPlainText().toStdU16String();
  if (!editor->windowsLineEnds) return text;
  std::u16string withReturns;
  withReturns.reserve(text.size() + text.size() / 16);
  for (char16_t unit : text) {
    if (unit == u'\n') withReturns.push_back(u'\r');
    withReturns.push_back(unit);
  }
  return withReturns;
}

// Loads the editor's file again.
void ReloadEditor(EditorWindow *editor) {
  if (editor) LoadEditorFile(editor);
}

// Encodes a Scintilla editor's text; an unchanged UTF-16 LE file gives back
// the very bytes it was loaded from.
static std::string EncodeScintillaText(EditorWindow *editor, TextEncoding *savedAs) {
  std::string text = EditorText(editor);
  if (editor->encoding == EncodingUtf16LE && !editor->loadedBytes.empty() &&
      text == editor->loadedText) {
    *savedAs = EncodingUtf16LE;
    return editor->loadedBytes;
  }
  return EncodeForSave(text, editor->encoding, savedAs);
}

// Encodes the editor's text as its file will hold it.
static std::string EncodeEditorText(EditorWindow *editor, TextEncoding *savedAs) {
  if (editor->scintilla) return EncodeScintillaText(editor, savedAs);
  *savedAs = EncodingPlain;
  return EncodeUtf16ForSave(FallbackText(editor));
}

// Writes the editor's text to its file; false when nothing was written.
static bool WriteEditorFile(EditorWindow *editor) {
  if (IsCompressedName(editor->fileName)) return false;
  TextEncoding savedAs = editor->encoding;
  std::string bytes = EncodeEditorText(editor, &savedAs);
  if (!ReplaceFileContents(editor->fileName, bytes)) return false;
  if (savedAs != editor->encoding) {
    editor->loadedBytes.clear();
    editor->loadedText.clear();
  }
  editor->encoding = savedAs;
  if (editor->scintilla) SendToScintilla(editor, QsciScintillaBase::SCI_SETSAVEPOINT);
  return true;
}

// Saves the editor to its file; a failure says so and keeps text and mark.
bool SaveEditor(EditorWindow *editor) {
  if (!editor) return false;
  bool written = false;
  try {
    written = WriteEditorFile(editor);
  } catch (const std::bad_alloc &) {
    AskUser("Save failed - not enough mem", "Error", DialogOk);
    return false;
  }
  if (!written) {
    AskUser("Save failed\nCheck path and ReadOnly flags", "Failure", DialogOk);
    return false;
  }
  editor->modified = false;
  editor->fileTime = FileModificationTime(editor->fileName);
  RefreshEditorTitle(editor);
  return true;
}

// Tells whether the editor's text differs from its file.
bool EditorModified(const EditorWindow *editor) { return editor && editor->modified; }

// Tells whether the file changed on disk since the last load or save.
bool EditorFileChangedOnDisk(const EditorWindow *editor) {
  return editor && FileModificationTime(editor->fileName) != editor->fileTime;
}

// Returns the editor's text as the compiler's host reads it.
std::string EditorHostText(const EditorWindow *editor) {
  if (!editor) return std::string();
  if (editor->scintilla) return EditorText(editor);
  std::u16string wide = FallbackText(editor);
  std::string bytes("\xFF\xFE", 2);
  for (char16_t unit : wide) {
    bytes.push_back(char(unit & 0xFF));
    bytes.push_back(char(unit >> 8));
  }
  return bytes;
}

// Returns the byte count EditorHostText gives.
long EditorHostSize(const EditorWindow *editor) {
  if (!editor) return 0;
  if (editor->scintilla) return SendToScintilla(editor, QsciScintillaBase::SCI_GETLENGTH);
  return (long(FallbackText(editor).size()) + 1) * 2;
}

// Asks whether to overwrite a file changed on disk before the compiler
// reads the modified editor's text.
void OfferOverwriteBeforeRead(EditorWindow *editor) {
  if (!editor || !editor->modified || !EditorFileChangedOnDisk(editor)) return;
  if (AskUser("File was modified on disk. Overwrite?", editor->fileName, DialogYesNo) ==
      AnswerYes)
    SaveEditor(editor);
}

// Reconciles one editor with its file before a compile.
static void ReconcileEditor(EditorWindow *editor, void *) {
  bool changed = EditorFileChangedOnDisk(editor);
  if (editor->modified && !changed) {
    SaveEditor(editor);
  } else if (editor->modified) {
    std::string question = std::string(editor->fileName) +
                           " is modified in both memory and on disk. Overwrite external "
                           "modification? (saying no will reload from disk)";
    EditorAnswer answer = AskUser(question, "Modification conflict", DialogYesNoCancel);
    if (answer == AnswerYes) SaveEditor(editor);
    else if (answer == AnswerNo) ReloadEditor(editor);
  } else if (changed) {
    ReloadEditor(editor);
  }
}

// Reconciles every editor with its file before a compile.
void ReconcileEditors() { ForEachEditor(ReconcileEditor, nullptr); }

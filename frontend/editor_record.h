// The record of one open editor and the list of open editors.
#pragma once

#include <string>

#include "compiler/core.h"

class QWidget;
class QMdiSubWindow;
class QsciScintillaBase;
class QPlainTextEdit;

enum : int { kEditorNameSize = 260, kEditorTipSize = 1024 };

// One open source file.
struct EditorWindow {
  char fileName[kEditorNameSize];  // path as opened; the lookup key
  QWidget *window = nullptr;        // the editor's own widget
  QMdiSubWindow *subWindow = nullptr;  // its MDI child, or null when top-level
  QsciScintillaBase *scintilla = nullptr;  // the Scintilla control, or null
  QPlainTextEdit *plain = nullptr;         // the fallback control, or null
  char tipText[kEditorTipSize] = "";       // the fallback's tooltip text
  int currentLine = 0;   // 0-based line of the caret
  bool modified = false;
  bool usesScintilla = false;
  bool loading = false;  // set while the text is replaced by a load
  bool windowsLineEnds = false;  // the file had "\r\n", which the fallback control drops
  TextEncoding encoding = EncodingPlain;
  long long fileTime = -1;  // modification time at the last load or save
  std::string loadedBytes;  // a UTF-16 LE file's bytes as loaded
  std::string loadedText;   // and their text, to save an unchanged file as it was
  EditorWindow *next = nullptr;
};

// The open editors, newest first.
extern EditorWindow *g_editors;

// Makes a record for a path and puts it at the head of the list.
EditorWindow *LinkNewEditor(const std::string &path);

// Unlinks and releases a record; false when it is not in the list.
bool UnlinkEditor(EditorWindow *editor);

// Returns the widget that takes the keyboard: the text control.
QWidget *EditorControl(const EditorWindow *editor);

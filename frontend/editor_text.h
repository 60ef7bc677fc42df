// Reading and changing an editor's text the same way whichever control it
// has: Scintilla or the fallback plain-text control.
#pragma once

#include <string>

struct EditorWindow;

// Sends a numeric Scintilla message to a Scintilla editor (0 for others).
long SendToScintilla(const EditorWindow *editor, unsigned message, unsigned long wParam = 0,
                     long lParam = 0);

// Returns the editor's whole text as UTF-8.
std::string EditorText(const EditorWindow *editor);

// Replaces the editor's text by loaded UTF-8 text without counting it as an
// edit: the undo history is emptied and the text is unmodified.
void ReplaceLoadedText(EditorWindow *editor, const std::string &text);

// Returns the number of lines.
int EditorLineCount(const EditorWindow *editor);

// Returns a 0-based line with its line end.
std::string EditorLineText(const EditorWindow *editor, int line);

// Returns the text position (bytes for Scintilla, characters otherwise) of
// the start of a line.
long EditorLineStart(const EditorWindow *editor, int line);

// Returns the caret's text position.
long EditorCaret(const EditorWindow *editor);

// Returns the 0-based line of a text position.
int EditorLineOfPosition(const EditorWindow *editor, long position);

// Selects a 0-based line from its first character to one before the next
// line's first character, and scrolls it into view.
void SelectEditorLine(EditorWindow *editor, int line);

// Returns the selected text as UTF-8.
std::string EditorSelection(const EditorWindow *editor);

// Returns the 0-based line of the caret.
int EditorCaretLine(const EditorWindow *editor);

// Puts the caret at the start of the text without a selection.
void PlaceCaretAtStart(EditorWindow *editor);

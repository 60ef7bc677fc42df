// The typing aids of Scintilla editors and their brace highlighting.
#pragma once

struct EditorWindow;

// Reacts to a typed character: Enter indents, '}' outdents, '(' shows the
// call tip of the word before it.
void HandleCharAdded(EditorWindow *editor, int character);

// Highlights the brace at or before the caret and its partner, marks an
// unmatched one, or removes the highlight.
void HighlightBraces(EditorWindow *editor);

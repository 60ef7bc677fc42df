// Hover and call tips, name completion and find in an editor.
#pragma once

#include <string>

struct EditorWindow;

// Returns the hover text of the word at a text position (empty: none); with
// askEngine also sends "qcinspect" for it and shows it as a call tip.
std::string HoverText(EditorWindow *editor, long position, bool askEngine);

// Cancels the call tip and forgets a pending engine request (dwell end and
// focus loss).
void CancelEditorHover(EditorWindow *editor);

// Forgets a pending engine request of an editor that goes away.
void ForgetEditorHover(EditorWindow *editor);

// Shows the completion list for the identifier before the caret, unless a
// list is open or nothing matches; true when a list was shown.
bool CompleteNameAtCaret(EditorWindow *editor);

// Searches forward from one past the caret and selects the text found;
// otherwise says "No more occurences found". True when found.
bool FindNext(EditorWindow *editor, const std::string &text);

// F3: finds the definition box's text, or focuses the box when it is empty.
void FindDefinitionBoxText(EditorWindow *editor);

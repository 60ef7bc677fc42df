// Editor windows as the rest of the front end sees them: opening files,
// the list of open editors, their unsaved text and their share of the
// frame's commands.
#pragma once

#include <string>
#include <vector>

struct EditorWindow;

// Activates the editor of a path or opens a new one, then selects a 0-based
// line (-1: none); markExecution sets the execution-line markers there.
EditorWindow *OpenFile(const std::string &path, int line, bool markExecution);

// Returns the open editor of exactly this name, or null.
EditorWindow *FindEditor(const std::string &path);

// Calls visit for every open editor, newest first.
void ForEachEditor(void (*visit)(EditorWindow *editor, void *context), void *context);

// Returns the number of open editors.
int OpenEditorCount();

// Runs an editor's share of the frame's commands (identifiers 32-71);
// returns false when the command is not the editor's.
bool HandleEditorCommand(EditorWindow *editor, int command);

// Returns the active editor (the active window of the frame), or null.
EditorWindow *ActiveEditor();

// Clears the execution-line markers in every editor.
void ClearExecutionMarkers();

// Sets margin 0 and margin 2 of every editor for the extramargins setting.
void ApplyLineNumberMargins(bool on);

// Looks a name up among the last compile's definitions and opens it.
void GoToDefinition(const std::string &name);

// Searches every source for a text and prints the hits into the output.
void Grep(const std::string &text);

// Asks "Would you like to save?" for every modified editor before the
// frame closes; false when the user cancelled (nothing may close then).
bool CloseAllEditors();

// ---- What the compile runner and its host need (EditorPath below gives
// the file name) ----

// Tells whether the editor's text differs from its file.
bool EditorModified(const EditorWindow *editor);

// Tells whether the file's modification time on disk differs from the one
// recorded when the editor last loaded or saved it.
bool EditorFileChangedOnDisk(const EditorWindow *editor);

// Returns the editor's text as the compiler's host reads it: the UTF-8 bytes
// of a Scintilla editor, or U+FEFF and the UTF-16 LE text of the others.
std::string EditorHostText(const EditorWindow *editor);

// Returns the byte count EditorHostText gives.
long EditorHostSize(const EditorWindow *editor);

// The host's read of a modified editor whose file changed on disk: asks
// "File was modified on disk. Overwrite?" (caption the file name) and on Yes
// writes the editor's text to the file first.
void OfferOverwriteBeforeRead(EditorWindow *editor);

// Saves the editor to its file by the encoding it was loaded in; false
// (after saying so) when the save failed: text and modified mark are kept.
bool SaveEditor(EditorWindow *editor);

// Loads the editor's file again, replacing its text.
void ReloadEditor(EditorWindow *editor);

// Before a compile: saves modified editors whose file is unchanged, asks
// about editors modified in both places, reloads unmodified editors whose
// file changed.
void ReconcileEditors();

// Adds an annotation under a 1-based line of the Scintilla editor whose
// file name equals file ignoring case; a second text for the same line is
// appended below the first while the whole stays within 8191 characters.
void AnnotateEditorLine(const std::string &file, int line, const std::string &text);

// Removes the annotations of every Scintilla editor.
void ClearEditorAnnotations();

// Returns the file name an editor holds (as its "qcbreakpoint" lines name it).
std::string EditorPath(EditorWindow *editor);

// Returns the 0-based lines of an editor that carry the breakpoint marker.
std::vector<int> BreakpointLines(EditorWindow *editor);

// Shows text as the call tip of an editor at a text position (the engine
// link replaces a value tip with the engine's answer this way).
void ShowCallTip(EditorWindow *editor, int position, const std::string &text);

// Loading an editor's file into its control (saving, reloading and what
// the compile runner reads are in editors.h).
#pragma once

struct EditorWindow;

// Loads the editor's file into its control (a missing file gives an empty
// text) and records its encoding and time.
void LoadEditorFile(EditorWindow *editor);

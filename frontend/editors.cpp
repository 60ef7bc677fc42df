// Stand-in for the editor windows until they exist: no editor is ever open.
#include "frontend/editors.h"

// Opens nothing yet.
EditorWindow *OpenFile(const std::string &, int, bool) { return nullptr; }

// Finds nothing yet.
EditorWindow *FindEditor(const std::string &) { return nullptr; }

// Visits nothing yet.
void ForEachEditor(void (*)(EditorWindow *, void *), void *) {}

// No editor is open yet.
int OpenEditorCount() { return 0; }

// Takes no command yet.
bool HandleEditorCommand(EditorWindow *, int) { return false; }

// No editor is active yet.
EditorWindow *ActiveEditor() { return nullptr; }

// No markers to clear yet.
void ClearExecutionMarkers() {}

// No margins to set yet.
void ApplyLineNumberMargins(bool) {}

// Finds nothing yet.
void GoToDefinition(const std::string &) {}

// Finds nothing yet.
void Grep(const std::string &) {}

// No editor holds a file yet.
std::string EditorPath(EditorWindow *) { return std::string(); }

// No editor has breakpoints yet.
std::vector<int> BreakpointLines(EditorWindow *) { return {}; }

// Shows no tip yet.
void ShowCallTip(EditorWindow *, int, const std::string &) {}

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

// No editor is modified yet.
bool EditorModified(const EditorWindow *) { return false; }

// No file changes yet.
bool EditorFileChangedOnDisk(const EditorWindow *) { return false; }

// No text yet.
std::string EditorHostText(const EditorWindow *) { return std::string(); }

// No text yet.
long EditorHostSize(const EditorWindow *) { return 0; }

// Asks nothing yet.
void OfferOverwriteBeforeRead(EditorWindow *) {}

// Saves nothing yet.
bool SaveEditor(EditorWindow *) { return false; }

// Reloads nothing yet.
void ReloadEditor(EditorWindow *) {}

// Reconciles nothing yet.
void ReconcileEditors() {}

// Annotates nothing yet.
void AnnotateEditorLine(const std::string &, int, const std::string &) {}

// No annotations to clear yet.
void ClearEditorAnnotations() {}

// No editor holds a file yet.
std::string EditorPath(EditorWindow *) { return std::string(); }

// No editor has breakpoints yet.
std::vector<int> BreakpointLines(EditorWindow *) { return {}; }

// Shows no tip yet.
void ShowCallTip(EditorWindow *, int, const std::string &) {}

// The parts of the frame's client area: project tree, definition box and
// watch list, and the dropped-file rule.
#pragma once

#include <string>
#include <vector>

class QComboBox;
class QTreeWidget;
class QWidget;

// Creates the project tree (lines and buttons at the root).
QTreeWidget *CreateProjectTree(QWidget *parent);

// Rebuilds the project tree from the project file, then runs the parse-only
// compile that fills the definitions.
void RebuildProjectTree();

// Adds a file name under the project node, its '/'-separated components as
// nested nodes (a name already there is not added twice).
void AddProjectTreeFile(const std::string &name);

// The paths of every file node of the project tree, depth first in tree
// order (what grep searches).
std::vector<std::string> ProjectTreeFiles();

// Sets the project tree's background for an output severity (0 none,
// 1 warning, 2 error).
void SetProjectTreeSeverity(int severity);

// Creates the definition box: an editable, sorted combo box.
QComboBox *CreateDefinitionBox(QWidget *parent);

// Refills the definition box's list with the last compile's global names
// that start with `prefix`.
void RefillDefinitionBox(const std::string &prefix);

// The "Def" and "Grep" buttons: copy the box's text into the request.
void RequestDefinitionLookup();
void RequestGrep();

// Creates the watch list with its "<click to add>" row.
QTreeWidget *CreateWatchList(QWidget *parent);

// The number of rows of the watch list.
int WatchListRowCount();

// Exactly one dropped file becomes the project file; any other number of
// files changes nothing.
void DropFiles(const std::vector<std::string> &paths);

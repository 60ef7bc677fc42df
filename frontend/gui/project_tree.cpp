// The project tree: the project file and the files it lists, with the
// files the compiler opened; its background shows the output's severity.
#include <QTreeWidget>

#include "frontend/frontend_state.h"
#include "frontend/gui/frame.h"
#include "frontend/gui/frame_parts.h"

// Creates the project tree.
QTreeWidget *CreateProjectTree(QWidget *parent) {
  QTreeWidget *tree = new QTreeWidget(parent);
  tree->setObjectName("projectTree");
  tree->setHeaderHidden(true);
  tree->setRootIsDecorated(true);
  return tree;
}

// Rebuilds the project tree (filled in by the project reader).
void RebuildProjectTree() {}

// Adds a file under the project node.
void AddProjectTreeFile(const std::string &) {}

// Sets the tree's background for a severity.
void SetProjectTreeSeverity(int) {}

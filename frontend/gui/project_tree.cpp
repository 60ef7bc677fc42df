// The project tree: the project file and the files it lists, with the
// files the compiler opened; its background shows the output's severity.
#include <QApplication>
#include <QTreeWidget>

#include "frontend/frontend_state.h"
#include "frontend/gui/compile_session.h"
#include "frontend/gui/editor_seam.h"
#include "frontend/gui/frame.h"
#include "frontend/gui/frame_parts.h"
#include "frontend/runner/output_printer.h"
#include "frontend/runner/project_listing.h"

// The top-level node of the current project file, or null.
static QTreeWidgetItem *ProjectNode() {
  QTreeWidget *tree = g_frontend.projectTree;
  return tree && tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr;
}

// The child of a node with this text, or null.
static QTreeWidgetItem *FindChild(QTreeWidgetItem *parent, const QString &text) {
  for (int i = 0; i < parent->childCount(); ++i)
    if (parent->child(i)->text(0) == text) return parent->child(i);
  return nullptr;
}

// Rebuilds a node's path from its ancestors below the project node.
static std::string NodePath(QTreeWidgetItem *item) {
  if (item == ProjectNode()) return g_frontend.projectFile;
  std::string path;
  for (QTreeWidgetItem *node = item; node && node != ProjectNode(); node = node->parent())
    path = node->text(0).toStdString() + (path.empty() ? "" : "/" + path);
  return path;
}

// Opens a double-clicked file node; folder nodes only fold.
static void OpenTreeNode(QTreeWidgetItem *item) {
  if (item->childCount() > 0 && item != ProjectNode()) return;
  g_editorSeam.openFile(NodePath(item), -1, false);
}

// Creates the project tree.
QTreeWidget *CreateProjectTree(QWidget *parent) {
  QTreeWidget *tree = new QTreeWidget(parent);
  tree->setObjectName("projectTree");
  tree->setHeaderHidden(true);
  tree->setRootIsDecorated(true);
  QObject::connect(tree, &QTreeWidget::itemDoubleClicked,
                   [](QTreeWidgetItem *item, int) { OpenTreeNode(item); });
  return tree;
}

// Adds a file under the project node.
void AddProjectTreeFile(const std::string &rawName) {
  QTreeWidgetItem *node = ProjectNode();
  if (!node) return;
  std::string name = rawName;
  for (char &c : name)
    if (c == '\\') c = '/';
  if (name.empty() || name == g_frontend.projectFile) return;
  for (const QString &part : QString::fromStdString(name).split('/', Qt::SkipEmptyParts)) {
    QTreeWidgetItem *child = FindChild(node, part);
    if (!child) child = new QTreeWidgetItem(node, QStringList{part});
    node->setExpanded(true);
    node = child;
  }
}

// Rebuilds the tree from the project file, then refreshes the definitions
// with a parse-only compile.
void RebuildProjectTree() {
  QTreeWidget *tree = g_frontend.projectTree;
  if (!tree) return;
  tree->clear();
  if (g_frontend.projectFile.empty()) return;
  QTreeWidgetItem *project = new QTreeWidgetItem(tree, QStringList{QString::fromStdString(g_frontend.projectFile)});
  std::string text;
  if (ReadSourceText(g_frontend.projectFile, &text)) {
    ProjectListing listing = ReadProjectListing(text);
    for (const std::string &file : listing.files) AddProjectTreeFile(file);
  }
  project->setExpanded(true);
  CompileFromFrontEnd(g_frontend.extraParameters, true);
}

// Collects the file nodes below a node, depth first.
static void CollectFiles(QTreeWidgetItem *node, std::vector<std::string> *files) {
  for (int i = 0; i < node->childCount(); ++i) {
    QTreeWidgetItem *child = node->child(i);
    if (child->childCount() == 0) files->push_back(NodePath(child));
    else CollectFiles(child, files);
  }
}

// The paths of every file node below the project node, in tree order.
std::vector<std::string> ProjectTreeFiles() {
  std::vector<std::string> files;
  if (QTreeWidgetItem *project = ProjectNode()) CollectFiles(project, &files);
  return files;
}

// Sets the tree's background for a severity.
void SetProjectTreeSeverity(int severity) {
  QTreeWidget *tree = g_frontend.projectTree;
  if (!tree) return;
  int rgb = SeverityBackground(severity);
  QPalette palette = tree->palette();
  palette.setColor(QPalette::Base, rgb < 0 ? QApplication::palette().color(QPalette::Base)
                                           : QColor(QRgb(unsigned(rgb))));
  tree->setPalette(palette);
}

// Go to definition and grep over the project tree.
#include <QTreeWidget>
#include <cstdio>
#include <cstring>

#include "frontend/definition_queries.h"
#include "frontend/editor_encoding.h"
#include "frontend/editor_record.h"
#include "frontend/editor_services.h"
#include "frontend/editors.h"
#include "frontend/frontend_state.h"

enum : size_t { kLongestTreePath = 1024 };

// Opens where a name is defined, or says why not.
void GoToDefinition(const std::string &name) {
  std::string file;
  int line = 0;
  DefinitionLookup outcome = LocateDefinition(name, &file, &line);
  if (outcome != kLookupFound) {
    AskUser(DefinitionLookupMessage(outcome), "Not found", kButtonsOk);
    return;
  }
  OpenFile(file, line > 0 ? line - 1 : 0, false);
}

// Reads a source as the compiler's host would: an open editor's text,
// otherwise the file; decoded to UTF-8.
static bool ReadSourceText(const std::string &path, std::string *text) {
  std::string bytes;
  if (EditorWindow *editor = FindEditor(path)) bytes = EditorHostText(editor);
  else if (!ReadWholeFile(path, &bytes)) return false;
  *text = DecodeFileBytes(bytes).text;
  return true;
}

// Prints every line of a source containing the text; returns the count.
static int GrepFile(const std::string &path, const std::string &needle) {
  std::string text;
  if (needle.empty() || !ReadSourceText(path, &text)) return 0;
  int found = 0, line = 1;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string body = text.substr(start, end - start);
    if (!body.empty() && body.back() == '\r') body.pop_back();
    if (body.find(needle) != std::string::npos) {
      PrintToOutput(path + ":" + std::to_string(line) + ": " + body + "\n");
      ++found;
    }
    ++line;
    start = end + 1;
  }
  return found;
}

// Rebuilds a file node's path from its ancestors below the project node.
static std::string NodePath(QTreeWidgetItem *node) {
  if (!node->parent()) return node->text(0).toStdString();
  std::string path = node->text(0).toStdString();
  for (QTreeWidgetItem *p = node->parent(); p && p->parent(); p = p->parent())
    path = p->text(0).toStdString() + "/" + path;
  return path.size() > kLongestTreePath ? std::string() : path;
}

// Greps every file node below a node, depth first in tree order.
static int GrepNode(QTreeWidgetItem *node, const std::string &needle) {
  if (node->childCount() == 0) {
    std::string path = NodePath(node);
    return path.empty() ? 0 : GrepFile(path, needle);
  }
  int found = 0;
  for (int i = 0; i < node->childCount(); ++i) found += GrepNode(node->child(i), needle);
  return found;
}

// Searches every source of the project tree and prints the hits.
void Grep(const std::string &text) {
  g_editorServices.showOutput(false);
  PrintToOutput("");
  int found = 0;
  if (QTreeWidget *tree = g_frontend.projectTree)
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
      found += GrepNode(tree->topLevelItem(i), text);
  if (found) PrintToOutput("grep found " + std::to_string(found) + " occurences\n");
  else PrintToOutput("grep found nothing\n");
}

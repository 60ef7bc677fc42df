// Go to definition and grep over the project tree.
#include <cstdio>
#include <cstring>

#include "frontend/definition_queries.h"
#include "frontend/editor_encoding.h"
#include "frontend/editor_services.h"
#include "frontend/editors.h"
#include "frontend/gui/frame_parts.h"
#include "frontend/runner/project_listing.h"

enum : size_t { kLongestTreePath = 1024 };

// Opens where a name is defined, or says why not.
void GoToDefinition(const std::string &name) {
  std::string file;
  int line = 0;
  DefinitionLookup outcome = LocateDefinition(name, &file, &line);
  if (outcome != kLookupFound) {
    AskUser(DefinitionLookupMessage(outcome), "Not found", DialogOk);
    return;
  }
  OpenFile(file, line > 0 ? line - 1 : 0, false);
}

// Prints every line of a source containing the text; returns the count.
static int GrepFile(const std::string &path, const std::string &needle) {
  std::string bytes;
  if (needle.empty() || path.size() > kLongestTreePath || !ReadSourceText(path, &bytes)) return 0;
  std::string text = DecodeFileBytes(bytes).text;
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

// Searches every source of the project tree and prints the hits.
void Grep(const std::string &text) {
  g_editorServices.showOutput(false);
  PrintToOutput("");
  int found = 0;
  for (const std::string &path : ProjectTreeFiles()) found += GrepFile(path, text);
  if (found) PrintToOutput("grep found " + std::to_string(found) + " occurences\n");
  else PrintToOutput("grep found nothing\n");
}

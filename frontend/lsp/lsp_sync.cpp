// Keeping the open documents' text and scheduling compiles after edits.
#include "frontend/lsp/lsp_sync.h"

#include "frontend/lsp/lsp_compile.h"
#include "frontend/lsp/lsp_params.h"
#include "frontend/lsp/lsp_protocol.h"
#include "frontend/lsp/lsp_server.h"
#include "frontend/lsp/lsp_text.h"

using nlohmann::json;

// Returns a string member or throws invalid params.
static std::string StringMember(const json &object, const char *name) {
  if (!object.is_object() || !object.contains(name) || !object.at(name).is_string())
    throw LspError{kLspInvalidParams, std::string(name) + " is not a string"};
  return object.at(name).get<std::string>();
}

// Returns textDocument.version, or the given one when absent.
static int VersionOf(const json &params, int otherwise) {
  const json &document = params.at("textDocument");
  if (!document.contains("version") || !document.at("version").is_number_integer())
    return otherwise;
  return document.at("version").get<int>();
}

// Opens a document and compiles its project.
json HandleDidOpen(const json &params) {
  std::string path = DocumentPathOf(params);
  LspDocument document;
  document.uri = StringMember(params.at("textDocument"), "uri");
  document.text = StringMember(params.at("textDocument"), "text");
  document.version = VersionOf(params, 0);
  g_lsp.documents[path] = std::move(document);
  g_lsp.documents[path].project = ProjectOf(path);
  ScheduleCompile(g_lsp.documents[path].project);
  return nullptr;
}

// Applies one content change: a range replaced, or the whole text.
static void ApplyChange(LspDocument *document, const json &change) {
  std::string text = StringMember(change, "text");
  if (!change.contains("range")) {
    document->text = std::move(text);
    return;
  }
  const json &range = change.at("range");
  if (!range.is_object()) throw LspError{kLspInvalidParams, "range is not an object"};
  json start = {{"position", range.at("start")}}, end = {{"position", range.at("end")}};
  LspPosition from = PositionOf(start), to = PositionOf(end);
  ReplaceRange(&document->text, from.line, from.character, to.line, to.character, text);
}

// Applies a document's changes in order and compiles its project.
json HandleDidChange(const json &params) {
  std::string path = DocumentPathOf(params);
  auto found = g_lsp.documents.find(path);
  if (found == g_lsp.documents.end()) throw LspError{kLspInvalidParams, "document is not open"};
  if (!params.contains("contentChanges") || !params.at("contentChanges").is_array())
    throw LspError{kLspInvalidParams, "contentChanges is not a list"};
  for (const json &change : params.at("contentChanges")) ApplyChange(&found->second, change);
  found->second.version = VersionOf(params, found->second.version + 1);
  ScheduleCompile(ProjectOf(path));
  return nullptr;
}

// Closes a document: its file on disk counts again.
json HandleDidClose(const json &params) {
  std::string path = DocumentPathOf(params);
  if (g_lsp.documents.erase(path)) ScheduleCompile(ProjectOf(path));
  return nullptr;
}

// A save changes nothing: the open text was compiled already.
json HandleDidSave(const json &) { return nullptr; }

// Request parameters and the documents they name.
#include "frontend/lsp/lsp_params.h"

#include <sys/stat.h>

#include <cstdio>

#include "frontend/lsp/lsp_paths.h"
#include "frontend/lsp/lsp_protocol.h"
#include "frontend/lsp/lsp_server.h"

enum : long { kMaxDiskDocument = 64L << 20 };

// Returns the path of params.textDocument.uri.
std::string DocumentPathOf(const nlohmann::json &params) {
  if (!params.is_object() || !params.contains("textDocument"))
    throw LspError{kLspInvalidParams, "textDocument is missing"};
  const nlohmann::json &document = params.at("textDocument");
  if (!document.is_object() || !document.contains("uri") || !document.at("uri").is_string())
    throw LspError{kLspInvalidParams, "textDocument.uri is missing"};
  std::string path;
  if (!UriToPath(document.at("uri").get<std::string>(), &path))
    throw LspError{kLspInvalidParams, "textDocument.uri is not a file URI"};
  return path;
}

// Reads a non-negative whole number member.
static int CountMember(const nlohmann::json &object, const char *name) {
  if (!object.contains(name) || !object.at(name).is_number_integer())
    throw LspError{kLspInvalidParams, std::string("position.") + name + " is not a number"};
  long long value = object.at(name).get<long long>();
  if (value < 0 || value > 0x7fffffff)
    throw LspError{kLspInvalidParams, std::string("position.") + name + " is out of range"};
  return int(value);
}

// Returns params.position.
LspPosition PositionOf(const nlohmann::json &params) {
  if (!params.contains("position") || !params.at("position").is_object())
    throw LspError{kLspInvalidParams, "position is missing"};
  const nlohmann::json &position = params.at("position");
  return {CountMember(position, "line"), CountMember(position, "character")};
}

// Reads a whole regular file of bounded size (never a device or a pipe,
// whose reads could block the server).
static std::string ReadDiskText(const std::string &path) {
  std::string text;
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return text;
  FILE *file = fopen(path.c_str(), "rb");
  if (!file) return text;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, file)) > 0 && long(text.size()) < kMaxDiskDocument)
    text.append(buffer, n);
  fclose(file);
  return text;
}

// Returns the text of a document.
std::string DocumentText(const std::string &path) {
  auto found = g_lsp.documents.find(path);
  if (found != g_lsp.documents.end()) return found->second.text;
  return ReadDiskText(path);
}

// Tells whether a document is open.
bool IsOpenDocument(const std::string &path) { return g_lsp.documents.count(path) != 0; }

// Returns the project file of a path.
std::string ProjectOf(const std::string &path) { return FindProjectFile(path, IsOpenDocument); }

// Reading request parameters: the document a request names, its position,
// the document's text and the project that holds it. Bad parameters throw
// an invalid-params error.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

// A position in a document: 0-based line and UTF-16 character.
struct LspPosition {
  int line = 0;
  int character = 0;
};

// Returns the path of params.textDocument.uri.
std::string DocumentPathOf(const nlohmann::json &params);

// Returns params.position.
LspPosition PositionOf(const nlohmann::json &params);

// Returns the text of a document: the open document's, else the file on
// disk (empty when it cannot be read).
std::string DocumentText(const std::string &path);

// Tells whether the client has a document of this path open.
bool IsOpenDocument(const std::string &path);

// Returns the project file that holds a path, or empty.
std::string ProjectOf(const std::string &path);

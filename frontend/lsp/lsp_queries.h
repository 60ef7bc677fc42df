// Requests answered from the last compile's definitions: definition,
// hover, completion, document and workspace symbols. Each compiles the
// document's project first when its definitions are not current; a
// document outside any project gets an empty answer.
#pragma once

#include <nlohmann/json.hpp>

nlohmann::json HandleDefinition(const nlohmann::json &params);
nlohmann::json HandleHover(const nlohmann::json &params);
nlohmann::json HandleCompletion(const nlohmann::json &params);
nlohmann::json HandleDocumentSymbols(const nlohmann::json &params);
nlohmann::json HandleWorkspaceSymbols(const nlohmann::json &params);

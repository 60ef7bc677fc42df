// Document sync: the client's open documents and their unsaved text.
#pragma once

#include <nlohmann/json.hpp>

// textDocument/didOpen, didChange, didClose and didSave notifications.
nlohmann::json HandleDidOpen(const nlohmann::json &params);
nlohmann::json HandleDidChange(const nlohmann::json &params);
nlohmann::json HandleDidClose(const nlohmann::json &params);
nlohmann::json HandleDidSave(const nlohmann::json &params);

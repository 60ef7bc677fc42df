// Starting and ending the server's conversation with a client.
#include "frontend/lsp/lsp_lifecycle.h"

#include "frontend/lsp/lsp_protocol.h"
#include "frontend/lsp/lsp_server.h"

using nlohmann::json;

constexpr long long kMaxDebounce = 5000;
constexpr size_t kMaxExtraArguments = 64;

// Reads initializationOptions: debounceMilliseconds (0-5000) and
// arguments (a list of extra compiler arguments).
static void ReadInitializationOptions(const json &params) {
  if (!params.is_object() || !params.contains("initializationOptions")) return;
  const json &options = params.at("initializationOptions");
  if (!options.is_object()) return;
  if (options.contains("debounceMilliseconds") &&
      options.at("debounceMilliseconds").is_number_integer()) {
    long long value = options.at("debounceMilliseconds").get<long long>();
    g_lsp.debounceMilliseconds = int(value < 0 ? 0 : value > kMaxDebounce ? kMaxDebounce : value);
  }
  if (options.contains("arguments") && options.at("arguments").is_array())
    for (const json &word : options.at("arguments"))
      if (word.is_string() && g_lsp.extraArguments.size() < kMaxExtraArguments)
        g_lsp.extraArguments.push_back(word.get<std::string>());
}

// Answers initialize with what the server offers.
json HandleInitialize(const json &params) {
  if (g_lsp.initialised) throw LspError{kLspInvalidRequest, "initialize was sent twice"};
  ReadInitializationOptions(params);
  g_lsp.initialised = true;
  json capabilities = {
      {"textDocumentSync", {{"openClose", true}, {"change", 2}}},  // incremental
      {"definitionProvider", true},
      {"hoverProvider", true},
      {"completionProvider", {{"triggerCharacters", {"."}}}},
      {"documentSymbolProvider", true},
      {"workspaceSymbolProvider", true}};
  return {{"capabilities", capabilities}, {"serverInfo", {{"name", "jexqcc"}}}};
}

// The client's acknowledgement changes nothing.
json HandleInitialized(const json &) { return nullptr; }

// Answers shutdown; only exit is honoured after it.
json HandleShutdown(const json &) {
  g_lsp.shutdownRequested = true;
  return nullptr;
}

// Ends the server: status 0 after shutdown, else 1.
json HandleExit(const json &) {
  g_lsp.exitRequested = true;
  g_lsp.exitCode = g_lsp.shutdownRequested ? 0 : 1;
  return nullptr;
}

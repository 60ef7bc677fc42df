// The method table and the rules of requests and notifications.
#include "frontend/lsp/lsp_dispatch.h"

#include <cstring>

#include "frontend/lsp/lsp_lifecycle.h"
#include "frontend/lsp/lsp_protocol.h"
#include "frontend/lsp/lsp_queries.h"
#include "frontend/lsp/lsp_server.h"
#include "frontend/lsp/lsp_sync.h"

using nlohmann::json;

// Routes each parsed client message to its handler and sends back what a request is owed. The
// message's shape is checked first; then the presence of an id decides between answering and
// silently carrying out. Both ways share the method table, the lifecycle check on the server's
// global state and the wrapper that turns exceptions into error values, so a handler reports
// failure by throwing.
typedef json (*LspHandler)(const json &params);

// One method the server knows.
struct LspMethod {
  const char *name;
  LspHandler handle;
};

// The table doesn't separate requests from notifications: the id alone decides whether a handler's
// return value is sent or dropped.
static const LspMethod kMethods[] = {
    {"initialize", HandleInitialize},
    {"initialized", HandleInitialized},
    {"shutdown", HandleShutdown},
    {"exit", HandleExit},
    {"textDocument/didOpen", HandleDidOpen},
    {"textDocument/didChange", HandleDidChange},
    {"textDocument/didClose", HandleDidClose},
    {"textDocument/didSave", HandleDidSave},
    {"textDocument/definition", HandleDefinition},
    {"textDocument/hover", HandleHover},
    {"textDocument/completion", HandleCompletion},
    {"textDocument/documentSymbol", HandleDocumentSymbols},
    {"workspace/symbol", HandleWorkspaceSymbols},
};

// Returns the method of a name, or null.
static const LspMethod *FindMethod(const std::string &name) {
  for (const LspMethod &method : kMethods)
    if (name == method.name) return &method;
  return nullptr;
}

// Runs a handler, turning what it throws into an error; true with the
// result on success.
static bool RunHandler(const LspMethod *method, const json &params, json *result,
                       LspError *error) {
  try {
    *result = method->handle(params);
    return true;
  } catch (const LspError &e) {
    *error = e;
  } catch (const json::exception &e) {
    *error = {kLspInvalidParams, e.what()};
  } catch (const std::exception &e) {
    *error = {kLspInternalError, e.what()};
  }
  return false;
}

// Tells why a method may not run now, or returns 0.
static int RefusalOf(const std::string &name) {
  // Comes first so that exit gets through in every state, before initialize as well as after
  // shutdown.
  if (name == "exit") return 0;
  if (!g_lsp.initialised && name != "initialize") return kLspServerNotInitialized;
  // Covers initialize too: once shutdown is requested, exit alone still runs.
  if (g_lsp.shutdownRequested) return kLspInvalidRequest;
  return 0;
}

// Answers one request.
static void AnswerRequest(const json &id, const std::string &name, const json &params) {
  // The state is checked before the name, so an unknown method sent before initialize is told that
  // the server is not initialized.
  if (int refusal = RefusalOf(name)) {
    SendError(id, refusal, refusal == kLspServerNotInitialized ? "the server is not initialized"
                                                               : "the server is shutting down");
    return;
  }
  const LspMethod *method = FindMethod(name);
  if (!method) {
    SendError(id, kLspMethodNotFound, "unknown method " + name);
    return;
  }
  json result;
  LspError error{};
  if (RunHandler(method, params, &result, &error)) SendResult(id, result);
  else SendError(id, error.code, error.message);
}

// Carries out one notification; errors have nobody to go to.
static void CarryOutNotification(const std::string &name, const json &params) {
  const LspMethod *method = FindMethod(name);
  if (!method || RefusalOf(name)) return;
  json result;
  LspError error{};
  // The outcome is ignored; the call still goes through the wrapper so that a handler's standard
  // exception does not leave the dispatcher.
  RunHandler(method, params, &result, &error);
}

// Handles one parsed message.
void DispatchMessage(const json &message) {
  if (!message.is_object()) {
    SendError(nullptr, kLspInvalidRequest, "a message must be an object");
    return;
  }
  bool hasId = message.contains("id");
  json id = hasId ? message.at("id") : json();
  // An explicit null id counts as present and is refused here, as is a fraction such as 1.5. The
  // reply carries a null id because the one received is unusable.
  if (hasId && !id.is_string() && !id.is_number_integer()) {
    SendError(nullptr, kLspInvalidRequest, "the id must be a number or a string");
    return;
  }
  if (!message.contains("method")) {
    // An id with a result or error is a response, and answering it would be wrong; without an id
    // the same message gets an error with a null id.
    if (hasId && (message.contains("result") || message.contains("error"))) return;
    SendError(hasId ? id : json(), kLspInvalidRequest, "the message has no method");
    return;
  }
  if (!message.at("method").is_string()) {
    if (hasId) SendError(id, kLspInvalidRequest, "the method must be a string");
    return;
  }
  std::string name = message.at("method").get<std::string>();
  // Absent params become an empty object, so a handler can look up members; an explicit null is
  // passed on as it is.
  json params = message.contains("params") ? message.at("params") : json::object();
  if (hasId) AnswerRequest(id, name, params);
  else CarryOutNotification(name, params);
}

// Sending JSON-RPC messages to the client.
#include "frontend/lsp/lsp_protocol.h"

#include <unistd.h>

#include "frontend/lsp/lsp_framing.h"
#include "frontend/lsp/lsp_server.h"

// Sends one message, invalid UTF-8 in its strings replaced.
void SendMessage(const nlohmann::json &message) {
  std::string body = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (!WriteFrame(g_lsp.outputFd, body)) _exit(1);
}

// Answers a request with a result.
void SendResult(const nlohmann::json &id, const nlohmann::json &result) {
  SendMessage({{"jsonrpc", "2.0"}, {"id", id}, {"result", result}});
}

// Answers a request with an error.
void SendError(const nlohmann::json &id, int code, const std::string &message) {
  SendMessage({{"jsonrpc", "2.0"}, {"id", id},
               {"error", {{"code", code}, {"message", message}}}});
}

// Sends a notification.
void SendNotification(const char *method, const nlohmann::json &params) {
  SendMessage({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
}

// JSON-RPC messages of the language server: error codes, the error a
// handler throws, and sending results, errors and notifications.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

enum LspErrorCode : int {
  kLspParseError = -32700,
  kLspInvalidRequest = -32600,
  kLspMethodNotFound = -32601,
  kLspInvalidParams = -32602,
  kLspInternalError = -32603,
  kLspServerNotInitialized = -32002,
};

// Thrown by a method handler to answer its request with an error.
struct LspError {
  int code;
  std::string message;
};

// Sends one message; when the client's end is closed the server ends at
// once with status 1 (nobody is left to answer).
void SendMessage(const nlohmann::json &message);

// Answers a request with a result.
void SendResult(const nlohmann::json &id, const nlohmann::json &result);

// Answers a request (id null when it could not be read) with an error.
void SendError(const nlohmann::json &id, int code, const std::string &message);

// Sends a notification.
void SendNotification(const char *method, const nlohmann::json &params);

// Dispatching one client message through the method table.
#pragma once

#include <nlohmann/json.hpp>

// Handles one parsed message: a request is answered with its result or a
// JSON-RPC error, a notification is carried out (unknown ones ignored), a
// response to the server is dropped.
void DispatchMessage(const nlohmann::json &message);

// The server's life: initialize, initialized, shutdown and exit.
#pragma once

#include <nlohmann/json.hpp>

nlohmann::json HandleInitialize(const nlohmann::json &params);
nlohmann::json HandleInitialized(const nlohmann::json &params);
nlohmann::json HandleShutdown(const nlohmann::json &params);
nlohmann::json HandleExit(const nlohmann::json &params);

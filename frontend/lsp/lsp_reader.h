// The language server's reader thread: it reads and parses the client's
// messages while the main thread answers them or compiles, and hands them
// over through a queue.
#pragma once

#include <chrono>
#include <nlohmann/json.hpp>

// What the reader hands over.
enum InboundKind {
  kInboundMessage,         // a parsed JSON value
  kInboundMalformedFrame,  // a header block without a usable length
  kInboundBadJson,         // a body that is not JSON
  kInboundEnd,             // the client closed its end (the last item)
};

struct InboundMessage {
  InboundKind kind = kInboundEnd;
  nlohmann::json json;
};

// Starts the reader thread on a file descriptor.
void StartReader(int fd);

// Takes the next message, waiting until the deadline; false when none came.
bool TakeInbound(InboundMessage *message, std::chrono::steady_clock::time_point deadline);

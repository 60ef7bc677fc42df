// The server's main loop: take the reader's messages, answer them, and
// run due compiles between them.
#include "frontend/lsp/lsp_server.h"

#include <csignal>

#include "frontend/lsp/lsp_compile.h"
#include "frontend/lsp/lsp_dispatch.h"
#include "frontend/lsp/lsp_protocol.h"
#include "frontend/lsp/lsp_reader.h"

LspServer g_lsp;

// Handles one item of the reader's queue.
static void HandleInbound(const InboundMessage &message) {
  switch (message.kind) {
    case kInboundMessage:
      DispatchMessage(message.json);
      break;
    case kInboundMalformedFrame:
      SendError(nullptr, kLspParseError, "the message header has no valid Content-Length");
      break;
    case kInboundBadJson:
      SendError(nullptr, kLspParseError, "the message is not valid JSON");
      break;
    case kInboundEnd:
      g_lsp.exitRequested = true;
      g_lsp.exitCode = g_lsp.shutdownRequested ? 0 : 1;
      break;
  }
}

// The time to wait for messages until: the due compile, else far ahead.
static std::chrono::steady_clock::time_point WaitUntil() {
  if (!g_lsp.dueProjects.empty()) return g_lsp.compileDue;
  return std::chrono::steady_clock::now() + std::chrono::hours(24);
}

// Runs the server.
int RunLanguageServer() {
  signal(SIGPIPE, SIG_IGN);  // a closed output is seen as a failed write
  StartReader(0);
  while (!g_lsp.exitRequested) {
    RunDueCompiles();
    InboundMessage message;
    if (TakeInbound(&message, WaitUntil())) HandleInbound(message);
  }
  return g_lsp.exitCode;
}

// The server's main loop: take the reader's messages, answer them, and
// run due compiles between them.
#include "frontend/lsp/lsp_server.h"

#include <csignal>
#include <cstdio>

#include "frontend/lsp/lsp_compile.h"
#include "frontend/lsp/lsp_dispatch.h"
#include "frontend/lsp/lsp_protocol.h"
#include "frontend/lsp/lsp_reader.h"

LspServer g_lsp;

enum : int { kMaxCompileDelay = 500 };  // milliseconds a due compile may wait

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

// Runs the server.
int RunLanguageServer() {
  signal(SIGPIPE, SIG_IGN);  // a closed output is seen as a failed write
  if (!EnterScratchDirectory()) {
    fprintf(stderr, "jexqcc -lsp: cannot make a scratch directory\n");
    return 1;
  }
  StartReader(0);
  while (!g_lsp.exitRequested) {
    // Messages already read come first (edits sent together compile once),
    // unless a compile is overdue by so much that a flood would starve it.
    auto due = NextCompileDue();
    bool starved =
        std::chrono::steady_clock::now() > due + std::chrono::milliseconds(kMaxCompileDelay);
    InboundMessage message;
    if (!starved && TakeInbound(&message, due)) HandleInbound(message);
    else RunDueCompiles();
  }
  RemoveScratchDirectory();
  return g_lsp.exitCode;
}

// The engine link's reader: splits the engine's output into lines, reads
// each one and hands what it asks for to the user-interface thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

#include "frontend/link/engine_protocol.h"

// Engine output not yet split: at most 8191 bytes are kept; a longer line is
// cut there and the rest of it dropped.
struct EngineLineSplitter {
  char buffer[8192];
  size_t used = 0;
  bool dropping = false;  // skipping the rest of a line that was cut
};

// Where the reader's messages go: called on the reader thread, each call
// must hand a private copy of the line over to the user-interface thread.
struct EngineMessageSink {
  void (*post)(const EngineLine &line, void *context);
  void (*finished)(void *context);  // the engine's output has closed
  void *context;
};

// The reader thread and what it reads.
struct EngineReader {
  int readEnd = -1;
  int wakeRead = -1, wakeWrite = -1;  // written to stop the reader
  EngineMessageSink sink{};
  EngineLineSplitter splitter;
  std::atomic<bool> finished{false};
  std::atomic<int> inFlight{0};       // messages posted and not yet handled
  std::thread thread;
};

// Messages the reader lets wait for the user-interface thread before it
// stops reading (the engine then waits on its full pipe).
inline constexpr int kMaxMessagesInFlight = 256;

// Adds bytes to the splitter and calls handle for every complete line (and
// every cut one).
void SplitEngineOutput(EngineLineSplitter &splitter, const char *data, size_t size,
                       void (*handle)(const char *line, size_t length, void *context), void *context);

// Starts the reader thread on the engine's output; false when it cannot.
bool StartEngineReader(EngineReader &reader, int readEnd, const EngineMessageSink &sink);

// Stops the reader thread (when it still runs) and waits for it.
void StopEngineReader(EngineReader &reader);

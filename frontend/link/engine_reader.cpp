// The reader thread: reads the engine's output, splits it into lines and
// posts what each line asks for; unknown lines are printed.
#include "frontend/link/engine_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// Adds bytes to the splitter and hands every complete (or cut) line over.
void SplitEngineOutput(EngineLineSplitter &s, const char *data, size_t size,
                       void (*handle)(const char *line, size_t length, void *context), void *context) {
  const size_t keep = sizeof s.buffer - 1;
  while (size > 0) {
    const char *newline = static_cast<const char *>(std::memchr(data, '\n', size));
    size_t piece = newline ? size_t(newline - data) : size;
    if (!s.dropping) {
      size_t room = keep - s.used, take = piece < room ? piece : room;
      std::memcpy(s.buffer + s.used, data, take);
      s.used += take;
      if (s.used == keep && (piece > take || !newline)) {
        handle(s.buffer, s.used, context);  // a line longer than the buffer is cut
        s.used = 0;
        s.dropping = true;
      } else if (newline) {
        handle(s.buffer, s.used, context);
        s.used = 0;
      }
    }
    if (newline) s.dropping = false;
    size_t consumed = newline ? piece + 1 : piece;
    data += consumed;
    size -= consumed;
  }
}

// Reads one line and posts or prints what it asks for.
static void HandleEngineLine(const char *line, size_t length, void *context) {
  EngineReader &reader = *static_cast<EngineReader *>(context);
  EngineLine parsed = ParseEngineLine(line, length);
  if (parsed.kind == EngineLineIgnored) return;
  if (parsed.kind == EngineLineUnknown) {
    std::string text = UnknownEngineLineText(line, length);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return;
  }
  reader.inFlight.fetch_add(1);
  reader.sink.post(parsed, reader.sink.context);
}

// Waits until the engine's output or the wake pipe has something; false
// when the reader must stop.
static bool WaitForOutput(EngineReader &reader) {
  while (true) {
    bool busy = reader.inFlight.load() >= kMaxMessagesInFlight;
    pollfd fds[2] = {{reader.wakeRead, POLLIN, 0}, {reader.readEnd, short(busy ? 0 : POLLIN), 0}};
    int ready = poll(fds, 2, busy ? 10 : -1);
    if (ready < 0 && errno != EINTR) return false;
    if (ready > 0 && fds[0].revents) return false;
    if (ready > 0 && fds[1].revents) return true;
  }
}

// The reader thread's work: read until the output closes or the reader is
// stopped, then tell the sink.
static void RunEngineReader(EngineReader *reader) {
  char chunk[4096];
  while (WaitForOutput(*reader)) {
    ssize_t n = read(reader->readEnd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    SplitEngineOutput(reader->splitter, chunk, size_t(n), HandleEngineLine, reader);
  }
  reader->finished.store(true);
  reader->sink.finished(reader->sink.context);
}

// Starts the reader thread on the engine's output.
bool StartEngineReader(EngineReader &reader, int readEnd, const EngineMessageSink &sink) {
  int wake[2];
  if (pipe2(wake, O_CLOEXEC) != 0) return false;
  reader.readEnd = readEnd;
  reader.wakeRead = wake[0];
  reader.wakeWrite = wake[1];
  reader.sink = sink;
  reader.thread = std::thread(RunEngineReader, &reader);
  return true;
}

// Stops the reader thread and waits for it.
void StopEngineReader(EngineReader &reader) {
  if (reader.thread.joinable()) {
    char stop = 1;
    ssize_t written = write(reader.wakeWrite, &stop, 1);
    (void)written;
    reader.thread.join();
  }
  if (reader.wakeRead >= 0) close(reader.wakeRead);
  if (reader.wakeWrite >= 0) close(reader.wakeWrite);
  reader.wakeRead = reader.wakeWrite = -1;
}

// The language server's message framing: a header block holding
// "Content-Length: N", a blank line, then N bytes of JSON.
#pragma once

#include <cstddef>
#include <string>

enum : size_t {
  kFrameBufferSize = 65536,
  kMaxHeaderLine = 4096,          // longer header lines are malformed
  kMaxFrameBody = size_t(64) << 20,   // larger bodies are skipped
  kMaxSkippedBody = size_t(1) << 40,  // larger lengths are malformed
};

// Outcomes of reading one frame.
enum FrameResult {
  kFrameMessage,    // a body was read
  kFrameMalformed,  // a header block without a usable length, or a body too
                    // large: it was skipped and reading can go on
  kFrameEnd,        // end of input, also in the middle of a message
};

// A buffered reader of one file descriptor.
struct FrameReader {
  int fd = 0;
  char buffer[kFrameBufferSize];
  size_t start = 0, end = 0;
};

// Reads the next frame's body.
FrameResult ReadFrame(FrameReader *reader, std::string *body);

// Writes one body with its header, all of it; false when the output is
// closed or fails.
bool WriteFrame(int fd, const std::string &body);

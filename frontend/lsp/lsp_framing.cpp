// Reading and writing framed messages on file descriptors.
#include "frontend/lsp/lsp_framing.h"

#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// Refills the buffer when it is empty; false at end of input or on error.
static bool FillBuffer(FrameReader *reader) {
  if (reader->start < reader->end) return true;
  for (;;) {
    ssize_t n = read(reader->fd, reader->buffer, sizeof reader->buffer);
    if (n > 0) {
      reader->start = 0;
      reader->end = size_t(n);
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
}

// Reads one header line without its line end, keeping at most
// kMaxHeaderLine bytes (a longer line is marked too long); false at end
// of input.
static bool ReadHeaderLine(FrameReader *reader, std::string *line, bool *tooLong) {
  line->clear();
  *tooLong = false;
  for (;;) {
    if (!FillBuffer(reader)) return false;
    char c = reader->buffer[reader->start++];
    if (c == '\n') break;
    if (line->size() < kMaxHeaderLine) line->push_back(c);
    else *tooLong = true;
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

// Reads the decimal value of a "Content-Length" header line; false when the
// line is another header (*isLength false) or its value is not a number of
// at most kMaxSkippedBody.
static bool ParseContentLength(const std::string &line, size_t *length, bool *isLength) {
  static const char kName[] = "content-length:";
  *isLength = strncasecmp(line.c_str(), kName, sizeof kName - 1) == 0;
  if (!*isLength) return false;
  size_t at = sizeof kName - 1;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  size_t value = 0;
  size_t digits = 0;
  for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at, ++digits) {
    if (value > (kMaxSkippedBody - 9) / 10) return false;  // beyond any real body
    value = value * 10 + size_t(line[at] - '0');
  }
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  if (!digits || at != line.size()) return false;
  *length = value;
  return true;
}

// Reads exactly `length` bytes into body (or drops them when body is
// null); false at end of input.
static bool ReadBody(FrameReader *reader, size_t length, std::string *body) {
  if (body) body->clear();
  while (length > 0) {
    if (!FillBuffer(reader)) return false;
    size_t available = reader->end - reader->start;
    size_t take = available < length ? available : length;
    if (body) body->append(reader->buffer + reader->start, take);
    reader->start += take;
    length -= take;
  }
  return true;
}

// Reads the next frame's body.
FrameResult ReadFrame(FrameReader *reader, std::string *body) {
  std::string line;
  bool tooLong = false, malformed = false, haveLength = false, sawHeader = false;
  size_t length = 0;
  for (;;) {
    if (!ReadHeaderLine(reader, &line, &tooLong)) return kFrameEnd;
    if (line.empty() && !tooLong) {
      if (!sawHeader) continue;  // blank lines between frames
      break;
    }
    sawHeader = true;
    bool isLength = false;
    size_t value = 0;
    if (tooLong) malformed = true;
    else if (ParseContentLength(line, &value, &isLength)) haveLength = true, length = value;
    else if (isLength || line.find(':') == std::string::npos) malformed = true;
  }
  if (malformed || !haveLength) return kFrameMalformed;
  if (length > kMaxFrameBody) {
    // The body's end is known: skip it so the next frame is read whole.
    return ReadBody(reader, length, nullptr) ? kFrameMalformed : kFrameEnd;
  }
  return ReadBody(reader, length, body) ? kFrameMessage : kFrameEnd;
}

// Writes all bytes of a text; false on failure.
static bool WriteAll(int fd, const char *data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

// Writes one framed body.
bool WriteFrame(int fd, const std::string &body) {
  std::string frame = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  frame += body;
  return WriteAll(fd, frame.data(), frame.size());
}

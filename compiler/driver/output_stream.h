// A file written as it is made: its bytes gather in a bounded buffer that
// is handed to the host's streaming write whenever it fills, so a big file
// is never held whole.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "compiler/driver/session.h"

enum : size_t { kOutputStreamChunk = 64 * 1024 };

struct OutputStream {
  const CompilerHost *host;
  void *handle;                 // the host's open write, or null
  std::vector<uint8_t> *whole;  // where the bytes gather instead, or null
  std::vector<uint8_t> gathered;  // `whole` of a host without streaming
  char name[kPathSize];         // the file's name
  bool nameTooLong;             // fatal when the file is finished
  uint8_t *buffer;              // kOutputStreamChunk bytes
  size_t used;                  // bytes waiting in the buffer
  uint64_t handedOn;            // bytes handed on before the buffer's first
  bool failed;                  // a hand-over failed: the rest is dropped
};

// Starts writing `name` through the session's host: its streaming write,
// or, for a host without one, the bytes gathered and written whole at the
// end. When the host cannot start the file the bytes are dropped and
// FinishOutputStream fails, so the file is made (and everything it prints
// printed) all the same.
void OpenOutputStream(OutputStream *out, const char *name);
// Starts a stream whose bytes are appended to `file` (no host involved).
void OpenMemoryStream(OutputStream *out, std::vector<uint8_t> *file);
// Hands the buffered bytes on and completes the file; true when every byte
// reached it. Ends the stream either way. Fatal ("Filename %s too long")
// for a name of 64 characters or more, as for a whole-file write.
bool FinishOutputStream(OutputStream *out);
// Drops the file (the host keeps any previous version) and ends the stream;
// a memory stream keeps the bytes made so far. Harmless on an ended stream.
void AbandonOutputStream(OutputStream *out);

// Hands the buffered bytes on and empties the buffer.
void FlushOutputStream(OutputStream *out);

// Appends `count` bytes.
void PutStreamBytes(OutputStream *out, const void *bytes, size_t count);

// Room for `count` bytes (at most kOutputStreamChunk) at the buffer's end;
// the caller fills them and then calls AdvanceStream.
inline uint8_t *StreamRoom(OutputStream *out, size_t count) {
  if (out->used + count > kOutputStreamChunk) FlushOutputStream(out);
  return out->buffer + out->used;
}
// Takes `count` bytes filled after StreamRoom into the file.
inline void AdvanceStream(OutputStream *out, size_t count) { out->used += count; }

// Appends a little-endian 32-bit value.
inline void PutStreamU32(OutputStream *out, uint32_t value) {
  uint8_t *p = StreamRoom(out, 4);
  if constexpr (std::endian::native == std::endian::little) {
    memcpy(p, &value, 4);
  } else {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(value >> (8 * i));
  }
  out->used += 4;
}

// Appends `count` little-endian 32-bit values; on a little-endian host
// they are the words' own bytes, copied whole.
inline void PutStreamWords(OutputStream *out, const uint32_t *words, size_t count) {
  if constexpr (std::endian::native == std::endian::little) {
    PutStreamBytes(out, words, count * 4);
  } else {
    for (size_t i = 0; i < count; ++i) PutStreamU32(out, words[i]);
  }
}

// Bytes in the file so far.
inline uint64_t StreamOffset(const OutputStream *out) {
  return out->handedOn + out->used;
}

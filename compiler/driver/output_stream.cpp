// Files written as they are made, in chunks of a bounded buffer, through
// the host's streaming write (or gathered for a host without one).
#include "compiler/driver/output_stream.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "compiler/driver/session.h"
#include "compiler/language/bounded_string.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/output_buffer.h"

// Clears the record and takes its buffer.
static void StartStream(OutputStream *out) {
  out->host = nullptr;
  out->handle = nullptr;
  out->whole = nullptr;
  out->gathered.clear();
  out->name[0] = '\0';
  out->nameTooLong = false;
  out->used = 0;
  out->handedOn = 0;
  out->failed = false;
  out->buffer = static_cast<uint8_t *>(std::malloc(kOutputStreamChunk));
  if (!out->buffer) FatalError(kErrorGeneral, "out of memory");
}

// Gives the buffer and the gathered bytes back and forgets the host's write.
static void EndStream(OutputStream *out) {
  std::free(out->buffer);
  out->buffer = nullptr;
  out->used = 0;
  out->handle = nullptr;
  out->whole = nullptr;
  std::vector<uint8_t>().swap(out->gathered);
}

// Starts writing a file through the session's host.
void OpenOutputStream(OutputStream *out, const char *name) {
  StartStream(out);
  const CompilerHost *host = g_session.host;
  out->host = host;
  // The name is checked when the file is finished, as a whole-file write
  // checks it, so everything printed while the file is made comes first.
  BoundedCopy(out->name, name, sizeof out->name);
  if (std::strlen(name) >= kOutputNameSize) {
    out->nameTooLong = true;
    out->failed = true;
    return;
  }
  if (host && host->beginWrite && host->appendWrite && host->finishWrite) {
    out->handle = host->beginWrite(name);
    if (!out->handle) out->failed = true;
  } else if (host && host->writeFile) {
    out->whole = &out->gathered;
  } else {
    out->failed = true;
  }
}

// Starts a stream into a vector.
void OpenMemoryStream(OutputStream *out, std::vector<uint8_t> *file) {
  StartStream(out);
  out->whole = file;
}

// Hands the buffered bytes on.
void FlushOutputStream(OutputStream *out) {
  if (out->used == 0) return;
  if (!out->failed) {
    if (out->handle) {
      if (!out->host->appendWrite(out->handle, out->buffer, int(out->used)))
        out->failed = true;
    } else if (out->whole) {
      out->whole->insert(out->whole->end(), out->buffer, out->buffer + out->used);
    }
  }
  out->handedOn += out->used;
  out->used = 0;
}

// Appends bytes, a buffer's worth at a time.
void PutStreamBytes(OutputStream *out, const void *bytes, size_t count) {
  const uint8_t *from = static_cast<const uint8_t *>(bytes);
  while (count > 0) {
    if (out->used == kOutputStreamChunk) FlushOutputStream(out);
    size_t piece = kOutputStreamChunk - out->used;
    if (piece > count) piece = count;
    std::memcpy(out->buffer + out->used, from, piece);
    out->used += piece;
    from += piece;
    count -= piece;
  }
}

// Drops the host's write, if one is open.
static void DropHostWrite(OutputStream *out) {
  if (out->handle && out->host->abandonWrite) out->host->abandonWrite(out->handle);
  out->handle = nullptr;
}

// Completes the file.
bool FinishOutputStream(OutputStream *out) {
  FlushOutputStream(out);
  bool written = !out->failed;
  if (out->nameTooLong) {
    char name[kPathSize];
    BoundedCopy(name, out->name, sizeof name);
    EndStream(out);
    FatalError(kWarnGeneral, "Filename %s too long", name);
  }
  if (out->handle) {
    if (written) written = out->host->finishWrite(out->handle) != 0;
    else DropHostWrite(out);
  } else if (out->whole == &out->gathered) {
    written = written && out->gathered.size() <= size_t(INT_MAX) &&
              out->host->writeFile(out->name, out->gathered.data(),
                                   int(out->gathered.size())) != 0;
  }
  EndStream(out);
  return written;
}

// Drops the file.
void AbandonOutputStream(OutputStream *out) {
  if (!out->buffer) return;
  if (out->whole && out->whole != &out->gathered) FlushOutputStream(out);
  DropHostWrite(out);
  EndStream(out);
}

// In-memory output files and the little-endian conversions.
#include "compiler/language/output_buffer.h"

#include <cstdlib>
#include <cstring>

#include "compiler/driver/session.h"
#include "compiler/language/bounded_string.h"
#include "compiler/language/diagnostics.h"

OutputBuffer g_outputBuffers[kOutputBufferSlots];

// Identity conversions: this host is little-endian like the files.
static int16_t ShortIdentity(int16_t value) { return value; }
static int32_t LongIdentity(int32_t value) { return value; }

int16_t (*LittleShort)(int16_t value) = ShortIdentity;
int32_t (*LittleLong)(int32_t value) = LongIdentity;

// Installs the identity conversions of this little-endian host.
void SelectLittleEndian() {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
                "the writers assume a little-endian host");
  LittleShort = ShortIdentity;
  LittleLong = LongIdentity;
}

// The open slot `slot`, or null for a bad or free slot number.
static OutputBuffer *OpenSlot(int slot) {
  if (slot < 0 || slot >= kOutputBufferSlots) return nullptr;
  OutputBuffer *buffer = &g_outputBuffers[slot];
  return buffer->storage ? buffer : nullptr;
}

// Replaces the block with one of `size` bytes, keeping the written bytes.
static void ResizeBlock(OutputBuffer *buffer, int64_t size) {
  if (size > INT32_MAX) FatalError(kErrorGeneral, "exceeds 4gb");
  unsigned char *block = static_cast<unsigned char *>(std::malloc(size_t(size)));
  if (!block) FatalError(kErrorGeneral, "out of memory");
  std::memcpy(block, buffer->storage, size_t(buffer->length));
  std::free(buffer->storage);
  buffer->storage = block;
  buffer->capacity = int32_t(size);
}

// Takes the first free slot for a new output file.
int OpenOutputBuffer(const char *name, int32_t initialSize) {
  if (std::strlen(name) >= kOutputNameSize)
    FatalError(kWarnGeneral, "Filename %s too long", name);
  int slot = 0;
  while (slot < kOutputBufferSlots && g_outputBuffers[slot].storage) ++slot;
  if (slot == kOutputBufferSlots)
    FatalError(kWarnGeneral, "Too many open files on file %s", name);
  OutputBuffer *buffer = &g_outputBuffers[slot];
  // At least one byte, so that a live slot never has null storage.
  size_t size = initialSize > 0 ? size_t(initialSize) : 1;
  buffer->storage = static_cast<unsigned char *>(std::malloc(size));
  if (!buffer->storage) FatalError(kErrorGeneral, "out of memory");
  BoundedCopy(buffer->name, name, sizeof buffer->name);
  buffer->capacity = int32_t(size);
  buffer->position = 0;
  buffer->length = 0;
  return slot;
}

// Grows the block to exactly `size` bytes when smaller.
void ReserveOutputBuffer(int slot, int32_t size) {
  OutputBuffer *buffer = OpenSlot(slot);
  if (buffer && buffer->capacity < size) ResizeBlock(buffer, size);
}

// Writes bytes at the current position, growing by 64 KiB beyond need.
void WriteOutputBuffer(int slot, const void *bytes, int32_t count) {
  OutputBuffer *buffer = OpenSlot(slot);
  if (!buffer || count <= 0) return;
  int64_t end = int64_t(buffer->position) + count;
  if (end >= buffer->capacity) ResizeBlock(buffer, end + 65536);
  std::memcpy(buffer->storage + buffer->position, bytes, size_t(count));
  buffer->position = int32_t(end);
  if (buffer->length < buffer->position) buffer->length = buffer->position;
}

// Reports (mode 1) or moves the write position.
int32_t SeekOutputBuffer(int slot, int32_t position, int mode) {
  OutputBuffer *buffer = OpenSlot(slot);
  if (!buffer) return -1;
  if (mode == 1) return buffer->position;
  if (position < 0) return -1;
  int64_t need = int64_t(position) + 1024;
  if (buffer->capacity < need) ResizeBlock(buffer, need);
  buffer->position = position;
  if (buffer->length < position) buffer->length = position;
  return 0;
}

// Writes the file through the host and frees the slot.
int CloseOutputBuffer(int slot) {
  OutputBuffer *buffer = OpenSlot(slot);
  if (!buffer) return 0;
  const CompilerHost *host = g_session.host;
  int result = 0;
  if (host && host->writeFile)
    result = host->writeFile(buffer->name, buffer->storage, buffer->length);
  std::free(buffer->storage);
  *buffer = OutputBuffer{};
  return result;
}

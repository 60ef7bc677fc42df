// The in-memory output files through which every compiler output is written,
// and the little-endian conversions used by the writers.
#pragma once

#include <cstdint>

enum : int { kOutputBufferSlots = 3, kOutputNameSize = 64 };

struct OutputBuffer {
  char name[kOutputNameSize];
  unsigned char *storage;  // heap block; null when the slot is free
  int32_t capacity;
  int32_t position;
  int32_t length;  // highest position written so far
};

extern OutputBuffer g_outputBuffers[kOutputBufferSlots];

// Takes the first free slot for `name`; fatal when the name is 64 chars or
// longer or when all slots are in use. Returns the slot number.
int OpenOutputBuffer(const char *name, int32_t initialSize);
// Grows the slot's block to exactly `size` bytes when it is smaller.
void ReserveOutputBuffer(int slot, int32_t size);
// Writes `count` bytes at the current position and advances it.
void WriteOutputBuffer(int slot, const void *bytes, int32_t count);
// Mode 1 returns the current position; otherwise moves to `position`
// (raising the length) and returns 0.
int32_t SeekOutputBuffer(int slot, int32_t position, int mode);
// Hands the file to the host's write operation, frees the slot and returns
// the host's result.
int CloseOutputBuffer(int slot);

// Conversions of 16-bit and 32-bit values to file byte order.
extern int16_t (*LittleShort)(int16_t value);
extern int32_t (*LittleLong)(int32_t value);
// Installs the conversions for this host (called at compile start).
void SelectLittleEndian();

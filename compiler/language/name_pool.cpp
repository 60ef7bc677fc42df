// The pool of source names: an open-addressing table of (hash, place)
// slots, doubled when three quarters full, and the texts packed one after
// the other in chunks, so look-ups stay within a few small blocks. Table and
// chunks are heap blocks of the compile hunk's lifetime.
#include "compiler/language/name_pool.h"

#include <cstdint>
#include <cstring>

#include "compiler/driver/session.h"
#include "compiler/language/hash.h"

namespace {

enum : uint32_t {
  kFirstSlots = 1024,
  kChunkShift = 20,  // texts are packed into 1 MiB chunks
  kChunkBytes = 1u << kChunkShift,
  kMaxChunks = 4096,
};

// One slot: the text's key value (HashKeyValue, by which the definition
// tables hash it) and place, (chunk << kChunkShift | offset) + 1;
// a place of 0 marks a free slot. Eight bytes, so the table of a big
// program stays small enough for the cache.
struct PoolSlot {
  uint32_t hash;
  uint32_t place;
};

struct NamePool {
  PoolSlot *slots;  // capacity a power of two
  uint32_t capacity;
  uint32_t count;
  char *chunks[kMaxChunks];
  uint32_t chunkCount;
  uint32_t chunkUsed;       // bytes used in the last chunk
  uint64_t hunkGeneration;  // the hunk the blocks belong to
};

NamePool g_namePool;

// The slot of a text's key value: its bits mixed so that the low bits
// taken depend on all of them (the low bits of a product depend only on the
// low bits of its factors: without the shifts similar names, "f0_fn4" and
// "f0_fn5", would crowd together).
uint32_t SlotOf(uint32_t value, uint32_t mask) {
  uint64_t h = value;
  h ^= h >> 16;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return uint32_t(h) & mask;
}

// The text at a place.
inline const char *TextAt(uint32_t place) {
  uint32_t at = place - 1;
  return g_namePool.chunks[at >> kChunkShift] + (at & (kChunkBytes - 1));
}

// Starts an empty pool for the current hunk (the old blocks went with
// the old hunk).
void StartPool() {
  g_namePool = NamePool{};
  g_namePool.capacity = kFirstSlots;
  g_namePool.slots = static_cast<PoolSlot *>(
      AllocHunkHeapBlock(sizeof(PoolSlot) * kFirstSlots));
  g_namePool.chunkUsed = kChunkBytes;  // no chunk yet
  g_namePool.hunkGeneration = g_session.hunkGeneration;
}

// Doubles the slot array, placing every slot again.
void GrowPool() {
  uint32_t capacity = g_namePool.capacity * 2;
  PoolSlot *slots =
      static_cast<PoolSlot *>(AllocHunkHeapBlock(sizeof(PoolSlot) * capacity));
  // Written once: placing a slot reads before it writes, and a fresh page
  // read first maps the zero page only to fault again at the write.
  memset(slots, 0, sizeof(PoolSlot) * capacity);
  for (uint32_t i = 0; i < g_namePool.capacity; ++i) {
    const PoolSlot &slot = g_namePool.slots[i];
    if (!slot.place) continue;
    uint32_t at = SlotOf(slot.hash, capacity - 1);
    while (slots[at].place) at = (at + 1) & (capacity - 1);
    slots[at] = slot;
  }
  FreeHunkHeapBlock(g_namePool.slots);
  g_namePool.slots = slots;
  g_namePool.capacity = capacity;
}

// Copies the text, terminated, to the end of the chunks; its place, or 0
// when every chunk is full.
uint32_t StoreText(const char *text, size_t length) {
  if (length + 1 > kChunkBytes - g_namePool.chunkUsed) {
    if (g_namePool.chunkCount == kMaxChunks) return 0;
    g_namePool.chunks[g_namePool.chunkCount++] =
        static_cast<char *>(AllocHunkHeapBlock(kChunkBytes));
    g_namePool.chunkUsed = 0;
  }
  uint32_t offset = g_namePool.chunkUsed;
  char *copy = g_namePool.chunks[g_namePool.chunkCount - 1] + offset;
  memcpy(copy, text, length);
  copy[length] = 0;
  g_namePool.chunkUsed += uint32_t(length) + 1;
  return (((g_namePool.chunkCount - 1) << kChunkShift) | offset) + 1;
}

// Stores a new text with key value `hash` in the free slot `at`, or gives
// it a hunk copy of its own when every chunk is full. Out of line: most
// names are pooled already, and their look-up needs none of this frame.
[[gnu::noinline]] const char *AddName(const char *text, size_t length,
                                      uint32_t hash, uint32_t at) {
  uint32_t place = StoreText(text, length);
  if (!place) return HunkStrdup(text);
  g_namePool.slots[at] = PoolSlot{hash, place};
  if (++g_namePool.count * 4 > g_namePool.capacity * 3) GrowPool();
  const char *stored = TextAt(place);
  RememberKeyValue(stored, hash);
  return stored;
}

// Finds the slot of a text with key value `hash`; stores the text when it
// is new. A text longer than a chunk, or one arriving when every chunk is
// full, gets a hunk copy of its own.
inline const char *PoolKeyedName(const char *text, size_t length, uint32_t hash) {
  uint32_t mask = g_namePool.capacity - 1;
  uint32_t at = SlotOf(hash, mask);
  for (; g_namePool.slots[at].place; at = (at + 1) & mask) {
    if (g_namePool.slots[at].hash != hash) continue;
    const char *known = TextAt(g_namePool.slots[at].place);
    if (memcmp(known, text, length) == 0 && known[length] == 0) {
      RememberKeyValue(known, hash);
      return known;
    }
  }
  return AddName(text, length, hash, at);
}

}  // namespace

// Pools a text after hashing all of it.
const char *PoolName(const char *text, size_t length) {
  if (!g_namePool.slots || g_namePool.hunkGeneration != g_session.hunkGeneration)
    StartPool();
  if (length >= kChunkBytes) return HunkStrdup(text);
  return PoolKeyedName(text, length, HashKeyValueOfBytes(text, length));
}

// Pools a text whose key value the caller has.
const char *PoolKeyedNameOf(const char *text, size_t length, uint32_t key) {
  if (!g_namePool.slots || g_namePool.hunkGeneration != g_session.hunkGeneration)
    StartPool();
  if (length >= kChunkBytes) return HunkStrdup(text);
  return PoolKeyedName(text, length, key);
}

// Pools a terminated text unless it is the one pooled last.
const char *PoolNameAgain(const char *text) {
  uint32_t key;
  if (RememberedKeyValue(text, &key)) return text;
  return PoolName(text, std::strlen(text));
}

// Pools a text whose start has a known key value.
const char *PoolNameAfter(const char *text, size_t length, size_t startLength,
                          uint32_t startKey) {
  if (!g_namePool.slots || g_namePool.hunkGeneration != g_session.hunkGeneration)
    StartPool();
  if (length >= kChunkBytes) return HunkStrdup(text);
  return PoolKeyedName(
      text, length,
      ContinueKeyValue(startKey, text + startLength, length - startLength));
}

// The key value of a text, taken from the last pooled name when it is that.
uint32_t NameKeyValue(const char *text) {
  uint32_t key;
  if (RememberedKeyValue(text, &key)) return key;
  return HashKeyValue(text);
}

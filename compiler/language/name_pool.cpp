// The pool of source names: an open-addressing table of (hash, hunk
// reference) pairs on the heap, doubled when half full; the texts are in
// the compile hunk.
#include "compiler/language/name_pool.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/hash.h"

namespace {

enum : uint32_t { kFirstSlots = 1024 };

// One slot: the text's key value (HashKeyValue, which the definition tables
// hash by) and its hunk reference (0 for a free slot).
struct PoolSlot {
  uint32_t hash;
  uint32_t ref;
};

struct NamePool {
  PoolSlot *slots;  // heap; capacity a power of two
  uint32_t capacity;
  uint32_t count;
  uint64_t hunkGeneration;  // the hunk the texts are in
};

NamePool g_namePool;

// The slot of a key value: its bits mixed, so that the low bits taken
// depend on the whole value (similar names would crowd together otherwise).
uint32_t SlotOf(uint32_t value, uint32_t mask) {
  uint64_t h = value;
  h ^= h >> 16;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return uint32_t(h) & mask;
}

// A zeroed slot array of `capacity` slots; fatal when the heap is out.
PoolSlot *NewSlots(uint32_t capacity) {
  PoolSlot *slots = static_cast<PoolSlot *>(calloc(capacity, sizeof(PoolSlot)));
  if (!slots) FatalError(kErrorGeneral, "out of memory");
  return slots;
}

// Empties the pool for a new hunk.
void ClearPool() {
  if (!g_namePool.slots) {
    g_namePool.slots = NewSlots(kFirstSlots);
    g_namePool.capacity = kFirstSlots;
  } else {
    memset(g_namePool.slots, 0, sizeof(PoolSlot) * g_namePool.capacity);
  }
  g_namePool.count = 0;
  g_namePool.hunkGeneration = g_session.hunkGeneration;
}

// Doubles the slot array, placing every pair again.
void GrowPool() {
  uint32_t capacity = g_namePool.capacity * 2;
  PoolSlot *slots = NewSlots(capacity);
  for (uint32_t i = 0; i < g_namePool.capacity; ++i) {
    PoolSlot slot = g_namePool.slots[i];
    if (!slot.ref) continue;
    uint32_t at = SlotOf(slot.hash, capacity - 1);
    while (slots[at].ref) at = (at + 1) & (capacity - 1);
    slots[at] = slot;
  }
  free(g_namePool.slots);
  g_namePool.slots = slots;
  g_namePool.capacity = capacity;
}

}  // namespace

// Finds the text's slot; copies the text into the hunk when it is new.
const char *PoolName(const char *text, size_t length) {
  if (!g_namePool.slots || g_namePool.hunkGeneration != g_session.hunkGeneration)
    ClearPool();
  uint32_t hash = HashKeyValueOfBytes(text, length);
  uint32_t mask = g_namePool.capacity - 1;
  uint32_t at = SlotOf(hash, mask);
  for (; g_namePool.slots[at].ref; at = (at + 1) & mask) {
    if (g_namePool.slots[at].hash != hash) continue;
    const char *known = static_cast<const char *>(HunkRecord(g_namePool.slots[at].ref));
    if (memcmp(known, text, length) == 0 && known[length] == 0) {
      RememberKeyValue(known, hash);
      return known;
    }
  }
  char *copy = static_cast<char *>(HunkAlloc(length + 1));
  memcpy(copy, text, length);
  g_namePool.slots[at] = PoolSlot{hash, HunkRef(copy)};
  if (++g_namePool.count * 2 > g_namePool.capacity) GrowPool();
  RememberKeyValue(copy, hash);
  return copy;
}

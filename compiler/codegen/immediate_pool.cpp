// The open-addressed table of pooled immediates (linear probing).
#include "compiler/codegen/immediate_pool.h"

#include <cstring>

#include "compiler/driver/session.h"

enum : uint32_t { kFirstPoolSlots = 1024 };

// A zero-filled slot array of `slots` entries, written once: the probes
// read a slot before they write it, and a fresh page read first maps the
// zero page only to fault again at the write.
static PooledSlot *NewSlots(uint32_t slots) {
  size_t bytes = size_t(slots) * sizeof(PooledSlot);
  void *block = AllocHunkHeapBlock(bytes);
  memset(block, 0, bytes);
  return static_cast<PooledSlot *>(block);
}

// The probe start of a key: a text's hash as it is, a bit pattern mixed
// (patterns of nearby floats differ in their high bits).
static inline uint32_t ProbeStart(const ImmediatePool *pool, uint32_t key) {
  if (pool->keysAreHashes) return key;
  key ^= key >> 16;
  key *= 0x45d9f3bu;
  key ^= key >> 16;
  return key;
}

// Makes an empty pool of bit patterns or of texts' hashes.
void InitImmediatePool(ImmediatePool *pool, bool keysAreHashes) {
  pool->slots = NewSlots(kFirstPoolSlots);
  pool->mask = kFirstPoolSlots - 1;
  pool->count = 0;
  pool->keysAreHashes = keysAreHashes;
}

// Gives back the slot array.
void ReleaseImmediatePool(ImmediatePool *pool) {
  FreeHunkHeapBlock(pool->slots);
  pool->slots = nullptr;
  pool->mask = 0;
  pool->count = 0;
}

// The held definition of `key` (that `matches` the text, when given), or null.
QccDef *FindPooled(const ImmediatePool *pool, uint32_t key,
                   bool (*matches)(const QccDef *def, const void *text),
                   const void *text) {
  for (uint32_t i = ProbeStart(pool, key) & pool->mask;; i = (i + 1) & pool->mask) {
    const PooledSlot &slot = pool->slots[i];
    if (!slot.ref) return nullptr;
    if (slot.key != key) continue;
    QccDef *def = static_cast<QccDef *>(HunkRecord(slot.ref));
    if (!matches || matches(def, text)) return def;
  }
}

// Starts fetching the slot where a probe for `key` begins (an empty pool,
// given back, has none).
void PrefetchPooled(const ImmediatePool *pool, uint32_t key) {
  if (pool->slots) __builtin_prefetch(&pool->slots[ProbeStart(pool, key) & pool->mask]);
}

// Puts a slot into the first free place of its probe sequence.
static void PlaceSlot(PooledSlot *slots, uint32_t mask, uint32_t hash,
                      PooledSlot slot) {
  uint32_t i = hash & mask;
  while (slots[i].ref) i = (i + 1) & mask;
  slots[i] = slot;
}

// Doubles the slot array, placing every held slot again by its key.
static void GrowPool(ImmediatePool *pool) {
  uint32_t oldSlots = pool->mask + 1, newMask = oldSlots * 2 - 1;
  PooledSlot *slots = NewSlots(oldSlots * 2);
  for (uint32_t i = 0; i < oldSlots; ++i) {
    const PooledSlot &slot = pool->slots[i];
    if (slot.ref) PlaceSlot(slots, newMask, ProbeStart(pool, slot.key), slot);
  }
  FreeHunkHeapBlock(pool->slots);
  pool->slots = slots;
  pool->mask = newMask;
}

// Adds a definition (not held yet) of `key`, growing the table when three quarters full.
void AddPooled(ImmediatePool *pool, uint32_t key, QccDef *def) {
  if (uint64_t(pool->count + 1) * 4 > uint64_t(pool->mask + 1) * 3) GrowPool(pool);
  PlaceSlot(pool->slots, pool->mask, ProbeStart(pool, key),
            PooledSlot{HunkRef(def), key});
  pool->count++;
}

// The open-addressed table of pooled immediates (linear probing).
#include "compiler/codegen/immediate_pool.h"

#include <cstring>

#include "compiler/driver/session.h"

enum : uint32_t { kFirstPoolSlots = 1024 };

// A zero-filled slot array of `slots` entries, written once: the probes
// read a slot before they write it, and a fresh page read first maps the
// zero page only to fault again at the write.
static uint32_t *NewSlots(uint32_t slots) {
  size_t bytes = size_t(slots) * sizeof(uint32_t);
  void *block = AllocHunkHeapBlock(bytes);
  memset(block, 0, bytes);
  return static_cast<uint32_t *>(block);
}

// Makes an empty pool whose definitions hash by `hashOf`.
void InitImmediatePool(ImmediatePool *pool, uint32_t (*hashOf)(const QccDef *)) {
  pool->slots = NewSlots(kFirstPoolSlots);
  pool->mask = kFirstPoolSlots - 1;
  pool->count = 0;
  pool->hashOf = hashOf;
}

// Gives back the slot array.
void ReleaseImmediatePool(ImmediatePool *pool) {
  FreeHunkHeapBlock(pool->slots);
  pool->slots = nullptr;
  pool->mask = 0;
  pool->count = 0;
}

// The held definition of `hash` that `matches` the key, or null.
QccDef *FindPooled(const ImmediatePool *pool, uint32_t hash,
                   bool (*matches)(const QccDef *def, const void *key),
                   const void *key) {
  for (uint32_t i = hash & pool->mask;; i = (i + 1) & pool->mask) {
    if (!pool->slots[i]) return nullptr;
    QccDef *def = static_cast<QccDef *>(HunkRecord(pool->slots[i]));
    if (matches(def, key)) return def;
  }
}

// Puts a reference into the first free slot of its probe sequence.
static void PlaceRef(uint32_t *slots, uint32_t mask, uint32_t hash, uint32_t ref) {
  uint32_t i = hash & mask;
  while (slots[i]) i = (i + 1) & mask;
  slots[i] = ref;
}

// Doubles the slot array, placing every held definition again.
static void GrowPool(ImmediatePool *pool) {
  uint32_t oldSlots = pool->mask + 1, newMask = oldSlots * 2 - 1;
  uint32_t *slots = NewSlots(oldSlots * 2);
  for (uint32_t i = 0; i < oldSlots; ++i) {
    uint32_t ref = pool->slots[i];
    if (ref)
      PlaceRef(slots, newMask,
               pool->hashOf(static_cast<const QccDef *>(HunkRecord(ref))), ref);
  }
  FreeHunkHeapBlock(pool->slots);
  pool->slots = slots;
  pool->mask = newMask;
}

// Adds a definition (not held yet) of `hash`, growing the table when half full.
void AddPooled(ImmediatePool *pool, uint32_t hash, QccDef *def) {
  if ((pool->count + 1) * 2 > pool->mask + 1) GrowPool(pool);
  PlaceRef(pool->slots, pool->mask, hash, HunkRef(def));
  pool->count++;
}

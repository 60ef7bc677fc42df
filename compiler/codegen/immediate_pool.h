// An open-addressed table of pooled immediate definitions: each slot holds
// a compile-hunk reference to the definition (0 for an empty slot) and a
// 32-bit key beside it (the bit pattern of a number, the full hash of a
// string's text), so a probe and a regrowth read the slots alone and touch
// a definition only for a string whose hash matches.
#pragma once

#include <cstdint>

struct QccDef;

// One slot: the definition's hunk reference and its key.
struct PooledSlot {
  uint32_t ref;
  uint32_t key;
};

struct ImmediatePool {
  PooledSlot *slots;  // heap block of the hunk's lifetime; a power of two long
  uint32_t mask;      // slot count - 1
  uint32_t count;     // definitions held
  bool keysAreHashes;  // keys start their probes as they are, not mixed
};

// Makes an empty pool of numbers' bit patterns (mixed to start their
// probes) or, with `keysAreHashes`, of texts' hashes.
void InitImmediatePool(ImmediatePool *pool, bool keysAreHashes);
// The held definition of `key`, or null. With `matches` given, a slot of the
// same key holds the definition only when `matches` also says so for
// `text` (keys that are hashes may collide).
QccDef *FindPooled(const ImmediatePool *pool, uint32_t key,
                   bool (*matches)(const QccDef *def, const void *text),
                   const void *text);
// Starts fetching the slot where a probe for `key` begins.
void PrefetchPooled(const ImmediatePool *pool, uint32_t key);
// Adds a definition (not held yet) of `key`, growing the table when three quarters full.
void AddPooled(ImmediatePool *pool, uint32_t key, QccDef *def);
// Gives back the slot array; the pool is empty and unusable until made again.
void ReleaseImmediatePool(ImmediatePool *pool);

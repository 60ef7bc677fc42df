// An open-addressed table of pooled immediate definitions: each slot holds
// a compile-hunk reference to the definition (0 for an empty slot), the key
// being read back from the definition itself, so an immediate costs four
// bytes of table instead of a hash entry.
#pragma once

#include <cstdint>

struct QccDef;

struct ImmediatePool {
  uint32_t *slots;  // heap block of the hunk's lifetime; a power of two long
  uint32_t mask;    // slot count - 1
  uint32_t count;   // definitions held
  uint32_t (*hashOf)(const QccDef *def);  // the hash of a held definition
};

// Makes an empty pool whose definitions hash by `hashOf`.
void InitImmediatePool(ImmediatePool *pool, uint32_t (*hashOf)(const QccDef *));
// The held definition of `hash` that `matches` the key, or null.
QccDef *FindPooled(const ImmediatePool *pool, uint32_t hash,
                   bool (*matches)(const QccDef *def, const void *key),
                   const void *key);
// Adds a definition (not held yet) of `hash`, growing the table when half full.
void AddPooled(ImmediatePool *pool, uint32_t hash, QccDef *def);
// Gives back the slot array; the pool is empty and unusable until made again.
void ReleaseImmediatePool(ImmediatePool *pool);

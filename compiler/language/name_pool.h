// The pool of names taken from the source: one copy per distinct text, so
// a name used a thousand times is stored once.
#pragma once

#include <cstddef>
#include <cstdint>

// The pooled copy of the `length` bytes of `text` (made on first sight).
// The pool belongs to the current compile hunk and starts empty whenever a
// new hunk is reserved.
const char *PoolName(const char *text, size_t length);
// PoolName of `length` bytes whose key value (HashKeyValueOfBytes) is
// `key`, known already (a name token's).
const char *PoolKeyedNameOf(const char *text, size_t length, uint32_t key);
// PoolName of a terminated text; the text the pool handed out last comes
// back as it is, without being hashed and searched again.
const char *PoolNameAgain(const char *text);
// PoolName of `length` bytes whose first `startLength` bytes have the key
// value `startKey` (a name joined to a known one is hashed only past it).
const char *PoolNameAfter(const char *text, size_t length, size_t startLength,
                          uint32_t startKey);
// The definition tables' key value of a terminated text: noted for the
// name pooled last, computed otherwise.
uint32_t NameKeyValue(const char *text);

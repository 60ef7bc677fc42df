// String-keyed and integer-keyed bucket hash tables. Entries are allocated
// by the caller (normally from the compile hunk) and inserted at the head of
// their bucket; the table never owns or frees entries or the stored items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct HashEntry {
  void *data;  // the stored item
  union {
    const char *key;  // string-keyed tables: the key text (not copied)
    uint32_t value;   // integer-keyed tables: the key value
  };
  HashEntry *next;  // next entry of the same bucket
  // String-keyed tables: the key function's value of the key (case-folded
  // in a case-insensitive table), so a look-up refuses most entries of
  // other keys without reading their text and a growing table files its
  // entries again without hashing them again.
  uint32_t keyValue;
};

// How the key values of a string-keyed table's entries were computed.
enum HashKeying : uint8_t {
  kKeyingNone,    // no string entry yet
  kKeyingExact,   // all by the case-sensitive function
  kKeyingNoCase,  // all by the case-folding one
  kKeyingMixed,   // both (the case mode changed): values are not relied on
};

struct HashTable {
  uint32_t bucketCount;
  HashEntry **buckets;  // bucketCount chain heads, zero-filled by the creator
  uint32_t bucketLimit;  // a growing table's final bucket count; 0 = fixed
  uint32_t added;        // entries added since the table was made
  bool bucketsOnHeap;    // grown buckets: a heap block of the hunk
  HashKeying keying;     // how the entries' key values were computed
  // A table that reuses its entries (SetReusesEntries) keeps the ones it
  // unlinks here, chained by `next`, for TakeHashEntry to hand out again.
  bool reusesEntries;
  HashEntry *spareEntries;
};

// Sets the two fields of `table`; the storage must be zero-filled.
void HashInit(HashTable *table, uint32_t bucketCount, HashEntry **bucketStorage);
// Makes `table` with `bucketCount` buckets taken from the compile hunk.
void NewHashTable(HashTable *table, uint32_t bucketCount);
// Makes `table` with a few buckets from the compile hunk that grows with its
// entries up to `bucketLimit` buckets, so a small program touches little
// memory. Each key's entries keep their order when the table grows.
void NewGrowingHashTable(HashTable *table, uint32_t bucketLimit);
// Takes one zero-filled entry from the compile hunk.
HashEntry *NewHashEntry();
// Makes `table` keep the entries it unlinks for TakeHashEntry: a table whose
// entries come and go (the locals of one function after another) then holds
// only as many as are in it at once. Every entry added to such a table must
// be one the table may reuse: from NewHashEntry or TakeHashEntry.
void SetReusesEntries(HashTable *table);
// An entry the table unlinked before, or else a fresh one from the hunk.
HashEntry *TakeHashEntry(HashTable *table);

// One step of the key function: the value run on over the byte `c`, taken
// as a signed byte.
inline uint32_t HashKeyStep(uint32_t value, char c) {
  return 9 * value + (value >> 28) +
         static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
}
// The case-sensitive key function before it is reduced to a bucket: of a
// terminated text, and of at most `length` bytes up to a zero byte.
uint32_t HashKeyValue(const char *text);
uint32_t HashKeyValueOfBytes(const char *text, size_t length);
// Notes that `key`, a text that stays unchanged where it is for the rest of
// the compile hunk's life (a pooled name), has key value `value`: a look-up
// of that very pointer right after takes the value instead of hashing the
// text again.
void RememberKeyValue(const char *key, uint32_t value);
// Whether `key` is the text last noted by RememberKeyValue in this hunk;
// sets *value to its key value when it is.
bool RememberedKeyValue(const char *key, uint32_t *value);
// The key value of `length` more bytes of a text after a start whose key
// value is `value` (the key function continued; stops at a zero byte).
uint32_t ContinueKeyValue(uint32_t value, const char *text, size_t length);

// Bucket index of `text`, case-sensitive and ASCII-case-folded.
uint32_t HashKey(const char *text, uint32_t bucketCount);
uint32_t HashKeyNoCase(const char *text, uint32_t bucketCount);

// The case-sensitive key value of `key`: the noted value when `key` is
// the pointer noted last (RememberKeyValue), computed otherwise.
uint32_t HashKeyValueOfKey(const char *key);

// Whether the entry of a string-keyed table may hold a key of value
// `value` computed as `keying` says: false only when the table's values
// were all computed that way and the entry's differs.
inline bool HashEntryMayHoldKey(const HashTable *table, const HashEntry *e,
                                uint32_t value, HashKeying keying) {
  return e->keyValue == value || table->keying != keying;
}

// Exact key equality: the same pointer (pooled names are stored once),
// else first characters compared before the rest.
inline bool HashKeysEqual(const char *a, const char *b) {
  return a == b ||
         (a[0] == b[0] && (a[0] == 0 || std::strcmp(a + 1, b + 1) == 0));
}

// The entries under exactly `key`, whose key value is `value`, newest
// first, for callers that test the items themselves: the first from the
// head of the key's bucket, or the next after `from`; null past the last.
inline HashEntry *HashNextExactEntry(const HashTable *table, HashEntry *from,
                                     const char *key, uint32_t value) {
  for (HashEntry *e = from; e; e = e->next)
    if (HashEntryMayHoldKey(table, e, value, kKeyingExact) &&
        HashKeysEqual(e->key, key))
      return e;
  return nullptr;
}
inline HashEntry *HashFirstExactEntry(const HashTable *table, const char *key,
                                      uint32_t value) {
  uint32_t bucket = table->bucketCount ? value % table->bucketCount : 0;
  return HashNextExactEntry(table, table->buckets[bucket], key, value);
}

// The case-folding key value of `key` (capital ASCII letters folded).
uint32_t HashNoCaseKeyValueOfKey(const char *key);
// Equality ignoring ASCII letter case.
bool HashKeysEqualNoCase(const char *a, const char *b);
// The entries under `key` ignoring case, whose case-folding key value is
// `value`, newest first, as HashNextExactEntry and HashFirstExactEntry
// walk those of a case-sensitive key.
inline HashEntry *HashNextNoCaseEntry(const HashTable *table, HashEntry *from,
                                      const char *key, uint32_t value) {
  for (HashEntry *e = from; e; e = e->next)
    if (HashEntryMayHoldKey(table, e, value, kKeyingNoCase) &&
        HashKeysEqualNoCase(e->key, key))
      return e;
  return nullptr;
}
inline HashEntry *HashFirstNoCaseEntry(const HashTable *table, const char *key,
                                       uint32_t value) {
  uint32_t bucket = table->bucketCount ? value % table->bucketCount : 0;
  return HashNextNoCaseEntry(table, table->buckets[bucket], key, value);
}

// Data of the newest entry stored under `key`, or null.
void *HashGet(const HashTable *table, const char *key);
void *HashGetNoCase(const HashTable *table, const char *key);
// Data of the next older entry under `key` after the one holding
// `previousData`, or null.
void *HashGetNext(const HashTable *table, const char *key,
                  const void *previousData);
void *HashGetNextNoCase(const HashTable *table, const char *key,
                        const void *previousData);
// Fills `entry` and inserts it at the head of the key's bucket; duplicates
// shadow older entries.
void HashAdd(HashTable *table, const char *key, void *data, HashEntry *entry);
void HashAddNoCase(HashTable *table, const char *key, void *data,
                   HashEntry *entry);
// Unlinks the first entry whose key equals `key` exactly.
void HashRemove(HashTable *table, const char *key);
// Unlinks the first entry holding `data` whose key equals `key` ignoring
// case; the bucket is chosen by HashKey or HashKeyNoCase respectively.
void HashRemoveData(HashTable *table, const char *key, const void *data);
void HashRemoveDataNoCase(HashTable *table, const char *key, const void *data);
// Unlinks that very entry (bucket chosen by HashKey).
void HashRemoveEntry(HashTable *table, const char *key, HashEntry *entry);

// Integer-keyed variants: bucket is value mod bucketCount.
void *HashGetInt(const HashTable *table, uint32_t value);
void *HashGetNextInt(const HashTable *table, uint32_t value,
                     const void *previousData);
void HashAddInt(HashTable *table, uint32_t value, void *data, HashEntry *entry);
void HashRemoveInt(HashTable *table, uint32_t value);

// The string operations used for definitions, macros and immediates, chosen
// once per compile: case-sensitive by default, case-insensitive with the
// caseinsens flag. Lookup code tests `g_hashOps.get == HashGet` to learn
// which mode is active.
struct HashOps {
  void *(*get)(const HashTable *table, const char *key);
  void *(*getNext)(const HashTable *table, const char *key,
                   const void *previousData);
  void (*add)(HashTable *table, const char *key, void *data, HashEntry *entry);
  void (*removeData)(HashTable *table, const char *key, const void *data);
};

extern HashOps g_hashOps;

// Installs the case-sensitive or case-insensitive operations (prints nothing;
// the driver announces the case-insensitive mode).
void SelectHashOps(bool caseInsensitive);

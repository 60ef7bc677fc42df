// Bucket hash tables keyed by text or by 32-bit values.
#include "compiler/language/hash.h"

#include <cstring>

#include "compiler/driver/session.h"

static_assert(sizeof(void *) != 8 || sizeof(HashEntry) == 32,
              "hash entries are 32 bytes on 64-bit hosts");

HashOps g_hashOps = {HashGet, HashGetNext, HashAdd, HashRemoveData};

// Folds an ASCII capital letter to lower case; other bytes are unchanged.
static inline unsigned char FoldAscii(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

// Exact equality of two keys.
static inline bool KeysEqual(const char *a, const char *b) {
  return HashKeysEqual(a, b);
}

// Equality ignoring ASCII letter case.
static inline bool KeysEqualNoCase(const char *a, const char *b) {
  const unsigned char *x = reinterpret_cast<const unsigned char *>(a);
  const unsigned char *y = reinterpret_cast<const unsigned char *>(b);
  for (;; ++x, ++y) {
    if (FoldAscii(*x) != FoldAscii(*y)) return false;
    if (*x == 0) return true;
  }
}

// Sets the bucket count and storage of a table.
void HashInit(HashTable *table, uint32_t bucketCount,
              HashEntry **bucketStorage) {
  table->bucketCount = bucketCount;
  table->buckets = bucketStorage;
  table->bucketLimit = 0;
  table->added = 0;
  table->bucketsOnHeap = false;
  table->keying = kKeyingNone;
  table->reusesEntries = false;
  table->spareEntries = nullptr;
}

// Makes a table whose buckets come from the compile hunk.
void NewHashTable(HashTable *table, uint32_t bucketCount) {
  if (bucketCount == 0) bucketCount = 1;
  HashInit(table, bucketCount,
           static_cast<HashEntry **>(
               HunkAlloc(sizeof(HashEntry *) * size_t(bucketCount))));
}

// Makes a table that starts small and grows up to `bucketLimit` buckets.
void NewGrowingHashTable(HashTable *table, uint32_t bucketLimit) {
  enum : uint32_t { kFirstBuckets = 63 };
  if (bucketLimit == 0) bucketLimit = 1;
  NewHashTable(table, bucketLimit < kFirstBuckets ? bucketLimit : kFirstBuckets);
  table->bucketLimit = bucketLimit;
}

// Takes one entry from the compile hunk.
HashEntry *NewHashEntry() {
  return static_cast<HashEntry *>(HunkAlloc(sizeof(HashEntry)));
}

// Lets the table keep the entries it unlinks.
void SetReusesEntries(HashTable *table) { table->reusesEntries = true; }

// A kept entry of the table, or a fresh one.
HashEntry *TakeHashEntry(HashTable *table) {
  HashEntry *entry = table->spareEntries;
  if (!entry) return NewHashEntry();
  table->spareEntries = entry->next;
  return entry;
}

// Unlinks the entry `*link` points to; a table that reuses entries keeps it.
static void UnlinkAt(HashTable *table, HashEntry **link) {
  HashEntry *entry = *link;
  *link = entry->next;
  if (!table->reusesEntries) return;
  entry->next = table->spareEntries;
  table->spareEntries = entry;
}

// The last key value noted, with the pointer and the hunk it belongs to.
struct RememberedKey {
  const char *key;
  uint32_t value;
  uint64_t hunkGeneration;
};
static RememberedKey g_rememberedKey;

// Case-sensitive key function: h = 9h + (h >> 28) + signed byte.
uint32_t HashKeyValue(const char *text) {
  uint32_t h = 0;
  for (const char *p = text; *p; ++p) h = HashKeyStep(h, *p);
  return h;
}

// The same over at most `length` bytes, stopping at a zero byte as the
// terminated form does.
uint32_t HashKeyValueOfBytes(const char *text, size_t length) {
  return ContinueKeyValue(0, text, length);
}

// The key function run on from `value` over at most `length` more bytes.
uint32_t ContinueKeyValue(uint32_t value, const char *text, size_t length) {
  uint32_t h = value;
  for (size_t i = 0; i < length && text[i]; ++i) h = HashKeyStep(h, text[i]);
  return h;
}

// Notes the key value of a pooled name.
void RememberKeyValue(const char *key, uint32_t value) {
  g_rememberedKey = RememberedKey{key, value, g_session.hunkGeneration};
}

// Whether `key` is the last noted text of this hunk, with its value.
bool RememberedKeyValue(const char *key, uint32_t *value) {
  if (key != g_rememberedKey.key ||
      g_rememberedKey.hunkGeneration != g_session.hunkGeneration)
    return false;
  *value = g_rememberedKey.value;
  return true;
}

// Key value of a case-sensitive key; the noted value when it is that key.
static inline uint32_t ExactKeyValue(const char *text) {
  return text == g_rememberedKey.key &&
                 g_rememberedKey.hunkGeneration == g_session.hunkGeneration
             ? g_rememberedKey.value
             : HashKeyValue(text);
}

// The case-sensitive key value, noted or computed.
uint32_t HashKeyValueOfKey(const char *key) { return ExactKeyValue(key); }

// Key value of a key with capital ASCII letters folded to lower case.
static uint32_t NoCaseKeyValue(const char *text) {
  uint32_t h = 0;
  for (const char *p = text; *p; ++p)
    h = HashKeyStep(h, static_cast<char>(FoldAscii(static_cast<unsigned char>(*p))));
  return h;
}

// The case-folding key value of a key.
uint32_t HashNoCaseKeyValueOfKey(const char *key) { return NoCaseKeyValue(key); }

// Equality of two keys ignoring ASCII letter case.
bool HashKeysEqualNoCase(const char *a, const char *b) {
  return KeysEqualNoCase(a, b);
}

// Bucket of a key value in a table of `bucketCount` buckets.
static inline uint32_t BucketOfValue(uint32_t value, uint32_t bucketCount) {
  return bucketCount ? value % bucketCount : 0;
}

// Bucket of a case-sensitive key.
uint32_t HashKey(const char *text, uint32_t bucketCount) {
  return BucketOfValue(ExactKeyValue(text), bucketCount);
}

// As HashKey with capital ASCII letters folded to lower case.
uint32_t HashKeyNoCase(const char *text, uint32_t bucketCount) {
  return BucketOfValue(NoCaseKeyValue(text), bucketCount);
}

// Whether an entry may hold a key of value `value` computed as `keying`.
static inline bool MayHoldKey(const HashTable *table, const HashEntry *e,
                              uint32_t value, HashKeying keying) {
  return HashEntryMayHoldKey(table, e, value, keying);
}

// Newest item stored under exactly `key`.
void *HashGet(const HashTable *table, const char *key) {
  uint32_t value = ExactKeyValue(key);
  for (HashEntry *e = table->buckets[BucketOfValue(value, table->bucketCount)];
       e; e = e->next)
    if (MayHoldKey(table, e, value, kKeyingExact) && KeysEqual(e->key, key))
      return e->data;
  return nullptr;
}

// Newest item stored under `key` ignoring ASCII case.
void *HashGetNoCase(const HashTable *table, const char *key) {
  uint32_t value = NoCaseKeyValue(key);
  for (HashEntry *e = table->buckets[BucketOfValue(value, table->bucketCount)];
       e; e = e->next)
    if (MayHoldKey(table, e, value, kKeyingNoCase) && KeysEqualNoCase(e->key, key))
      return e->data;
  return nullptr;
}

// Next older item under exactly `key` after `previousData`.
void *HashGetNext(const HashTable *table, const char *key,
                  const void *previousData) {
  uint32_t value = ExactKeyValue(key);
  HashEntry *e = table->buckets[BucketOfValue(value, table->bucketCount)];
  while (e && e->data != previousData) e = e->next;
  if (!e) return nullptr;
  for (e = e->next; e; e = e->next)
    if (MayHoldKey(table, e, value, kKeyingExact) && KeysEqual(e->key, key))
      return e->data;
  return nullptr;
}

// Next older item under `key` (no case) after `previousData`.
void *HashGetNextNoCase(const HashTable *table, const char *key,
                        const void *previousData) {
  uint32_t value = NoCaseKeyValue(key);
  HashEntry *e = table->buckets[BucketOfValue(value, table->bucketCount)];
  while (e && e->data != previousData) e = e->next;
  if (!e) return nullptr;
  for (e = e->next; e; e = e->next)
    if (MayHoldKey(table, e, value, kKeyingNoCase) && KeysEqualNoCase(e->key, key))
      return e->data;
  return nullptr;
}

// The bucket of an entry of a table of `bucketCount` buckets, keyed as
// `keying` says; the stored key value serves unless the table's values were
// computed otherwise.
enum class Keying { Exact, NoCase, Integer };
static uint32_t BucketOfEntry(const HashTable *table, const HashEntry *entry,
                              Keying keying, uint32_t bucketCount) {
  if (keying == Keying::Integer) return entry->value % bucketCount;
  if (keying == Keying::NoCase)
    return table->keying == kKeyingNoCase
               ? entry->keyValue % bucketCount
               : HashKeyNoCase(entry->key, bucketCount);
  return table->keying == kKeyingExact ? entry->keyValue % bucketCount
                                       : HashKey(entry->key, bucketCount);
}

// Reverses every chain of the buckets.
static void ReverseChains(HashEntry **buckets, uint32_t count) {
  for (uint32_t b = 0; b < count; ++b) {
    HashEntry *reversed = nullptr;
    for (HashEntry *e = buckets[b], *next; e; e = next) {
      next = e->next;
      e->next = reversed;
      reversed = e;
    }
    buckets[b] = reversed;
  }
}

// Counts an entry about to be added to a growing table and, when the table
// holds more entries than buckets, moves every chain to about twice (at most
// the limit) as many buckets. Entries are taken in bucket and chain order
// and pushed onto their new chains, which are then reversed, so each new
// chain keeps the order its entries had. The new buckets are a heap block of
// the hunk and the replaced ones are freed when they were one too, so the
// table holds one bucket array however often it grew.
static void GrowForEntry(HashTable *table, Keying keying) {
  table->added++;
  if (table->bucketLimit <= table->bucketCount || table->added <= table->bucketCount)
    return;
  // Odd counts: integer keys (bit patterns of floats among them) are taken
  // modulo the count, and a power of two would keep only their low bits.
  uint32_t count = table->bucketCount * 2 + 1;
  if (count > table->bucketLimit || count < table->bucketCount) count = table->bucketLimit;
  HashEntry **buckets = static_cast<HashEntry **>(
      AllocHunkHeapBlock(sizeof(HashEntry *) * size_t(count)));
  // Written once: moving an entry reads its new bucket before writing it,
  // and a fresh page read first maps the zero page only to fault again.
  std::memset(buckets, 0, sizeof(HashEntry *) * size_t(count));
  for (uint32_t b = 0; b < table->bucketCount; ++b) {
    for (HashEntry *e = table->buckets[b], *next; e; e = next) {
      next = e->next;
      uint32_t to = BucketOfEntry(table, e, keying, count);
      e->next = buckets[to];
      buckets[to] = e;
    }
  }
  ReverseChains(buckets, count);
  if (table->bucketsOnHeap) FreeHunkHeapBlock(table->buckets);
  table->bucketCount = count;
  table->buckets = buckets;
  table->bucketsOnHeap = true;
}

// Notes that an entry with a key value computed as `keying` says joins the
// table; a table given both kinds stops relying on the values.
static void NoteKeying(HashTable *table, HashKeying keying) {
  if (table->keying == kKeyingNone) table->keying = keying;
  else if (table->keying != keying) table->keying = kKeyingMixed;
}

// Links a filled entry with key value `value` at the head of its bucket.
static void LinkEntry(HashTable *table, uint32_t value, const char *key,
                      void *data, HashEntry *entry) {
  uint32_t bucket = BucketOfValue(value, table->bucketCount);
  entry->data = data;
  entry->key = key;
  entry->keyValue = value;
  entry->next = table->buckets[bucket];
  table->buckets[bucket] = entry;
}

// Inserts an item at the head of its case-sensitive bucket.
void HashAdd(HashTable *table, const char *key, void *data, HashEntry *entry) {
  GrowForEntry(table, Keying::Exact);
  NoteKeying(table, kKeyingExact);
  LinkEntry(table, ExactKeyValue(key), key, data, entry);
}

// Inserts an item at the head of its case-folded bucket.
void HashAddNoCase(HashTable *table, const char *key, void *data,
                   HashEntry *entry) {
  GrowForEntry(table, Keying::NoCase);
  NoteKeying(table, kKeyingNoCase);
  LinkEntry(table, NoCaseKeyValue(key), key, data, entry);
}

// Unlinks the newest entry whose key equals `key` exactly.
void HashRemove(HashTable *table, const char *key) {
  for (HashEntry **link = &table->buckets[HashKey(key, table->bucketCount)];
       *link; link = &(*link)->next) {
    if (KeysEqual((*link)->key, key)) {
      UnlinkAt(table, link);
      return;
    }
  }
}

// Unlinks the first entry of `bucket` holding `data` under `key` (no case).
static void UnlinkData(HashTable *table, uint32_t bucket, const char *key,
                       const void *data) {
  for (HashEntry **link = &table->buckets[bucket]; *link;
       link = &(*link)->next) {
    if ((*link)->data == data &&
        ((*link)->key == key || KeysEqualNoCase((*link)->key, key))) {
      UnlinkAt(table, link);
      return;
    }
  }
}

// Unlinks the entry holding `data` (case-sensitive bucket).
void HashRemoveData(HashTable *table, const char *key, const void *data) {
  UnlinkData(table, HashKey(key, table->bucketCount), key, data);
}

// Unlinks the entry holding `data` (case-folded bucket).
void HashRemoveDataNoCase(HashTable *table, const char *key, const void *data) {
  UnlinkData(table, HashKeyNoCase(key, table->bucketCount), key, data);
}

// Unlinks that very entry.
void HashRemoveEntry(HashTable *table, const char *key, HashEntry *entry) {
  for (HashEntry **link = &table->buckets[HashKey(key, table->bucketCount)];
       *link; link = &(*link)->next) {
    if (*link == entry && KeysEqualNoCase(entry->key, key)) {
      UnlinkAt(table, link);
      return;
    }
  }
}

// Bucket of an integer key.
static inline uint32_t IntBucket(const HashTable *table, uint32_t value) {
  return table->bucketCount ? value % table->bucketCount : 0;
}

// Newest item stored under the integer `value`.
void *HashGetInt(const HashTable *table, uint32_t value) {
  for (HashEntry *e = table->buckets[IntBucket(table, value)]; e; e = e->next)
    if (e->value == value) return e->data;
  return nullptr;
}

// Next older item under `value` after `previousData`.
void *HashGetNextInt(const HashTable *table, uint32_t value,
                     const void *previousData) {
  HashEntry *e = table->buckets[IntBucket(table, value)];
  while (e && e->data != previousData) e = e->next;
  if (!e) return nullptr;
  for (e = e->next; e; e = e->next)
    if (e->value == value) return e->data;
  return nullptr;
}

// Inserts an item under an integer key.
void HashAddInt(HashTable *table, uint32_t value, void *data,
                HashEntry *entry) {
  GrowForEntry(table, Keying::Integer);
  uint32_t bucket = IntBucket(table, value);
  entry->data = data;
  entry->key = nullptr;  // clear the upper half of the key field
  entry->value = value;
  entry->keyValue = value;
  entry->next = table->buckets[bucket];
  table->buckets[bucket] = entry;
}

// Unlinks the newest entry under `value`.
void HashRemoveInt(HashTable *table, uint32_t value) {
  for (HashEntry **link = &table->buckets[IntBucket(table, value)]; *link;
       link = &(*link)->next) {
    if ((*link)->value == value) {
      UnlinkAt(table, link);
      return;
    }
  }
}

// Installs the case-sensitive or case-insensitive operation set.
void SelectHashOps(bool caseInsensitive) {
  if (caseInsensitive)
    g_hashOps = {HashGetNoCase, HashGetNextNoCase, HashAddNoCase,
                 HashRemoveDataNoCase};
  else
    g_hashOps = {HashGet, HashGetNext, HashAdd, HashRemoveData};
}

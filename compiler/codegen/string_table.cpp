// String interning with tail sharing. A text equal to an existing string
// or to the tail of one takes the offset of that tail in the newest such
// string. Every string is indexed under its last 1, 2, 4, 8 and 16 bytes
// (as far as it is long): a text of n bytes can only be a tail of a string
// indexed under its own last k bytes, k the largest of those lengths not
// above n, so its look-up walks one chain, newest string first, and
// compares tails. A key's hash is made from its bytes read as one or two
// words, so indexing a string costs five such hashes and five entries at
// most, whatever its length, and a look-up one. The bucket array starts
// small and doubles as entries are added; entries keep their hash, so
// growing does not read the table again. Both arrays are heap blocks of
// the hunk.
#include "compiler/codegen/string_table.h"

#include <cstring>

#include "compiler/codegen/program.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/populator.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"

namespace {

// One string indexed under one tail length.
struct TailEntry {
  uint32_t end;   // offset of the string's terminating zero
  uint32_t hash;  // hash of its last `k` bytes and of k
  uint32_t next;  // entry index + 1 of the next older entry of the bucket
};

struct StringIndex {
  const char *table;      // the string table indexed
  int32_t indexedEnd;     // bytes of the table indexed so far
  uint32_t bucketMask;    // bucket count - 1 (a power of two)
  uint32_t *buckets;      // entry index + 1 of the newest entry, 0 = empty
  TailEntry *entries;     // in the order the strings were indexed
  uint32_t entryCount;
  uint32_t entryCapacity;
};

StringIndex g_index;

// A lasting text interned before, remembered by its address: its length,
// its key's hash, its offset, which was the newest string ending with it
// when the index held `entriesThen` entries, and the index it belongs to.
struct RememberedText {
  const char *text;
  uint32_t length;
  uint32_t hash;
  uint32_t entriesThen;
  int32_t offset;
  uint32_t generation;
};

// Direct-mapped by address; 8 KiB, so a small program touches two pages.
constexpr uint32_t kRememberedBits = 8;
constexpr uint32_t kRememberedTexts = 1u << kRememberedBits;
RememberedText g_remembered[kRememberedTexts];
// Counts the indexes made: a remembered text of an older index is stale.
uint32_t g_indexGeneration;

constexpr uint32_t kFirstBuckets = 256;
constexpr uint32_t kLongestKey = 16;

// The `n` bytes at `p` (1, 2, 4 or 8) as one word, in the host's order:
// the hash is the index's own, so the order does not matter.
inline uint64_t KeyWord(const char *p, uint32_t n) {
  switch (n) {
    case 1: return static_cast<unsigned char>(*p);
    case 2: { uint16_t v; memcpy(&v, p, 2); return v; }
    case 4: { uint32_t v; memcpy(&v, p, 4); return v; }
    default: { uint64_t v; memcpy(&v, p, 8); return v; }
  }
}

// The entry hash of the `k` bytes ending at `end` (k a key length): the
// high half of their words multiplied out, with k mixed in.
inline uint32_t KeyHash(const char *end, uint32_t k) {
  uint64_t low = KeyWord(end - (k < 8 ? k : 8), k < 8 ? k : 8);
  uint64_t high = k == kLongestKey ? KeyWord(end - kLongestKey, 8) : 0;
  uint64_t mixed = (low + k) * 0x9E3779B97F4A7C15ull ^ high * 0xC2B2AE3D27D4EB4Full;
  return uint32_t(mixed >> 32);
}

// The longest key length not above `length` (at least 1).
inline uint32_t KeyLengthFor(size_t length) {
  if (length >= kLongestKey) return kLongestKey;
  return 1u << (31 - __builtin_clz(uint32_t(length)));
}

// The bucket of an entry hash.
inline uint32_t BucketOf(uint32_t hash) {
  return (hash >> 7) & g_index.bucketMask;
}

// Allocates the index arrays for the current table. A string of n bytes
// takes at most 1 + log2(n) entries (five at most) and n + 1 bytes of the
// table: one entry for every two bytes the table may hold is room enough
// unless most strings are shorter than three bytes, when the array doubles.
// It is a heap block whose pages are touched only as it fills.
void InitIndex() {
  ++g_indexGeneration;
  int64_t capacity = int64_t(g_session.limits.maxStrings) / 2 + 16;
  g_index.table = g_program.strings;
  g_index.indexedEnd = 2;
  g_index.bucketMask = kFirstBuckets - 1;
  g_index.buckets = static_cast<uint32_t *>(
      AllocHunkHeapBlock(sizeof(uint32_t) * kFirstBuckets));
  g_index.entries = static_cast<TailEntry *>(
      AllocHunkHeapBlock(sizeof(TailEntry) * size_t(capacity)));
  ServeRegion(kRegionStringIndex, g_index.entries, sizeof(TailEntry) * size_t(capacity));
  g_index.entryCount = 0;
  g_index.entryCapacity = uint32_t(capacity);
}

// Moves the index to twice as many buckets, linking the entries again in
// the order they were made, so every chain keeps its order (newest first).
void GrowBuckets() {
  uint32_t count = (g_index.bucketMask + 1) * 2;
  FreeHunkHeapBlock(g_index.buckets);
  g_index.buckets =
      static_cast<uint32_t *>(AllocHunkHeapBlock(sizeof(uint32_t) * count));
  g_index.bucketMask = count - 1;
  for (uint32_t i = 0; i < g_index.entryCount; ++i) {
    uint32_t bucket = BucketOf(g_index.entries[i].hash);
    g_index.entries[i].next = g_index.buckets[bucket];
    g_index.buckets[bucket] = i + 1;
  }
}

// Makes room for `more` entries, doubling the entry array should the table
// have outgrown the limit it was sized for.
void ReserveEntries(uint32_t more) {
  if (g_index.entryCount + more <= g_index.entryCapacity) {
    NoteRegionUse(kRegionStringIndex, sizeof(TailEntry) * (g_index.entryCount + more));
    return;
  }
  uint32_t capacity = g_index.entryCapacity * 2 + more;
  TailEntry *entries = static_cast<TailEntry *>(
      AllocHunkHeapBlock(sizeof(TailEntry) * capacity));
  memcpy(entries, g_index.entries, sizeof(TailEntry) * g_index.entryCount);
  ServeRegion(kRegionStringIndex, entries, sizeof(TailEntry) * capacity);
  FreeHunkHeapBlock(g_index.entries);
  g_index.entries = entries;
  g_index.entryCapacity = capacity;
}

// Adds the entry of the string ending at `end` under the key whose hash
// is `hash`.
inline void AddEntry(uint32_t end, uint32_t hash) {
  uint32_t bucket = BucketOf(hash);
  uint32_t index = g_index.entryCount++;
  g_index.entries[index] = TailEntry{end, hash, g_index.buckets[bucket]};
  g_index.buckets[bucket] = index + 1;
}

// Indexes the string of `length` bytes at `position` under each key length
// up to its length.
void IndexString(int32_t position, int32_t length) {
  if (length <= 0) return;
  ReserveEntries(5);
  uint32_t end = uint32_t(position + length);
  const char *last = g_index.table + end;
  AddEntry(end, KeyHash(last, 1));
  if (length >= 2) AddEntry(end, KeyHash(last, 2));
  if (length >= 4) AddEntry(end, KeyHash(last, 4));
  if (length >= 8) AddEntry(end, KeyHash(last, 8));
  if (length >= 16) AddEntry(end, KeyHash(last, 16));
  while (g_index.entryCount > 2 * (g_index.bucketMask + 1) &&
         g_index.bucketMask < (1u << 24))
    GrowBuckets();
}

// Makes sure the index covers the whole current table, indexing it afresh
// or the strings appended since.
[[gnu::noinline]] void IndexRestOfTable() {
  if (g_index.table != g_program.strings || !g_index.buckets ||
      g_program.stringsSize < g_index.indexedEnd)
    InitIndex();
  int32_t end = g_program.stringsSize;
  int32_t start = g_index.indexedEnd;
  for (int32_t at = start; at < end; ++at) {
    if (g_index.table[at]) continue;
    IndexString(start, at - start);
    start = at + 1;
    g_index.indexedEnd = start;  // an unterminated tail waits for its end
  }
}

// Makes sure the index covers the whole current table; nothing to do, the
// usual case, is found without a call.
inline void CatchUpIndex() {
  if (g_index.table == g_program.strings && g_index.buckets &&
      g_program.stringsSize == g_index.indexedEnd) [[likely]]
    return;
  IndexRestOfTable();
}

// The hash a text of `length` bytes is looked up under.
inline uint32_t TextHash(const char *text, size_t length) {
  return KeyHash(text + length, KeyLengthFor(length));
}

// The position of the tail equal to `text` (`length` bytes, no zero among
// them, `hash` its TextHash) in the newest string that ends with it among
// the entries from `oldest` on, or -1. A window reaching before a string's
// start holds the zero ending the string before it, so it never equals the
// text.
int32_t FindString(const char *text, size_t length, uint32_t hash, uint32_t oldest = 0) {
  for (uint32_t entry = g_index.buckets[BucketOf(hash)]; entry > oldest;
       entry = g_index.entries[entry - 1].next) {
    const TailEntry &e = g_index.entries[entry - 1];
    if (e.hash != hash || e.end < length) continue;
    const char *tail = g_index.table + (e.end - length);
    if (tail[0] == text[0] && memcmp(tail, text, length) == 0)
      return int32_t(e.end - length);
  }
  return -1;
}

// Whether interning `text` shares an existing string or tail.
inline bool SharesText(const char *text) {
  return OptimisationOn(OptNoduplicatestrings) ||
         (text[0] == 'I' && strcmp(text, "IMMEDIATE") == 0);
}

// Appends `text` (`length` bytes) to the table, indexed; fatal when the
// table would outgrow MAX_STRINGS. Returns its offset.
int32_t AppendText(const char *text, size_t length) {
  int64_t size = g_program.stringsSize;
  int64_t limit = g_session.limits.maxStrings;
  if (size + int64_t(length) + 1 > limit) {
    int64_t wanted = size + int64_t(length) + 1;
    FatalError(kWarnGeneral,
               "Too many strings - %i\nAdd \"MAX_STRINGS\" \"%i\" to qcc.cfg",
               int(wanted), int((wanted + 32768) & ~int64_t(32767)));
  }
  int32_t position = int32_t(size);
  memcpy(g_program.strings + position, text, length + 1);
  g_program.stringsSize = position + int32_t(length) + 1;
  NoteRegionUse(kRegionStrings, size_t(g_program.stringsSize));
  IndexString(position, int32_t(length));
  g_index.indexedEnd = g_program.stringsSize;
  return position;
}

// The offset of a shared text (`length` bytes, `hash` its TextHash): an
// existing string or tail, counting the bytes saved, or the text appended.
int32_t EnterSharedText(const char *text, size_t length, uint32_t hash) {
  int32_t found = FindString(text, length, hash);
  if (found >= 0) {
    g_session.optres.noduplicatestrings += int(length + 1);
    return found;
  }
  return AppendText(text, length);
}

// The slot a text's address is remembered in.
inline RememberedText &RememberedSlot(const char *text) {
  uint64_t address = uint64_t(reinterpret_cast<uintptr_t>(text));
  return g_remembered[(address * 0x9E3779B97F4A7C15ull) >> (64 - kRememberedBits)];
}

// Fatal when there is no string table to intern into.
inline void CheckStringTable() {
  if (!g_program.strings) FatalError(kWarnGeneral, "No string table");
}

}  // namespace

// Forgets the index.
void ResetStringTable() { g_index = StringIndex{}; }

// Gives the index's arrays back to the heap; a later interning indexes the
// table afresh.
void ReleaseStringIndex() {
  ServeRegion(kRegionStringIndex, nullptr, 0);
  FreeHunkHeapBlock(g_index.buckets);
  FreeHunkHeapBlock(g_index.entries);
  g_index = StringIndex{};
}

// Enters a string into the table.
int32_t InternString(const char *text) {
  if (!text || !*text) return FlagOn(FlagNullemptystr) ? 0 : 1;
  CheckStringTable();
  CatchUpIndex();
  size_t length = strlen(text);
  if (SharesText(text)) return EnterSharedText(text, length, TextHash(text, length));
  return AppendText(text, length);
}

// Enters a lasting text, remembering its offset by its address. A text
// remembered from this index is the newest string ending with it unless a
// string indexed since ends with it too; only those entries are read.
int32_t InternLastingString(const char *text) {
  if (!text || !*text) return FlagOn(FlagNullemptystr) ? 0 : 1;
  CheckStringTable();
  CatchUpIndex();
  if (!SharesText(text)) return AppendText(text, strlen(text));
  RememberedText &r = RememberedSlot(text);
  if (r.text == text && r.generation == g_indexGeneration) {
    // Nothing newer in the text's bucket, the usual case, needs no walk.
    if (g_index.buckets[BucketOf(r.hash)] > r.entriesThen) {
      int32_t newer = FindString(text, r.length, r.hash, r.entriesThen);
      if (newer >= 0) r.offset = newer;
    }
    r.entriesThen = g_index.entryCount;
    g_session.optres.noduplicatestrings += int(r.length + 1);
    return r.offset;
  }
  size_t length = strlen(text);
  uint32_t hash = TextHash(text, length);
  int32_t offset = EnterSharedText(text, length, hash);
  r = RememberedText{text, uint32_t(length), hash, g_index.entryCount, offset,
                     g_indexGeneration};
  return offset;
}

// The text at an offset of the table.
const char *StringAt(int32_t offset) {
  if (!g_program.strings || offset < 0 || offset >= g_program.stringsSize)
    return "";
  return g_program.strings + offset;
}

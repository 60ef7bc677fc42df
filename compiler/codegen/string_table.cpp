// String interning with tail sharing. Every suffix of every string in the
// table is indexed by a hash that can be extended one character to the left,
// so indexing a string of n bytes costs n steps and a lookup costs one hash
// and the comparisons of its bucket chain. The bucket array starts small and
// doubles as the table fills, so a small program touches little of it; it
// is a heap block of the hunk, so the outgrown arrays are reused.
#include "compiler/codegen/string_table.h"

#include <cstring>

#include "compiler/codegen/program.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"

namespace {

struct StringIndex {
  const char *table;      // the string table indexed
  int32_t capacity;       // positions the arrays can hold
  int32_t indexedEnd;     // bytes of the table indexed so far
  uint32_t indexed;       // positions linked into the chains
  uint32_t bucketMask;    // bucket count - 1 (a power of two)
  uint32_t bucketLimit;   // the bucket count the index grows up to
  uint32_t *buckets;      // position + 1 of the newest suffix, 0 = empty
  uint32_t *next;         // per position: position + 1 of the next suffix
};

StringIndex g_index;

constexpr uint32_t kHashMultiplier = 0x01000193u;
constexpr uint32_t kFirstBuckets = 1024;

// Hash of `c` followed by a suffix whose hash is `tail`.
inline uint32_t PrependHash(uint32_t tail, unsigned char c) {
  return tail * kHashMultiplier + c + 1;
}

// The bucket of a hash.
inline uint32_t BucketOf(uint32_t hash) {
  return ((hash * 0x9E3779B1u) >> 7) & g_index.bucketMask;
}

// Allocates the index arrays for the current table.
void InitIndex() {
  int32_t capacity = g_session.limits.maxStrings;
  if (capacity < 16) capacity = 16;
  uint32_t limit = 1024;
  while (limit < uint32_t(capacity) / 4 && limit < (1u << 22)) limit <<= 1;
  g_index.table = g_program.strings;
  g_index.capacity = capacity;
  g_index.indexedEnd = 2;
  g_index.indexed = 0;
  g_index.bucketLimit = limit;
  g_index.bucketMask = kFirstBuckets - 1;
  g_index.buckets = static_cast<uint32_t *>(
      AllocHunkHeapBlock(sizeof(uint32_t) * kFirstBuckets));
  // A heap block, so the index can be given back once interning is over;
  // its pages are touched only as far as the table is filled.
  g_index.next = static_cast<uint32_t *>(
      AllocHunkHeapBlock(sizeof(uint32_t) * size_t(capacity)));
}

// Links every suffix of the string of `length` bytes at `position` at the
// head of its bucket, from the last byte to the first.
void LinkSuffixes(int32_t position, int32_t length) {
  uint32_t hash = 0;
  for (int32_t i = length - 1; i >= 0; --i) {
    int32_t at = position + i;
    hash = PrependHash(hash, static_cast<unsigned char>(g_index.table[at]));
    if (at >= g_index.capacity) continue;
    uint32_t bucket = BucketOf(hash);
    g_index.next[at] = g_index.buckets[bucket];
    g_index.buckets[bucket] = uint32_t(at) + 1;
  }
}

// Moves the index to twice as many buckets (at most the limit), linking
// the indexed positions again in the order they were first linked (string
// by string, each from its last byte to its first), so every chain holds
// its positions in the same order as if the index had had that many
// buckets from the start. The outgrown array is given back to the heap.
void GrowBuckets() {
  uint32_t count = (g_index.bucketMask + 1) * 2;
  FreeHunkHeapBlock(g_index.buckets);
  g_index.buckets =
      static_cast<uint32_t *>(AllocHunkHeapBlock(sizeof(uint32_t) * count));
  // Every page of the array is about to be used, each slot read before it
  // is written: clearing it by writing makes each fresh page fault once
  // instead of twice (the shared zero page, then a copy of its own).
  memset(g_index.buckets, 0, sizeof(uint32_t) * count);
  g_index.bucketMask = count - 1;
  int32_t start = 2;
  for (int32_t end = 2; end < g_index.indexedEnd; ++end) {
    if (g_index.table[end]) continue;
    LinkSuffixes(start, end - start);
    start = end + 1;
  }
}

// Indexes every suffix of the string of `length` bytes at `position`.
void IndexString(int32_t position, int32_t length) {
  g_index.indexed += uint32_t(length);
  while (g_index.indexed > 2 * (g_index.bucketMask + 1) &&
         g_index.bucketMask + 1 < g_index.bucketLimit)
    GrowBuckets();
  LinkSuffixes(position, length);
}

// Makes sure the index covers the whole current table.
void CatchUpIndex() {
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

// The position of an existing string or tail equal to `text`, or -1.
int32_t FindString(const char *text, size_t length) {
  uint32_t hash = 0;
  for (size_t i = length; i > 0; --i)
    hash = PrependHash(hash, static_cast<unsigned char>(text[i - 1]));
  for (uint32_t entry = g_index.buckets[BucketOf(hash)]; entry;
       entry = g_index.next[entry - 1]) {
    uint32_t at = entry - 1;
    if (g_index.table[at] == text[0] && strcmp(g_index.table + at, text) == 0)
      return int32_t(at);
  }
  return -1;
}

}  // namespace

// Forgets the index.
void ResetStringTable() { g_index = StringIndex{}; }

// Gives the index's arrays back to the heap; a later interning indexes the
// table afresh.
void ReleaseStringIndex() {
  FreeHunkHeapBlock(g_index.buckets);
  FreeHunkHeapBlock(g_index.next);
  g_index = StringIndex{};
}

// Enters a string into the table.
int32_t InternString(const char *text) {
  if (!text || !*text) return FlagOn(FlagNullemptystr) ? 0 : 1;
  if (!g_program.strings) FatalError(kWarnGeneral, "No string table");
  CatchUpIndex();
  size_t length = strlen(text);
  bool share = OptimisationOn(OptNoduplicatestrings) ||
               (text[0] == 'I' && strcmp(text, "IMMEDIATE") == 0);
  if (share) {
    int32_t found = FindString(text, length);
    if (found >= 0) {
      g_session.optres.noduplicatestrings += int(length + 1);
      return found;
    }
  }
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
  IndexString(position, int32_t(length));
  g_index.indexedEnd = g_program.stringsSize;
  return position;
}

// The text at an offset of the table.
const char *StringAt(int32_t offset) {
  if (!g_program.strings || offset < 0 || offset >= g_program.stringsSize)
    return "";
  return g_program.strings + offset;
}

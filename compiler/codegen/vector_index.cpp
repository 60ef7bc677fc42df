// The vector constant index. Definitions are taken up in list order the
// next time a search runs; each gets its list position, so the first
// serving definition is found whichever group holds it.
//
// A global changes state only when it is declared again (or by the
// declaration that made it), and every declaration tells the index so
// (NoteVectorDefinitionTouched). So once a function body is being compiled,
// the globals not touched lately go quiet: those that serve are filed by
// value like the settled constants (the filed entry is checked again at
// every search, so a later change only makes it stale), and a quiet global
// is watched again when a declaration touches it. A global stays watched
// up to the second function start after it was touched, so a declaration
// still in progress at one function start is not quieted half made.
#include "compiler/codegen/vector_index.h"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/program.h"
#include "compiler/codegen/values.h"
#include "compiler/driver/session.h"
#include "compiler/language/types.h"

namespace {

// A definition with its position in the definition list.
struct Placed {
  QccDef *def;
  uint64_t position;
};

// A vector global taken up: its list position, the settle count when it
// was last taken up or touched, and whether it is quiet.
struct GlobalState {
  uint32_t position;
  uint32_t stamp;
  bool quiet;
};

// One settled constant in its bit-pattern bucket: 16 bytes, a big program
// has one for every vector immediate. Its links are compile-hunk
// references, and its list position fits 32 bits (a hunk of at most
// 512 MiB holds fewer than 2^32 definitions).
struct HashedVector {
  uint32_t defRef;
  uint32_t position;
  uint32_t nextRef;  // next constant of the bucket
  unsigned hash;     // the hash of the value it was filed under
};

// The next constant of a bucket, or null.
HashedVector *NextHashed(const HashedVector *e) {
  return static_cast<HashedVector *>(HunkRecord(e->nextRef));
}

// The index of the run: settled constants by bit pattern, and the
// definitions whose state may still change, in list order.
struct VectorIndexState {
  unsigned bucketCount;
  unsigned bucketLimit;       // the bucket count the index grows up to
  unsigned settled;           // constants filed in the buckets
  uint32_t *buckets;          // settled constants by bit pattern, as hunk
                              // references; a heap block of the hunk
  std::vector<Placed> globals;  // watched vector globals, checked at every
                                // search, in list order
  std::vector<Placed> locals;   // vector locals of functions not finished
  // Every vector global taken up, watched or quiet.
  std::unordered_map<const QccDef *, GlobalState> globalStates;
  uint32_t settles;             // function starts that quieted globals
  QccDef *cursor;             // last definition taken up
  uint64_t count;             // definitions taken up
  QccDef *immediate;          // the immediate being recorded, if any
  const QccFunction *function;  // current function at the last settling
};

VectorIndexState g_vectorIndex;

// The three words of a definition inside its root's block, or null.
const uint32_t *DefWords(const QccDef *def) {
  const QccDef *root = DefRoot(def) ? DefRoot(def) : def;
  if (!DefValue(def)) return nullptr;
  int64_t start = int64_t(def->offset) - int64_t(root->offset);
  if (start < 0 || start + 3 > int64_t(root->storageSize)) return nullptr;
  return DefValue(def) + start;
}

// True when `def` serves as the immediate (x, y, z) now.
bool Serves(const QccDef *def, const float xyz[3]) {
  if (!def->initialised || !def->constant) return false;
  g_immediates.vectorConstantsSeen++;
  if (def->type != type_vector) return false;
  const uint32_t *words = DefWords(def);
  if (!words) return false;
  // Bit patterns, not values: -0 and 0 are different constants, and a NaN
  // serves only for the same NaN.
  return std::memcmp(words, xyz, 3 * sizeof(uint32_t)) == 0;
}

// Hash of a value by its bit pattern.
unsigned HashOf(const float v[3]) {
  uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < 3; ++i) {
    uint32_t bits;
    std::memcpy(&bits, &v[i], sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
  }
  return unsigned(h >> 29);
}

// Takes buckets: a few at first, then twice as many (up to the limit)
// whenever the index holds more constants than buckets, so a small program
// touches little memory; the replaced buckets are given back. A search
// takes the first serving definition by list position, so the order within
// a bucket does not matter.
void GrowBuckets() {
  VectorIndexState &x = g_vectorIndex;
  unsigned count = x.buckets ? x.bucketCount * 2 : 64;
  if (count > x.bucketLimit || count < x.bucketCount) count = x.bucketLimit;
  uint32_t *buckets =
      static_cast<uint32_t *>(AllocHunkHeapBlock(sizeof(uint32_t) * size_t(count)));
  // Written once: filing reads a bucket before it writes it, and a fresh
  // page read first maps the zero page only to fault again at the write.
  std::memset(buckets, 0, sizeof(uint32_t) * size_t(count));
  for (unsigned b = 0; x.buckets && b < x.bucketCount; ++b) {
    for (HashedVector *e = static_cast<HashedVector *>(HunkRecord(x.buckets[b])), *next; e;
         e = next) {
      next = NextHashed(e);
      e->nextRef = buckets[e->hash % count];
      buckets[e->hash % count] = HunkRef(e);
    }
  }
  if (x.buckets) FreeHunkHeapBlock(x.buckets);
  x.buckets = buckets;
  x.bucketCount = count;
}

// Files a settled definition under its current value; one that can no
// longer serve is dropped.
void Settle(const Placed &p) {
  const QccDef *def = p.def;
  if (!def->initialised || !def->constant || def->type != type_vector) return;
  const uint32_t *words = DefWords(def);
  if (!words) return;
  float v[3];
  std::memcpy(v, words, sizeof v);
  if (++g_vectorIndex.settled > g_vectorIndex.bucketCount &&
      g_vectorIndex.bucketCount < g_vectorIndex.bucketLimit)
    GrowBuckets();
  HashedVector *entry =
      static_cast<HashedVector *>(HunkAlloc(sizeof(HashedVector)));
  entry->defRef = HunkRef(def);
  entry->position = uint32_t(p.position);
  entry->hash = HashOf(v);
  uint32_t *head = &g_vectorIndex.buckets[entry->hash % g_vectorIndex.bucketCount];
  entry->nextRef = *head;
  *head = HunkRef(entry);
}

// Takes up the definitions appended since the last search.
void CatchUp() {
  VectorIndexState &x = g_vectorIndex;
  QccDef *d = x.cursor ? DefNext(x.cursor) : g_program.defHead;
  for (; d; d = DefNext(d)) {
    x.cursor = d;
    Placed p{d, ++x.count};
    g_immediates.vectorDefsScanned++;
    if (d->type != type_vector) continue;
    if (d == x.immediate) Settle(p);
    else if (DefScope(d)) x.locals.push_back(p);
    else {
      x.globals.push_back(p);
      x.globalStates[d] = GlobalState{uint32_t(p.position), x.settles, false};
    }
  }
  x.immediate = nullptr;
}

// True when `scope` is the current function or encloses it.
bool StillOpen(const QccFunction *scope) {
  for (const QccFunction *f = g_defs.currentFunction; f; f = f->enclosing)
    if (f == scope) return true;
  return false;
}

// Quiets the watched globals not touched since the last function start,
// filing those that serve now.
void QuietGlobals() {
  VectorIndexState &x = g_vectorIndex;
  size_t kept = 0;
  for (const Placed &p : x.globals) {
    GlobalState &state = x.globalStates[p.def];
    if (state.stamp == x.settles) {
      x.globals[kept++] = p;
      continue;
    }
    Settle(p);
    state.quiet = true;
  }
  x.globals.resize(kept);
  x.settles++;
}

// Settles the locals of functions that are no longer being compiled, and
// at the start of a function quiets the globals.
void SettleFinishedLocals() {
  VectorIndexState &x = g_vectorIndex;
  if (x.function == g_defs.currentFunction) return;
  x.function = g_defs.currentFunction;
  size_t kept = 0;
  for (const Placed &p : x.locals) {
    if (StillOpen(DefScope(p.def))) x.locals[kept++] = p;
    else Settle(p);
  }
  x.locals.resize(kept);
  if (x.function) QuietGlobals();
}

// Watches a quiet global again, keeping the list order.
void WatchGlobal(QccDef *def, uint32_t position) {
  VectorIndexState &x = g_vectorIndex;
  Placed p{def, position};
  auto at = std::lower_bound(
      x.globals.begin(), x.globals.end(), p,
      [](const Placed &a, const Placed &b) { return a.position < b.position; });
  x.globals.insert(at, p);
}

// Marks a vector global touched: a quiet one is watched again, a watched
// one stays watched longer. Definitions not taken up yet need nothing.
void TouchGlobal(QccDef *def) {
  VectorIndexState &x = g_vectorIndex;
  auto found = x.globalStates.find(def);
  if (found == x.globalStates.end()) return;
  GlobalState &state = found->second;
  state.stamp = x.settles;
  if (!state.quiet) return;
  state.quiet = false;
  WatchGlobal(def, state.position);
}

// Keeps `candidate` when it serves and comes before *best.
void Consider(const Placed &candidate, const float xyz[3], Placed *best) {
  if (best->def && candidate.position >= best->position) return;
  g_immediates.vectorsCompared++;
  if (Serves(candidate.def, xyz)) *best = candidate;
}

// The first serving definition of a list kept in list order.
void ConsiderInOrder(const std::vector<Placed> &list, const float xyz[3],
                     Placed *best) {
  for (const Placed &p : list) {
    if (best->def && p.position >= best->position) return;
    g_immediates.vectorsCompared++;
    if (Serves(p.def, xyz)) {
      *best = p;
      return;
    }
  }
}

// The plain scan of the whole list, before the index is set up.
QccDef *ScanAll(const float xyz[3]) {
  for (QccDef *def = g_program.defHead; def; def = DefNext(def)) {
    g_immediates.vectorDefsScanned++;
    if (Serves(def, xyz)) return def;
  }
  return nullptr;
}

}  // namespace

// Empties the index and takes its first buckets.
void InitVectorIndex(unsigned bucketCount) {
  VectorIndexState &x = g_vectorIndex;
  x.bucketLimit = bucketCount ? bucketCount : 1;
  x.bucketCount = 0;
  x.buckets = nullptr;
  x.settled = 0;
  GrowBuckets();
  x.globals.clear();
  x.locals.clear();
  x.globalStates.clear();
  x.settles = 0;
  x.cursor = nullptr;
  x.count = 0;
  x.immediate = nullptr;
  x.function = nullptr;
}

// Gives back the buckets and the lists of the index.
void ReleaseVectorIndex() {
  VectorIndexState &x = g_vectorIndex;
  FreeHunkHeapBlock(x.buckets);
  x.buckets = nullptr;
  x.bucketCount = 0;
  x.settled = 0;
  std::vector<Placed>().swap(x.globals);
  std::vector<Placed>().swap(x.locals);
  std::unordered_map<const QccDef *, GlobalState>().swap(x.globalStates);
  x.settles = 0;
  x.cursor = nullptr;
  x.count = 0;
  x.immediate = nullptr;
  x.function = nullptr;
}

// The first definition of the list that serves as (x, y, z).
QccDef *FindVectorConstant(const float xyz[3]) {
  if (!g_vectorIndex.buckets) return ScanAll(xyz);
  CatchUp();
  SettleFinishedLocals();
  Placed best{nullptr, 0};
  // An entry filed under another hash held another value then, and a
  // filed definition keeps its value while it is filed (a global that may
  // change is watched), so its definition is not read.
  unsigned hash = HashOf(xyz);
  for (HashedVector *e = static_cast<HashedVector *>(
           HunkRecord(g_vectorIndex.buckets[hash % g_vectorIndex.bucketCount]));
       e; e = NextHashed(e))
    if (e->hash == hash)
      Consider(Placed{static_cast<QccDef *>(HunkRecord(e->defRef)), e->position}, xyz,
               &best);
  ConsiderInOrder(g_vectorIndex.globals, xyz, &best);
  ConsiderInOrder(g_vectorIndex.locals, xyz, &best);
  return best.def;
}

// Takes up the list up to the new immediate, which is filed by value.
void IndexVectorImmediate(QccDef *def) {
  if (!g_vectorIndex.buckets) return;
  g_vectorIndex.immediate = def;
  CatchUp();
}

// Tells the index that a declaration may change `def` and its
// sub-definitions: their vector globals are watched again for a while.
void NoteVectorDefinitionTouched(QccDef *def) {
  if (!g_vectorIndex.buckets || !def || DefScope(def)) return;
  for (QccDef *d = def; d; d = DefNext(d)) {
    if (d->type == type_vector) TouchGlobal(d);
    if (d == LastSub(def)) break;
  }
}

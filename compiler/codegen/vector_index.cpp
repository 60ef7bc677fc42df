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

// One settled constant in the open-addressed table: 12 bytes, a big
// program has one for every vector immediate. The definition is a
// compile-hunk reference (0 for an empty slot), and its list position fits
// 32 bits (a hunk of at most 512 MiB holds fewer than 2^32 definitions).
struct FiledVector {
  uint32_t defRef;
  uint32_t position;
  unsigned hash;  // the hash of the value it was filed under
};

// The index of the run: settled constants by bit pattern, and the
// definitions whose state may still change, in list order.
struct VectorIndexState {
  FiledVector *slots;         // settled constants by bit pattern (linear
                              // probing); a heap block of the hunk
  uint8_t *tags;              // a byte for each slot, in the same block
                              // after the slots: 0 for an empty slot, else
                              // TagOf the filed hash
  unsigned mask;              // slot count - 1
  unsigned settled;           // constants filed in the slots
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

// The tag byte of a hash: never 0, which marks an empty slot.
uint8_t TagOf(unsigned hash) {
  uint8_t tag = uint8_t(hash >> 24);
  return tag ? tag : 1;
}

// The tags of a slot array of `count` slots, which follow the slots.
uint8_t *TagsOf(FiledVector *slots, unsigned count) {
  return reinterpret_cast<uint8_t *>(slots + count);
}

// A slot array with its tags, all empty. Probes read the tags alone (a
// program with a hundred thousand vector immediates keeps them in a fast
// cache, where the slots would not fit), so only the tags are cleared: a
// slot is written when it is filled and read only while its tag is set.
FiledVector *NewFiledSlots(unsigned count) {
  size_t bytes = (sizeof(FiledVector) + 1) * size_t(count);
  FiledVector *slots = static_cast<FiledVector *>(AllocHunkHeapBlock(bytes));
  std::memset(TagsOf(slots, count), 0, count);
  return slots;
}

// Puts a filed constant into the first free slot of its probe sequence.
void PlaceFiled(FiledVector *slots, uint8_t *tags, unsigned mask,
                const FiledVector &filed) {
  unsigned i = filed.hash & mask;
  while (tags[i]) i = (i + 1) & mask;
  tags[i] = TagOf(filed.hash);
  slots[i] = filed;
}

// Doubles the slot array (a few slots at first, so a small program touches
// little memory), placing every filed constant again by its hash. A search
// takes the first serving definition by list position, so the order of the
// slots does not matter.
void GrowSlots() {
  VectorIndexState &x = g_vectorIndex;
  unsigned count = x.slots ? (x.mask + 1) * 2 : 64;
  FiledVector *slots = NewFiledSlots(count);
  uint8_t *tags = TagsOf(slots, count);
  for (unsigned i = 0; x.slots && i <= x.mask; ++i)
    if (x.tags[i]) PlaceFiled(slots, tags, count - 1, x.slots[i]);
  if (x.slots) FreeHunkHeapBlock(x.slots);
  x.slots = slots;
  x.tags = tags;
  x.mask = count - 1;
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
  VectorIndexState &x = g_vectorIndex;
  if (uint64_t(++x.settled) * 4 > uint64_t(x.mask + 1) * 3) GrowSlots();
  PlaceFiled(x.slots, x.tags, x.mask,
             FiledVector{HunkRef(def), uint32_t(p.position), HashOf(v)});
}

// Takes up the definitions appended since the last search.
void CatchUp() {
  VectorIndexState &x = g_vectorIndex;
  QccDef *d = x.cursor ? DefNext(x.cursor) : g_program.defHead;
  // The walk passes mostly other definitions, so it keeps its place in
  // locals, written back before a vector is taken up and at the end.
  QccDef *cursor = x.cursor;
  uint64_t count = x.count;
  const QccType *vector = type_vector;
  for (; d; d = DefNext(d)) {
    cursor = d;
    ++count;
    if (d->type != vector) continue;
    g_immediates.vectorDefsScanned += count - x.count;
    x.cursor = cursor;
    x.count = count;
    Placed p{d, count};
    if (d == x.immediate) Settle(p);
    else if (DefScope(d)) x.locals.push_back(p);
    else {
      x.globals.push_back(p);
      x.globalStates[d] = GlobalState{uint32_t(p.position), x.settles, false};
    }
  }
  g_immediates.vectorDefsScanned += count - x.count;
  x.cursor = cursor;
  x.count = count;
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

// Marks touched the vector globals of `def` and its sub-definitions (kept
// out of line, so the quick refusals of NoteVectorDefinitionTouched save
// no registers).
[[gnu::noinline]] void TouchGlobals(QccDef *def) {
  for (QccDef *d = def; d; d = DefNext(d)) {
    if (d->type == type_vector) TouchGlobal(d);
    if (d == LastSub(def)) break;
  }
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

// Empties the index and takes its first slots.
void InitVectorIndex() {
  VectorIndexState &x = g_vectorIndex;
  x.slots = nullptr;
  x.tags = nullptr;
  x.mask = 0;
  x.settled = 0;
  GrowSlots();
  x.globals.clear();
  x.locals.clear();
  x.globalStates.clear();
  x.settles = 0;
  x.cursor = nullptr;
  x.count = 0;
  x.immediate = nullptr;
  x.function = nullptr;
}

// Gives back the slots and the lists of the index.
void ReleaseVectorIndex() {
  VectorIndexState &x = g_vectorIndex;
  FreeHunkHeapBlock(x.slots);
  x.slots = nullptr;
  x.tags = nullptr;
  x.mask = 0;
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
  VectorIndexState &x = g_vectorIndex;
  if (!x.slots) return ScanAll(xyz);
  // The value's first tag and slot are fetched while the list is taken up:
  // the probe reads the tag, and a new immediate is mostly filed in that
  // slot. In a big program both are seldom in a fast cache.
  unsigned hash = HashOf(xyz);
  __builtin_prefetch(&x.tags[hash & x.mask]);
  __builtin_prefetch(&x.slots[hash & x.mask], 1);
  CatchUp();
  SettleFinishedLocals();
  Placed best{nullptr, 0};
  // A slot filed under another hash held another value then, and a filed
  // definition keeps its value while it is filed (a global that may change
  // is watched), so its definition is not read; nor is the slot when its
  // tag already tells another hash.
  uint8_t tag = TagOf(hash);
  for (unsigned i = hash & x.mask; x.tags[i]; i = (i + 1) & x.mask) {
    if (x.tags[i] != tag) continue;
    const FiledVector &filed = x.slots[i];
    if (filed.hash == hash)
      Consider(Placed{static_cast<QccDef *>(HunkRecord(filed.defRef)), filed.position},
               xyz, &best);
  }
  ConsiderInOrder(x.globals, xyz, &best);
  ConsiderInOrder(x.locals, xyz, &best);
  return best.def;
}

// Takes up the list up to the new immediate, which is filed by value.
void IndexVectorImmediate(QccDef *def) {
  if (!g_vectorIndex.slots) return;
  g_vectorIndex.immediate = def;
  CatchUp();
}

// Tells the index that a declaration may change `def` and its
// sub-definitions: their vector globals are watched again for a while.
void NoteVectorDefinitionTouched(QccDef *def) {
  if (!g_vectorIndex.slots || !def) return;
  // Only a global vector or struct or union (which may hold one) takes
  // part; the type is tested first, as most declarations are of others.
  if (def->type != type_vector && def->type->kind != kTypeStruct &&
      def->type->kind != kTypeUnion)
    return;
  if (!DefScope(def)) TouchGlobals(def);
}

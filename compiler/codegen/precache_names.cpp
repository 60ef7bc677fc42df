// The precache tables of a run: every sound, model, texture and file name
// the program precaches or uses, with its pack number, use count and where
// it was first seen. The tables come from the compile hunk the first time a
// run needs them; a hash index per table keeps lookups constant-time.
#include <cstring>

#include "compiler/codegen/precache_names.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"

namespace {

enum : int { kIndexSlots = 2048 };  // twice the entries: short probe runs

// One table with its hash index (slot values are entry index + 1).
struct IndexedTable {
  PrecacheTable table;
  PrecacheEntry entries[kPrecacheEntries];
  uint16_t index[kIndexSlots];
};

// The run's block in the hunk; `magic` tells it from stale memory when a
// new hunk happens to be mapped at the same address.
struct PrecacheBlock {
  uint64_t magic;
  IndexedTable tables[PrecacheKindCount];
};

constexpr uint64_t kBlockMagic = 0x50524543414348ull;  // "PRECACH"

struct PrecacheState {
  PrecacheBlock *block;
  const unsigned char *hunk;  // hunk the block was taken from
};

PrecacheState g_precache;

// True when the block belongs to the current hunk.
bool BlockIsCurrent() {
  const unsigned char *at = reinterpret_cast<unsigned char *>(g_precache.block);
  return at && g_precache.hunk == g_session.hunk && g_session.hunk &&
         at + sizeof(PrecacheBlock) <= g_session.hunk + g_session.hunkUsed &&
         g_precache.block->magic == kBlockMagic;
}

// The run's block, taken from the hunk on first use.
PrecacheBlock *Block() {
  if (!BlockIsCurrent()) {
    // Hunk blocks arrive zero-filled: clearing it again would touch every
    // page of the tables, most of which a program never uses.
    g_precache.block =
        static_cast<PrecacheBlock *>(HunkAlloc(sizeof(PrecacheBlock)));
    g_precache.block->magic = kBlockMagic;
    g_precache.hunk = g_session.hunk;
    for (IndexedTable &t : g_precache.block->tables)
      t.table.entries = t.entries;
  }
  return g_precache.block;
}

// FNV-1a of a name.
uint32_t NameHash(const char *name) {
  uint32_t h = 2166136261u;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name);
       *p; p++)
    h = (h ^ *p) * 16777619u;
  return h;
}

// The entry of `name`, or null; *slot receives the index slot where it is
// or where it would go.
PrecacheEntry *Find(IndexedTable &t, const char *name, uint32_t *slot) {
  uint32_t s = NameHash(name) & (kIndexSlots - 1);
  while (t.index[s]) {
    PrecacheEntry *e = &t.entries[t.index[s] - 1];
    if (strcmp(e->name, name) == 0) {
      *slot = s;
      return e;
    }
    s = (s + 1) & (kIndexSlots - 1);
  }
  *slot = s;
  return nullptr;
}

// A new entry for `name` at index slot `slot`, or null when the table is
// full.
PrecacheEntry *Add(IndexedTable &t, const char *name, uint32_t slot) {
  if (t.table.count >= kPrecacheEntries) return nullptr;
  PrecacheEntry *e = &t.entries[t.table.count++];
  strcpy(e->name, name);
  e->line = g_lexer.line;
  e->file = HunkStrdup(g_lexer.fileName ? g_lexer.fileName : "");
  t.index[slot] = uint16_t(t.table.count);
  return e;
}

// The pack number of a precache function's suffix character.
int32_t PackNumber(char packChar) {
  return packChar >= '1' && packChar <= '9' ? packChar - '0' : 1;
}

// The table for a name, or null when the name is not recorded at all: an
// empty name, or one too long for the name field (cutting it would make it
// name another file).
IndexedTable *TableFor(PrecacheKind kind, const char *name) {
  if (!name || !name[0]) return nullptr;
  if (strlen(name) >= size_t(kPrecacheNameSize)) {
    ReportWarning(kWarnGeneral,
                  "precached name \"%.63s...\" is longer than %i "
                  "characters and is not recorded",
                  name, kPrecacheNameSize - 1);
    return nullptr;
  }
  return &Block()->tables[kind];
}

// How a precache treats a name already listed.
enum class PackRule { LowestWins, FirstWins, Keep };

// Records a precached name.
void RecordPrecache(PrecacheKind kind, const char *name, char packChar,
                    PackRule rule) {
  IndexedTable *t = TableFor(kind, name);
  if (!t) return;
  int32_t pack = PackNumber(packChar);
  uint32_t slot;
  if (PrecacheEntry *e = Find(*t, name, &slot)) {
    if ((rule == PackRule::LowestWins && (e->pack == 0 || pack < e->pack)) ||
        (rule == PackRule::FirstWins && e->pack == 0))
      e->pack = pack;
    return;
  }
  if (PrecacheEntry *e = Add(*t, name, slot)) e->pack = pack;
}

// Records a name used directly.
void RecordUse(PrecacheKind kind, const char *name) {
  IndexedTable *t = TableFor(kind, name);
  if (!t) return;
  uint32_t slot;
  if (PrecacheEntry *e = Find(*t, name, &slot)) {
    e->used++;
    return;
  }
  if (PrecacheEntry *e = Add(*t, name, slot)) e->used = 1;
}

// Converts one table into the writer's records (heap-free: hunk storage).
PrecacheUse *UsesOf(PrecacheKind kind, int *count) {
  PrecacheTable *t = PrecacheTableOf(kind);
  *count = t->count;
  if (!t->count) return nullptr;
  PrecacheUse *uses = static_cast<PrecacheUse *>(
      HunkAlloc(sizeof(PrecacheUse) * size_t(t->count)));
  for (int i = 0; i < t->count; i++) {
    const PrecacheEntry &e = t->entries[i];
    uses[i] = PrecacheUse{e.name, e.pack != 0, e.used != 0, e.file, e.line};
  }
  return uses;
}

}  // namespace

// The table of `kind` for the current run.
PrecacheTable *PrecacheTableOf(PrecacheKind kind) {
  return &Block()->tables[kind].table;
}

// Empties all four tables.
void ResetPrecacheTables() {
  PrecacheBlock *block = Block();
  for (IndexedTable &t : block->tables) {
    t.table.count = 0;
    memset(t.index, 0, sizeof t.index);
  }
}

// The lowest pack wins for sounds.
void RecordPrecacheSound(const char *name, char packChar) {
  RecordPrecache(PrecacheSounds, name, packChar, PackRule::LowestWins);
}

// The first precache wins for models.
void RecordPrecacheModel(const char *name, char packChar) {
  RecordPrecache(PrecacheModels, name, packChar, PackRule::FirstWins);
}

// A texture keeps its first pack.
void RecordPrecacheTexture(const char *name, char packChar) {
  RecordPrecache(PrecacheTextures, name, packChar, PackRule::Keep);
}

// A file keeps its first pack.
void RecordPrecacheFile(const char *name, char packChar) {
  RecordPrecache(PrecacheFiles, name, packChar, PackRule::Keep);
}

// A sound named directly (sound(), used_sound()).
void RecordUsedSound(const char *name) { RecordUse(PrecacheSounds, name); }

// A model named directly (setmodel(), used_model()).
void RecordUsedModel(const char *name) { RecordUse(PrecacheModels, name); }

// The writer's warnings over the model and sound tables.
void ReportRecordedPrecaches() {
  int modelCount = 0, soundCount = 0;
  PrecacheUse *models = UsesOf(PrecacheModels, &modelCount);
  PrecacheUse *sounds = UsesOf(PrecacheSounds, &soundCount);
  ReportPrecacheWarnings(models, modelCount, sounds, soundCount);
}

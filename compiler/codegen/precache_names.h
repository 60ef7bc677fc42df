// The names a program precaches or uses: sounds, models, textures and other
// files, each with the pack it is precached for, for the writer's precache
// checks and the packager.
#pragma once

#include <cstdint>

enum : int {
  kPrecacheEntries = 1024,  // entries of one table
  kPrecacheNameSize = 64,   // name field: 63 characters and the terminator
};

// One recorded name.
struct PrecacheEntry {
  char name[kPrecacheNameSize];
  int32_t pack;  // 0: used but not precached
  int32_t used;  // times used directly
  int32_t line;
  const char *file;
};

// The tables, in this order.
enum PrecacheKind : int {
  PrecacheSounds = 0,
  PrecacheModels = 1,
  PrecacheTextures = 2,
  PrecacheFiles = 3,
  PrecacheKindCount = 4
};

// The entries of one table of the current run and how many are in use.
struct PrecacheTable {
  PrecacheEntry *entries;
  int32_t count;
};

// The table of `kind` for the current run (made empty on first use in a
// run).
PrecacheTable *PrecacheTableOf(PrecacheKind kind);
// Empties all four tables (a new run).
void ResetPrecacheTables();

// Recorders, called with the text of a string constant argument and the
// character after the precache function's prefix ("2" for
// precache_sound2); any character but "1" to "9" means pack 1.
void RecordPrecacheSound(const char *name, char packChar);
void RecordPrecacheModel(const char *name, char packChar);
void RecordPrecacheTexture(const char *name, char packChar);
void RecordPrecacheFile(const char *name, char packChar);
void RecordUsedSound(const char *name);
void RecordUsedModel(const char *name);

// Hands the model and sound tables to the writer's precache warnings.
void ReportRecordedPrecaches();

// One model or sound name as the precache checks see it.
struct PrecacheUse {
  const char *name;
  bool precached;    // a precache call named it
  bool used;         // the program used it directly
  const char *file;  // where it was recorded
  int line;
};
// Warns about models, then sounds, precached but not used (diagnostic 40)
// or used but not precached (41); the first warning carries a hint, those
// after the tenth need verbosity 1.
void ReportPrecacheWarnings(const PrecacheUse *models, int modelCount,
                            const PrecacheUse *sounds, int soundCount);

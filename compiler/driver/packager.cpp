// Pak archives of precached files: "PACK", the directory's offset and size,
// the files' contents one after another, then 64-byte directory entries
// (56-byte name, offset, size), all little-endian.
#include "compiler/driver/packager.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "compiler/codegen/precache_names.h"
#include "compiler/driver/progdefs.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/output_buffer.h"
#include "compiler/language/preprocessor.h"

namespace {

enum : int {
  kPakHeaderSize = 12,
  kPakEntryNameSize = 56,
  kPakEntrySize = 64,
  kPakMaxEntries = 4096,
  kPakInitialSize = 1 << 20,
};

// One directory entry as it is written.
struct PakEntry {
  char name[kPakEntryNameSize];
  int32_t offset;
  int32_t size;
};

// The archive being built.
struct PakBuild {
  int slot;
  PakEntry *entries;  // kPakMaxEntries, from the hunk
  int count;
  int32_t totalBytes;
};

// Appends a little-endian 32-bit value.
void WriteLong(int slot, int32_t value) {
  int32_t little = LittleLong(value);
  WriteOutputBuffer(slot, &little, 4);
}

// Adds one file by name, or lists it with an empty size when unreadable.
void AddPakFile(PakBuild *pak, const std::string &name) {
  if (pak->count >= kPakMaxEntries)
    FatalError(kWarnGeneral, "Too many files in pak file");
  const CompilerHost *host = g_session.host;
  long size = host->fileSize(name.c_str());
  void *data = nullptr;
  if (size >= 0 && size <= INT32_MAX) {
    data = host->allocate(size_t(size) + 1);
    if (data && !host->readFile(name.c_str(), data, int(size))) {
      host->release(data);
      data = nullptr;
    }
  }
  if (!data) {
    HostPrint("%64s : %7s\n", name.c_str(), "");
    return;
  }
  PakEntry &entry = pak->entries[pak->count++];
  std::strncpy(entry.name, name.c_str(), kPakEntryNameSize - 1);
  entry.offset = SeekOutputBuffer(pak->slot, 0, 1);
  entry.size = int32_t(size);
  HostPrint("%64s : %7i\n", name.c_str(), int(size));
  WriteOutputBuffer(pak->slot, data, int32_t(size));
  host->release(data);
  pak->totalBytes += int32_t(size);
}

// Adds every name of a table precached for pack number.
void AddTable(PakBuild *pak, PrecacheKind kind, int pack) {
  const PrecacheTable *table = PrecacheTableOf(kind);
  for (int i = 0; i < table->count; i++) {
    const PrecacheEntry &e = table->entries[i];
    if (e.pack != pack) continue;
    if (kind != PrecacheTextures) {
      AddPakFile(pak, e.name);
      continue;
    }
    for (const char *suffix : {"", ".bmp", ".tga"}) AddPakFile(pak, std::string(e.name) + suffix);
  }
}

// Builds the archive of one pack.
void BuildPak(int pack, const char *fileName) {
  PakBuild pak{};
  pak.entries = static_cast<PakEntry *>(HunkAlloc(sizeof(PakEntry) * kPakMaxEntries));
  pak.slot = OpenOutputBuffer(fileName, kPakInitialSize);
  const char placeholder[kPakHeaderSize] = {};
  WriteOutputBuffer(pak.slot, placeholder, kPakHeaderSize);
  AddTable(&pak, PrecacheSounds, pack);
  AddTable(&pak, PrecacheModels, pack);
  AddTable(&pak, PrecacheTextures, pack);
  AddTable(&pak, PrecacheFiles, pack);
  const int32_t directory = SeekOutputBuffer(pak.slot, 0, 1);
  uint16_t crc = 0xFFFF;
  for (int i = 0; i < pak.count; i++) {
    unsigned char bytes[kPakEntrySize] = {};
    std::memcpy(bytes, pak.entries[i].name, kPakEntryNameSize);
    const int32_t offset = LittleLong(pak.entries[i].offset), size = LittleLong(pak.entries[i].size);
    std::memcpy(bytes + kPakEntryNameSize, &offset, 4);
    std::memcpy(bytes + kPakEntryNameSize + 4, &size, 4);
    WriteOutputBuffer(pak.slot, bytes, kPakEntrySize);
    crc = Crc16Update(crc, bytes, kPakEntrySize);
  }
  SeekOutputBuffer(pak.slot, 0, 0);
  WriteOutputBuffer(pak.slot, "PACK", 4);
  WriteLong(pak.slot, directory);
  WriteLong(pak.slot, pak.count * kPakEntrySize);
  CloseOutputBuffer(pak.slot);
  HostPrint("%i files packed in %i bytes (%i crc)\n", pak.count, int(pak.totalBytes), int(crc));
}

}  // namespace

// Fills the views of the run's precache tables in file-list order.
bool FillPrecacheTableViews(PrecacheTableView views[kPrecacheTableKinds]) {
  static const PrecacheKind kOrder[kPrecacheTableKinds] = {PrecacheSounds, PrecacheTextures, PrecacheModels,
                                                           PrecacheFiles};
  for (int i = 0; i < kPrecacheTableKinds; i++) {
    PrecacheTable *t = PrecacheTableOf(kOrder[i]);
    views[i].firstName = t->entries[0].name;
    views[i].firstPack = &t->entries[0].pack;
    views[i].stride = sizeof(PrecacheEntry);
    views[i].nameSize = kPrecacheNameSize;
    views[i].count = t->count;
  }
  return true;
}

// Prints the precache counts and writes the named packs' archives.
void Package() {
  if (g_session.verbosity >= 1) {
    const char *formats[PrecacheKindCount] = {"%3i unique precache_sounds\n", "%3i unique precache_models\n",
                                              "%3i unique precache_textures\n", "%3i unique precache_files\n"};
    for (int kind = 0; kind < PrecacheKindCount; kind++) {
      const PrecacheTable *table = PrecacheTableOf(PrecacheKind(kind));
      int unique = 0;
      for (int i = 0; i < table->count; i++) unique += table->entries[i].pack != 0;
      if (unique) HostPrint(formats[kind], unique);
    }
  }
  for (int pack = 1; pack <= kMaxPacks; pack++)
    if (g_pragmas.packNames[pack - 1][0]) BuildPak(pack, g_pragmas.packNames[pack - 1]);
}

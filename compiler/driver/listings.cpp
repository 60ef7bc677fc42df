// The listings of a very verbose run printed while the progs file is
// written: the automatic cvars with their values and the precached file
// lists of every pack.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/program.h"
#include "compiler/codegen/string_table.h"
#include "compiler/driver/progdefs.h"
#include "compiler/driver/progs_format.h"
#include "compiler/driver/progs_writer.h"
#include "compiler/driver/session.h"
#include "compiler/language/types.h"

bool (*g_precacheTableSource)(PrecacheTableView tables[kPrecacheTableKinds]);

namespace {

constexpr char kAutoCvarPrefix[] = "autocvar_";
constexpr size_t kAutoCvarPrefixLength = sizeof kAutoCvarPrefix - 1;

// A word of global storage; 0 outside the storage in use.
uint32_t GlobalWord(uint32_t offset) {
  if (!g_program.globals || offset >= uint32_t(g_program.numGlobals)) return 0;
  return g_program.globals[offset];
}

// A word of global storage read as a float.
double GlobalFloat(uint32_t offset) {
  uint32_t word = GlobalWord(offset);
  float value;
  memcpy(&value, &word, sizeof value);
  return value;
}

// The descriptions of the global automatic cvars, by name.
std::unordered_map<std::string_view, const char *> AutoCvarDescriptions() {
  std::unordered_map<std::string_view, const char *> descriptions;
  for (const QccDef *d = g_program.defHead ? DefNext(g_program.defHead) : nullptr;
       d; d = DefNext(d)) {
    if (DefScope(d) || !d->name ||
        strncmp(d->name, kAutoCvarPrefix, kAutoCvarPrefixLength) != 0)
      continue;
    if (const char *comment = DefComment(d)) descriptions.emplace(d->name, comment);
  }
  return descriptions;
}

// Prints one automatic cvar line by the kind of its global.
void PrintAutoCvar(const ProgsDef &def, const char *name,
                   const char *description) {
  const char *cvar = name + kAutoCvarPrefixLength;
  const char *marker = description ? "\t//" : "";
  const char *text = description ? description : "";
  uint32_t kind = def.type & ~uint32_t(DefSavedBit | DefSharedBit);
  uint32_t at = def.offset;
  switch (kind) {
    case kTypeString:
      HostPrint("set %s\t\"%s\"%s%s\n", cvar, StringAt(int32_t(GlobalWord(at))),
                marker, text);
      break;
    case kTypeFloat:
      HostPrint("set %s\t%g%s%s\n", cvar, GlobalFloat(at), marker, text);
      break;
    case kTypeVector:
      HostPrint("set %s\t\"%g %g %g\"%s%s\n", cvar, GlobalFloat(at),
                GlobalFloat(at + 1), GlobalFloat(at + 2), marker, text);
      break;
    case kTypeInteger:
      HostPrint("set %s\t%i%s%s\n", cvar, int(int32_t(GlobalWord(at))), marker,
                text);
      break;
    default:
      HostPrint("//set %s\t ?%s%s\n", cvar, marker, text);
      break;
  }
}

// The name of entry `index` of a precache table.
const char *EntryName(const PrecacheTableView &table, int32_t index) {
  return table.firstName + size_t(index) * table.stride;
}

// The pack number of entry `index` of a precache table.
int32_t EntryPack(const PrecacheTableView &table, int32_t index) {
  const char *at = reinterpret_cast<const char *>(table.firstPack) +
                   size_t(index) * table.stride;
  int32_t pack;
  memcpy(&pack, at, sizeof pack);
  return pack;
}

// Prints the names of one pack; true when there was any.
bool PrintPackNames(const PrecacheTableView tables[kPrecacheTableKinds],
                    int32_t pack) {
  bool any = false;
  for (int t = 0; t < kPrecacheTableKinds; ++t) {
    const PrecacheTableView &table = tables[t];
    if (!table.firstName || !table.firstPack) continue;
    for (int32_t i = 0; i < table.count; ++i) {
      const char *name = EntryName(table, i);
      if (name[0] == '*' || EntryPack(table, i) != pack) continue;
      if (!any) HostPrint("pak%i:\n", int(pack));
      any = true;
      HostPrint("%.*s\n", int(strnlen(name, table.nameSize)), name);
    }
  }
  return any;
}

}  // namespace

// The automatic cvars of the global definitions just built.
void PrintAutoCvars(const ProgsDef *globalDefs, int32_t count) {
  HostPrint("Auto Cvars:\n");
  std::unordered_map<std::string_view, const char *> descriptions;
  bool described = false;
  for (int32_t i = 1; globalDefs && i < count; ++i) {
    const char *name = StringAt(globalDefs[i].name);
    if (strncmp(name, kAutoCvarPrefix, kAutoCvarPrefixLength) != 0) continue;
    if (!described) descriptions = AutoCvarDescriptions();
    described = true;
    auto found = descriptions.find(name);
    PrintAutoCvar(globalDefs[i], name,
                  found == descriptions.end() ? nullptr : found->second);
  }
  HostPrint("\n");
}

// The file lists of every pack over the given tables.
void PrintFileLists(const PrecacheTableView tables[kPrecacheTableKinds]) {
  HostPrint("\nFile lists:\n");
  for (int32_t pack = 0; pack < kFileListPacks; ++pack)
    if (PrintPackNames(tables, pack)) HostPrint("\n");
}

// The file lists over the installed precache tables.
void PrintCurrentFileLists() {
  PrecacheTableView tables[kPrecacheTableKinds] = {};
  if (g_precacheTableSource && !g_precacheTableSource(tables))
    for (PrecacheTableView &table : tables) table = PrecacheTableView{};
  PrintFileLists(tables);
}

// Points the writer's listing hooks at the file lists and the cvars.
void InstallReportListings() {
  g_writerListingHooks.fileLists = PrintCurrentFileLists;
  g_writerListingHooks.autoCvars = PrintAutoCvars;
}

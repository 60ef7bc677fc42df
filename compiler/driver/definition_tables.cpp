// The global and field definition tables of the progs file, the
// unreferenced-definition report and the union checks.
#include <cstring>
#include <functional>
#include <unordered_map>
#include <vector>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/program.h"
#include "compiler/codegen/string_table.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/populator.h"
#include "compiler/driver/progs_writer_internal.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/types.h"

namespace {

enum : int { kUnreferencedShown = 10 };

// The walk's running state.
struct TableBuilder {
  DefinitionTables *tables;
  int32_t globalCapacity, fieldCapacity;
  int unreferenced;  // "no references" occurrences
  bool fieldLimitReported;
  // The lowest and highest address of the run's return and parameter
  // vectors (both null when there are none).
  const QccDef *systemRoots[2];
};

// Notes the address range of the run's return and parameter vectors.
void NoteSystemRoots(TableBuilder &b) {
  const QccDef *low = nullptr, *high = nullptr;
  auto note = [&](const QccDef *root) {
    if (!root) return;
    if (!low || std::less<const QccDef *>()(root, low)) low = root;
    if (!high || std::less<const QccDef *>()(high, root)) high = root;
  };
  note(g_systemDefs.returnValue);
  for (const QccDef *parm : g_systemDefs.parms) note(parm);
  b.systemRoots[0] = low;
  b.systemRoots[1] = high;
}

// Whether the definition's name begins with `prefix` (not empty); the
// first letters are compared before the rest.
bool NameBegins(const QccDef *d, const char *prefix) {
  return d->name && d->name[0] == prefix[0] &&
         strncmp(d->name, prefix, strlen(prefix)) == 0;
}

// Whether the name is "IMMEDIATE".
bool IsImmediate(const QccDef *d) {
  return d->name && d->name[0] == 'I' && strcmp(d->name, "IMMEDIATE") == 0;
}

// The length of a definition's name.
int NameLength(const QccDef *d) { return d->name ? int(strlen(d->name)) : 0; }

// Step 1: aggregates whose members or elements are written instead.
bool WrittenAsMembers(const QccDef *d) {
  bool aggregate = d->type->kind == kTypeStruct ||
                   d->type->kind == kTypeUnion || DefArraySize(d) > 0;
  return aggregate && LastSub(d) && LastSub(d) != d;
}

// Step 2: the "no references" warning; true when the definition is dropped.
bool ReportUnreferenced(TableBuilder &b, QccDef *d) {
  // The used mark is shared by a group: a used vector uses its components.
  if (d->referenced || d->used || GroupUsed(d)) return false;
  // Components that are never written are reported through their group.
  if (d->notWritten && DefRoot(d) && DefRoot(d) != d) return false;
  bool called = d->type->kind == kTypeFunction && d->called;
  bool quiet = NameBegins(d, "spawnfunc_") || IsImmediate(d) || called ||
               GroupNeeded(d);
  if (!quiet) {
    ++b.unreferenced;
    if (b.unreferenced <= kUnreferencedShown || g_session.verbosity >= 1) {
      char typeName[256];
      TypeName(d->type, typeName, sizeof typeName);
      ReportWarningAt(
          d->constant ? kWarnUnreferencedConstant : kWarnUnreferenced,
          StringAt(d->file), d->line, "%s %s  no references.", typeName,
          d->name);
    }
  }
  if (OptimisationOn(OptUnreferenced) && d->type->kind != kTypeField) {
    ++g_session.optres.unreferenced;
    return true;
  }
  return false;
}

// Step 4: a field definition for field constants.
void AddFieldDef(TableBuilder &b, const QccDef *d) {
  DefinitionTables &t = *b.tables;
  if (t.numFieldDefs >= b.fieldCapacity) {
    if (!b.fieldLimitReported) {
      HostPrint("Too many fields. Limit is %u\n", unsigned(b.fieldCapacity));
      CountError();
      b.fieldLimitReported = true;
    }
    return;
  }
  const QccType *valueType = d->type->target ? d->type->target : d->type;
  ProgsDef &r = t.fieldDefs[t.numFieldDefs++];
  r.type = uint32_t(valueType->kind);
  r.offset = ReceivedStorage(d) ? g_program.globals[d->offset] : 0;
  r.name = InternLastingString(d->name);
}

// Step 5: whether name stripping drops a constant or a local.
bool StrippedByName(const QccDef *d) {
  if (d->type->kind == kTypeString) {
    if (!OptimisationOn(OptConstantNames) ||
        !OptimisationOn(OptConstantNamesStrings) ||
        NameBegins(d, "dotranslate_"))
      return false;
    g_session.optres.constantNamesStrings += NameLength(d);
    return true;
  }
  if (!OptimisationOn(OptConstantNames)) return false;
  g_session.optres.constantNames += NameLength(d);
  return true;
}

// Steps 6 and 7: the global definition record.
void AddGlobalDef(TableBuilder &b, const QccDef *d) {
  DefinitionTables &t = *b.tables;
  int32_t index = t.numGlobalDefs++;
  if (index >= b.globalCapacity) return;  // counted for the limit check
  NoteRegionUse(kRegionGlobalDefs, size_t(index + 1) * sizeof(ProgsDef));
  ProgsDef &r = t.globalDefs[index];
  r.type = uint32_t(d->type->kind);
  if (d->saved && !d->constant && d->type->kind != kTypeField && !d->local)
    r.type |= DefSavedBit;
  if (d->shared) r.type |= DefSharedBit;
  r.offset = d->offset;
  const QccFunction *f = d->constant ? FunctionOfValue(d) : nullptr;
  if (f && f->builtin && OptimisationOn(OptFunctionNames)) {
    r.name = InternString("");
    g_session.optres.functionNames += NameLength(d);
  } else if (OptimisationOn(OptLocals) && (d->local || IsImmediate(d))) {
    r.name = 0;
    g_session.optres.locals += NameLength(d);
  } else {
    r.name = InternLastingString(d->name);
  }
}

// Whether the definition is one of the return and parameter vectors every
// run makes (or their RETURN and PARM%i names of the parms flag). Roots
// outside the addresses of those vectors (`b.systemRoots`) are none of
// them, which spares most definitions nine comparisons.
bool IsSystemDef(const TableBuilder &b, const QccDef *d) {
  const QccDef *root = DefRoot(d) ? DefRoot(d) : d;
  std::less<const QccDef *> below;
  if (!below(root, b.systemRoots[0]) && !below(b.systemRoots[1], root)) {
    if (root == g_systemDefs.returnValue) return true;
    for (const QccDef *parm : g_systemDefs.parms)
      if (root == parm) return true;
  }
  if (DefScope(d) || !root->name || !root->type || root->type->kind != kTypeVector)
    return false;
  const char *name = root->name;
  return !strcmp(name, "RETURN") ||
         (!strncmp(name, "PARM", 4) && name[4] >= '0' && name[4] <= '7' &&
          name[5] == '\0');
}

// One definition of the list. The run's own return and parameter vectors
// are listed only with the parms flag: they are no definitions of the
// program.
void AddDefinition(TableBuilder &b, QccDef *d) {
  if (!d->type || WrittenAsMembers(d)) return;
  bool system = IsSystemDef(b, d);
  if (system && !FlagOn(FlagParms)) return;
  if (ReportUnreferenced(b, d)) return;
  if (d->notWritten || !GroupNeeded(d)) return;
  bool field = d->type->kind == kTypeField;
  if (field && d->constant &&
      (!DefScope(d) || !d->isStatic || d->initialised))
    AddFieldDef(b, d);
  bool isFunction = d->type->kind == kTypeFunction && d->constant;
  bool globalVariable = !d->constant && !DefScope(d) && !d->local;
  if (!globalVariable && !isFunction && StrippedByName(d)) return;
  if (system) ++b.tables->systemGlobalDefs;
  AddGlobalDef(b, d);
}

// The kind of a definition record without its marks.
uint32_t KindOf(const ProgsDef &d) { return d.type & DefKindMask; }

// Whether the offsets of the saved records rise in table order, so no two
// share one: globals are placed in list order, so only unions break it.
bool SavedOffsetsRise(const DefinitionTables &t, int32_t written) {
  int64_t last = -1;
  for (int32_t i = 1; i < written; ++i) {
    const ProgsDef &d = t.globalDefs[i];
    if (!(d.type & DefSavedBit)) continue;
    if (int64_t(d.offset) <= last) return false;
    last = int64_t(d.offset);
  }
  return true;
}

// Saved globals sharing one offset: only the first keeps bit 15.
void CheckGlobalUnions(DefinitionTables &t, int32_t written) {
  if (SavedOffsetsRise(t, written)) return;
  std::unordered_map<uint32_t, int32_t> first;
  for (int32_t i = 1; i < written; ++i) {
    ProgsDef &d = t.globalDefs[i];
    if (!(d.type & DefSavedBit)) continue;
    auto [it, isNew] = first.emplace(d.offset, i);
    if (isNew) continue;
    const ProgsDef &f = t.globalDefs[it->second];
    d.type &= ~uint32_t(DefSavedBit);
    uint32_t a = KindOf(f), k = KindOf(d);
    if (a == k || (a == kTypeVector && k == kTypeFloat) ||
        a == kTypeStruct || a == kTypeUnion)
      continue;
    HostPrint("Mismatched union global types (%s and %s)\n", StringAt(f.name),
              StringAt(d.name));
  }
}

// Whether a field kind may overlap others of any kind.
bool OverlapsFreely(uint32_t kind) {
  return kind == kTypeVector || kind == kTypeStruct || kind == kTypeUnion;
}

// Field definitions at one offset with different kinds, from both sides.
void CheckFieldUnions(const DefinitionTables &t) {
  std::unordered_map<uint32_t, std::vector<int32_t>> byOffset;
  for (int32_t i = 1; i < t.numFieldDefs; ++i)
    byOffset[t.fieldDefs[i].offset].push_back(i);
  for (int32_t i = 1; i < t.numFieldDefs; ++i) {
    const ProgsDef &a = t.fieldDefs[i];
    for (int32_t j : byOffset[a.offset]) {
      const ProgsDef &b = t.fieldDefs[j];
      if (j == i || a.type == b.type || OverlapsFreely(a.type) ||
          OverlapsFreely(b.type))
        continue;
      HostPrint("Mismatched union field types (%s and %s @%i)\n",
                StringAt(a.name), StringAt(b.name), int(a.offset));
    }
  }
}

// Distinct field words: the highest end of any field definition.
int32_t CountEntityFields(const DefinitionTables &t) {
  int32_t fields = g_program.numFields;
  for (int32_t i = 1; i < t.numFieldDefs; ++i) {
    int32_t end = int32_t(t.fieldDefs[i].offset) +
                  (t.fieldDefs[i].type == kTypeVector ? 3 : 1);
    if (end > fields) fields = end;
  }
  return fields;
}

}  // namespace

// Builds both definition tables.
void BuildDefinitionTables(DefinitionTables *tables) {
  TableBuilder b{tables, g_session.limits.maxGlobals, g_session.limits.maxFields,
                 0, false, {}};
  NoteSystemRoots(b);
  if (b.globalCapacity < 1) b.globalCapacity = 1;
  if (b.fieldCapacity < 1) b.fieldCapacity = 1;
  tables->globalDefs = static_cast<ProgsDef *>(
      HunkAlloc(sizeof(ProgsDef) * size_t(b.globalCapacity)));
  ServeRegion(kRegionGlobalDefs, tables->globalDefs,
              sizeof(ProgsDef) * size_t(b.globalCapacity));
  tables->fieldDefs = static_cast<ProgsDef *>(
      HunkAlloc(sizeof(ProgsDef) * size_t(b.fieldCapacity)));
  tables->numGlobalDefs = 1;
  tables->numFieldDefs = 1;
  for (QccDef *d = g_program.defHead ? DefNext(g_program.defHead) : nullptr; d;
       d = DefNext(d))
    AddDefinition(b, d);
  if (b.unreferenced > kUnreferencedShown && g_session.verbosity == 0)
    ReportWarning(kWarnUnreferenced,
                  "suppressed %i more warnings about unreferenced variables, "
                  "as you clearly don't care about the first 10.",
                  b.unreferenced - kUnreferencedShown);
  int32_t written = tables->numGlobalDefs < b.globalCapacity
                        ? tables->numGlobalDefs
                        : b.globalCapacity;
  CheckGlobalUnions(*tables, written);
  CheckFieldUnions(*tables);
  if (tables->numGlobalDefs > g_session.limits.maxGlobals) {
    int32_t count = tables->numGlobalDefs;
    FatalError(kWarnGeneral,
               "Too many globals - %i\nAdd \"MAX_GLOBALS\" \"%i\" to qcc.cfg",
               count, (count + 32768) & ~32767);
  }
  tables->entityFields = CountEntityFields(*tables);
}

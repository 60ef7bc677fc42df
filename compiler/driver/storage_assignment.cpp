// Final storage assignment: which definitions are needed, their places in
// global storage (globals, then private and shared locals, then the
// temporaries), and the copying of their initial values.
#include <cstring>
#include <unordered_map>
#include <vector>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/codegen/values.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/populator.h"
#include "compiler/driver/progs_writer_internal.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/types.h"

namespace {

// Words 1-27 hold the return value and the eight parameters of calls.
enum : int32_t { kSystemWords = 28, kSystemDefs = 9 };

// The offsets roots had before this assignment placed them, for the few
// that were not 0 (kept apart: a big program has a million records).
std::unordered_map<const QccDef *, uint32_t> s_placedFrom;

// The used, externally supplied functions (no value of their own given in
// the program) in list order, noted in the assignment's last walk.
std::vector<const QccDef *> s_externFunctions;

// The offset a placed root had before this assignment placed it.
uint32_t PlacedFrom(const QccDef *root) {
  if (s_placedFrom.empty()) return 0;
  auto found = s_placedFrom.find(root);
  return found == s_placedFrom.end() ? 0 : found->second;
}

// The root of a definition's storage group.
const QccDef *RootOf(const QccDef *def) {
  return DefRoot(def) ? DefRoot(def) : def;
}

// Marks the storage group of `def` needed.
void MarkNeeded(const QccDef *def) {
  if (def) const_cast<QccDef *>(RootOf(def))->markNeeded = true;
}

// The record a compile-hunk reference names, `hunk` the hunk's base and
// `ref` not 0.
inline QccDef *RecordAt(const unsigned char *hunk, uint32_t ref) {
  return reinterpret_cast<QccDef *>(const_cast<unsigned char *>(hunk) + size_t(ref - 1) * 8);
}

// Marks the storage group of a statement operand's definition needed, as
// MarkNeeded(OperandDef(operand)) does, with the hunk's base read once by
// the caller and no null checks of addresses made from references that
// are not 0.
inline void MarkOperandNeeded(const unsigned char *hunk, const QccOperand &operand) {
  const uint32_t ref = OperandDefRef(operand);
  if (!ref) return;
  QccDef *def = RecordAt(hunk, ref);
  if (!IsImmediateRecord(def) && def->tail.rootRef) def = RecordAt(hunk, def->tail.rootRef);
  def->markNeeded = true;
}

// Whether `name` is the k-th system definition ("return", "parm0"...).
bool IsSystemName(const char *name, int k) {
  if (!name) return false;
  if (k == 0) return strcasecmp(name, "return") == 0;
  return strncasecmp(name, "parm", 4) == 0 && name[4] == char('0' + k - 1) &&
         name[5] == 0;
}

// The definitions that lead the list as the system definitions, each
// with its fixed offset 1 + 3k; a second run of the same names (the
// upper-case ones of the parms flag) shares those words. Returns how many
// there are.
int FindSystemDefs(QccDef **defs) {
  int count = 0;
  for (QccDef *d = g_program.defHead ? DefNext(g_program.defHead) : nullptr;
       d && count < 2 * kSystemDefs; d = DefNext(d)) {
    if (RootOf(d) != d) continue;  // vector components of the previous one
    if (d->local || !d->type || d->type->kind != kTypeVector ||
        !IsSystemName(d->name, count % kSystemDefs))
      break;
    defs[count++] = d;
  }
  return count;
}

// Copies a root's initial value (or zeros) to `base` and records it.
void PlaceRoot(QccDef *def, int64_t base) {
  uint32_t size = def->storageSize;
  if (base + int64_t(size) >= g_session.limits.maxRegs)
    ReportGlobalsExceeded();
  uint32_t *globals = g_program.globals + base;
  NoteRegionUse(kRegionGlobals, size_t(base + int64_t(size)) * 4);
  if (DefValue(def)) memcpy(globals, DefValue(def), size_t(size) * 4);
  else memset(globals, 0, size_t(size) * 4);
  // Members' offsets stay relative to the root's offset before placement
  // (a later source list of the same run places earlier definitions again).
  if (!def->markPlaced && def->offset) s_placedFrom[def] = def->offset;
  def->offset = uint32_t(base);
  def->markPlaced = true;
}

// Marks what a definition's own state asks for: its group needed when it
// is used, a field constant or a builtin's constant, and in use when it is
// used or referenced.
void MarkByOwnState(const QccDef *d) {
  if (d->used) MarkNeeded(d);
  if (d->used || d->referenced) const_cast<QccDef *>(RootOf(d))->markInUse = true;
  if (!d->type || !d->constant) return;
  if (d->type->kind == kTypeField) MarkNeeded(d);
  const QccFunction *f = FunctionOfValue(d);
  if (f && f->builtin) MarkNeeded(d);
}

// Marks "end_sys_globals" and "end_sys_fields" used; true for the latter.
bool MarkEndSysName(QccDef *d) {
  const char *name = d->name;
  if (!name || name[0] != 'e' || strncmp(name, "end_sys_", 8) != 0) return false;
  if (!strcmp(name + 8, "globals")) d->used = true;
  if (strcmp(name + 8, "fields") != 0) return false;
  d->used = true;
  return true;
}

// Step 1: the system definitions, field and builtin constants, every
// operand of a statement and every definition marked used. The list is
// walked once for the marks of each definition's own state, noting the
// last "end_sys_fields"; the definitions up to it are then all used, and
// get the marks being used adds. The marks only ever go on, so this is
// the same as marking the used ones first.
void MarkNeededDefinitions() {
  QccDef *endSysFields = nullptr;
  for (QccDef *d = g_program.defHead ? DefNext(g_program.defHead) : nullptr; d;
       d = DefNext(d)) {
    if (MarkEndSysName(d)) endSysFields = d;
    MarkByOwnState(d);
  }
  if (endSysFields) {
    for (QccDef *d = DefNext(g_program.defHead); d; d = DefNext(d)) {
      d->used = true;
      MarkNeeded(d);
      const_cast<QccDef *>(RootOf(d))->markInUse = true;
      if (d == endSysFields) break;
    }
  }
  const unsigned char *hunk = g_session.hunk;
  for (int32_t i = 1; g_program.statements && i < g_program.numStatements;
       ++i) {
    const QccStatement &st = g_program.statements[i];
    MarkOperandNeeded(hunk, st.a), MarkOperandNeeded(hunk, st.b),
        MarkOperandNeeded(hunk, st.c);
  }
}

// Step 3: globals in declaration order.
int64_t PlaceGlobals(int64_t next) {
  QccDef *system[2 * kSystemDefs];
  int systemCount = FindSystemDefs(system);
  for (int k = 0; k < systemCount; ++k) {
    system[k]->used = true;
    system[k]->markNeeded = true;
    PlaceRoot(system[k], 1 + 3 * (k % kSystemDefs));
  }
  for (QccDef *d = g_program.defHead ? DefNext(g_program.defHead) : nullptr; d;
       d = DefNext(d)) {
    if (RootOf(d) != d || d->local || TempSlotOf(d) || !d->type) continue;
    if (d->markPlaced) continue;
    if (!d->markNeeded) {
      if (g_session.verbosity > 2) HostPrint("not needed: %s\n", d->name);
      continue;
    }
    if (DefArraySize(d) > 0) {
      if (next + 1 >= g_session.limits.maxRegs) ReportGlobalsExceeded();
      int64_t count = DefArraySize(d);
      int64_t words = d->type->kind == kTypeVector
                          ? count - 1
                          : count * int64_t(d->type->size) - 1;
      g_program.globals[next++] = uint32_t(words);
    }
    PlaceRoot(d, next);
    next += d->storageSize;
  }
  return next;
}

// Places the needed locals of one function from `next`; returns the end.
int64_t PlaceFunctionLocals(const QccFunction *f, int64_t next) {
  for (QccDef *d = f->parameters; d; d = NextLocal(d)) {
    if (RootOf(d) != d || TempSlotOf(d) || d->markPlaced) continue;
    if (!d->markNeeded) continue;
    PlaceRoot(d, next);
    next += d->storageSize;
  }
  return next;
}

// Whether a root is a local that no function record claims and that still
// needs its place.
bool IsUnclaimedLocal(const QccDef *d) {
  return d->local && !TempSlotOf(d) && d->type && !d->markPlaced && d->markNeeded;
}

// Adds a placed group's base to the offset of a member.
void RelocateMember(QccDef *member, const QccDef *root) {
  member->offset = member->offset - PlacedFrom(root) + root->offset;
}

// Whether a definition is a used global function supplied from outside.
bool IsUsedExternFunction(const QccDef *d) {
  return d->type && d->type->kind == kTypeFunction && !DefScope(d) &&
         d->initialised == 2 && (d->used || d->referenced);
}

// The last placements and the members' offsets, in one walk over the list:
// locals that no function record claims get places of their own from
// `end`, and the members of every placed group move with their root. A
// group's place is final once it has one, so a member is moved when it is
// reached, or, when its root is a local still to be placed, after the walk.
// The walk also notes the used extern functions. Returns the end of the
// places given.
int64_t PlaceUnclaimedLocals(int64_t end) {
  std::vector<QccDef *> later;
  for (QccDef *d = g_program.defHead ? DefNext(g_program.defHead) : nullptr; d;
       d = DefNext(d)) {
    if (IsUsedExternFunction(d)) s_externFunctions.push_back(d);
    const QccDef *root = RootOf(d);
    if (root != d) {
      if (root->markPlaced) RelocateMember(d, root);
      else if (IsUnclaimedLocal(root)) later.push_back(d);
    } else if (IsUnclaimedLocal(d)) {
      PlaceRoot(d, end);
      end += d->storageSize;
    }
  }
  for (QccDef *d : later)
    if (RootOf(d)->markPlaced) RelocateMember(d, RootOf(d));
  return end;
}

// How many functions' locals chains are fetched side by side.
enum : int32_t { kChainsAtOnce = 8 };

// The number of records the last fetch read: stored where the compiler
// must keep it, so the reads are not dropped as having no effect.
volatile int32_t s_recordsFetched;

// Reads the locals chains of the next kChainsAtOnce functions from `first`
// that keep their locals apart as `apart` says, side by side, a record of
// each in turn: their records come from memory together rather than one
// after the other as a single chain's do, and are at hand when those
// functions are placed. Returns the index past the last function read.
int32_t FetchLocalsChains(int32_t first, int32_t functions, bool apart) {
  const QccDef *at[kChainsAtOnce] = {};
  int32_t count = 0, i = first;
  for (; i < functions && count < kChainsAtOnce; ++i) {
    const QccFunction *f = &g_program.functions[i];
    if (KeepsLocalsApart(f) == apart) at[count++] = f->parameters;
  }
  int32_t fetched = 0;
  for (bool more = count > 0; more;) {
    more = false;
    for (int32_t k = 0; k < count; ++k) {
      if (!at[k]) continue;
      __builtin_prefetch(at[k]);  // the head, when it lies on another line
      at[k] = NextLocal(at[k]);
      ++fetched;
      more = true;
    }
  }
  s_recordsFetched = fetched;
  return i;
}

// Step 4: private locals one function after another, then the shared
// locals of every other function overlapping from one base.
int64_t PlaceLocals(int64_t next) {
  int64_t start = next;
  int32_t functions = g_program.functions ? g_program.numFunctions : 0;
  int32_t fetchedTo = 1;
  for (int32_t i = 1; i < functions; ++i) {
    const QccFunction *f = &g_program.functions[i];
    if (!KeepsLocalsApart(f)) continue;
    if (i >= fetchedTo) fetchedTo = FetchLocalsChains(i, functions, true);
    next = PlaceFunctionLocals(f, next);
    NoteFunctionLocals(i);
  }
  int64_t privateWords = next - start, sharedBase = next, end = next;
  int64_t sharedTotal = 0;
  fetchedTo = 1;
  for (int32_t i = 1; i < functions; ++i) {
    const QccFunction *f = &g_program.functions[i];
    if (KeepsLocalsApart(f)) continue;
    if (i >= fetchedTo) fetchedTo = FetchLocalsChains(i, functions, false);
    int64_t fEnd = PlaceFunctionLocals(f, sharedBase);
    NoteFunctionLocals(i);
    sharedTotal += fEnd - sharedBase;
    if (fEnd > end) end = fEnd;
  }
  int64_t unclaimed = PlaceUnclaimedLocals(end);
  privateWords += unclaimed - end;
  if (g_session.verbosity >= 1)
    HostPrint("%i shared locals, %i private, %i total\n",
              int(unclaimed - sharedBase),
              int(privateWords), int(privateWords + sharedTotal));
  return unclaimed;
}

}  // namespace

// Fatal error for running out of global storage.
void ReportGlobalsExceeded() {
  if (OptimisationOn(OptOverlaptemps) && OptimisationOn(OptLocalsOverlapping))
    FatalError(kErrorTooManyRegisters, "numpr_globals exceeded MAX_REGS");
  FatalError(kErrorTooManyRegisters,
             "numpr_globals exceeded MAX_REGS - you'll need to use more "
             "optimisations");
}

// The used extern functions the last storage assignment found.
const std::vector<const QccDef *> &UsedExternFunctions() {
  return s_externFunctions;
}

// Clears the marks of a definition's root.
static void ClearMarks(const QccDef *def) {
  if (!def) return;
  QccDef *root = const_cast<QccDef *>(RootOf(def));
  root->markNeeded = root->markPlaced = root->markInUse = false;
}

// Forgets the marks of an earlier assignment (a later source list of the
// same run assigns again): of every definition of the list, every operand
// of a statement (temporaries are not on the list) and every local.
void ClearStorageMarks() {
  for (QccDef *d = g_program.defHead; d; d = DefNext(d)) ClearMarks(d);
  for (int32_t i = 1; g_program.statements && i < g_program.numStatements; ++i) {
    const QccStatement &st = g_program.statements[i];
    ClearMarks(OperandDef(st.a)), ClearMarks(OperandDef(st.b)), ClearMarks(OperandDef(st.c));
  }
  int32_t functions = g_program.functions ? g_program.numFunctions : 0;
  for (int32_t i = 1; i < functions; ++i)
    for (QccDef *d = g_program.functions[i].parameters; d; d = NextLocal(d)) ClearMarks(d);
}

// Whether a function keeps its locals apart: every function does unless
// locals may overlap, and then those the locals layout marked.
bool KeepsLocalsApart(const QccFunction *f) {
  return !OptimisationOn(OptLocalsOverlapping) || f->localsApart;
}

// The function record a function constant names.
const QccFunction *FunctionOfValue(const QccDef *def) {
  if (!def->type || def->type->kind != kTypeFunction || !DefValue(def) ||
      !g_program.functions)
    return nullptr;
  // Placed definitions have absolute offsets and their value in storage;
  // the others still address their root's block relatively.
  uint32_t number = ReceivedStorage(def) ? g_program.globals[def->offset]
                                         : DefValue(def)[def->offset];
  if (number == 0 || number >= uint32_t(g_program.numFunctions)) return nullptr;
  return &g_program.functions[number];
}

// Assigns final storage to every definition.
void AssignStorage() {
  // Records made since the tables were taken carry no marks yet.
  if (g_program.storageAssigned) ClearStorageMarks();
  g_program.storageAssigned = true;
  s_placedFrom.clear();
  s_externFunctions.clear();
  MarkNeededDefinitions();
  StartFunctionRecords();
  int64_t next = g_program.numGlobals;
  if (next < kSystemWords) {
    memset(g_program.globals, 0, sizeof(uint32_t) * kSystemWords);
    next = kSystemWords;
  }
  next = PlaceGlobals(next);
  next = PlaceLocals(next);
  s_placedFrom = {};
  g_program.numGlobals = int32_t(next);
  AssignTempStorage();
}

// Temporaries: one pool of slots shared by all functions of a run, reused by
// reference count with the overlaptemps optimisation, locked across calls,
// and placed after all other globals when the program is written. Also the
// return-value holders that keep a call's result in the return global until
// another call would overwrite it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/codegen/values.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/growable_array.h"
#include "compiler/language/hash.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"

TempState g_temps;

// Forgets the table and the holder chains of the previous run.
void ResetTemps() {
  free(g_temps.chunks);
  free(g_temps.live);
  free(g_temps.locked);
  free(g_temps.saved);
  free(g_temps.holders);
  g_temps = TempState{};
}

// Appends `item` to a growable heap array of temporaries.
template <typename T>
static void PushItem(T *&items, int32_t &count, int32_t &capacity, T item) {
  GrowForItem(items, count, capacity, "temporaries");
  items[count++] = item;
}

// Puts the temporary of `slot` on the list of those that may be live.
void NoteTempLive(TempSlot *slot) {
  if (slot->listedLive) return;
  slot->listedLive = true;
  PushItem(g_temps.live, g_temps.liveCount, g_temps.liveCapacity, slot->index);
}

// Words a temporary of `type` occupies.
static uint32_t TempSize(const QccType *type) {
  return type && type->size ? type->size : 1;
}

// Makes sure slots [0, count) exist: the capacity grows to
// (count + 64) rounded down to a multiple of 64, in zero-filled chunks.
static void GrowTempTable(int32_t count) {
  int32_t capacity = g_temps.chunkCount * kTempChunkSlots;
  if (count <= capacity) return;
  int32_t chunks = ((count + kTempChunkSlots) & ~(kTempChunkSlots - 1)) /
                   kTempChunkSlots;
  TempSlot **directory = static_cast<TempSlot **>(
      realloc(g_temps.chunks, size_t(chunks) * sizeof(TempSlot *)));
  if (!directory) FatalError(kWarnGeneral, "Out of memory for temporaries");
  g_temps.chunks = directory;
  for (int32_t i = g_temps.chunkCount; i < chunks; i++)
    directory[i] = static_cast<TempSlot *>(
        HunkAlloc(sizeof(TempSlot) * kTempChunkSlots));
  g_temps.chunkCount = chunks;
}

// Appends a temporary of `size` slots, each slot with a fresh definition of
// its own; returns the first slot.
static TempSlot *AppendTemp(uint32_t size) {
  int32_t first = g_temps.used;
  GrowTempTable(first + int32_t(size));
  for (uint32_t i = 0; i < size; i++) {
    TempSlot *slot = TempSlotAt(first + int32_t(i));
    QccDef *def = static_cast<QccDef *>(HunkAlloc(sizeof(QccDef)));
    SetDefRoot(def, def);
    SetTempSlot(def, slot);
    slot->def = def;
    slot->index = first + int32_t(i);
    slot->size = i == 0 ? size : 0;
  }
  g_temps.used = first + int32_t(size);
  return TempSlotAt(first);
}

// Size of the temporary starting at slot `index` (at least 1 for stepping).
static int32_t TempStep(int32_t index) {
  uint32_t size = TempSlotAt(index)->size;
  return size ? int32_t(size) : 1;
}

// The first free temporary of exactly `size` words, or null.
static TempSlot *FindFreeTemp(uint32_t size) {
  for (int32_t i = 0; i < g_temps.used;) {
    TempSlot *slot = TempSlotAt(i);
    if (slot->size == size && slot->def->refCount == 0) return slot;
    i += slot->size ? int32_t(slot->size) : 1;
  }
  return nullptr;
}

// A temporary of `type` holding one reference.
QccValue NewTemp(QccType *type) {
  uint32_t size = TempSize(type);
  TempSlot *slot = nullptr;
  if (OptimisationOn(OptOverlaptemps)) {
    slot = FindFreeTemp(size);
    if (slot) g_session.optres.overlaptemps += int(size);
  }
  if (!slot) slot = AppendTemp(size);
  QccDef *def = slot->def;
  def->offset = uint32_t(slot->index);
  def->type = type;
  def->name = "temp";
  def->storageSize = size;
  def->referenced = true;
  // Where it was handed out, for the definition-site note.
  def->file = g_lexer.fileNameOffset;
  def->line = g_lexer.line;
  slot->function = g_defs.currentFunction;
  slot->createdAt = g_program.numStatements;
  def->refCount++;
  if (!slot->listedLive) NoteTempLive(slot);
  return QccValue{def, 0, type};
}

// True when `def` is the temporary of `slot` or stands on it.
static bool DefOnSlot(const QccDef *def, const TempSlot *slot) {
  return def && (def == slot->def || DefRoot(def) == slot->def);
}

// Saves the holders, then marks every live temporary but `except` locked.
// Only the live list is visited; temporaries found dead leave it.
void LockLiveTemps(const QccDef *except) {
  SaveReturnHolders(nullptr);
  int32_t kept = 0;
  for (int32_t i = 0; i < g_temps.liveCount; i++) {
    TempSlot *slot = TempSlotAt(g_temps.live[i]);
    if (slot->def->refCount <= 0) {
      slot->listedLive = false;
      continue;
    }
    g_temps.live[kept++] = slot->index;
    if (DefOnSlot(except, slot) || slot->locked) continue;
    slot->locked = true;
    PushItem(g_temps.locked, g_temps.lockedCount, g_temps.lockedCapacity,
             slot->index);
  }
  g_temps.liveCount = kept;
}

// The first slot of the temporary that slot `index` belongs to.
static TempSlot *OwnerSlot(int32_t index) {
  while (index > 0 && TempSlotAt(index)->size == 0) index--;
  return TempSlotAt(index);
}

// The locked temporary an operand uses, or null.
static TempSlot *LockedSlotOf(const QccOperand &operand) {
  const QccDef *def = OperandDef(operand);
  if (!IsTemp(def)) return nullptr;
  TempSlot *slot = OwnerSlot(TempSlotOf(def)->index);
  return slot->locked ? slot : nullptr;
}

// Calls `visit` with the statement and slot of every operand of statements
// [first, end) that the instruction row gives a type.
template <typename Visit>
static void ForEachTypedOperand(int32_t first, int32_t end, Visit visit) {
  for (int32_t i = first; i < end; i++) {
    QccStatement &st = g_program.statements[i];
    if (st.op < 0 || st.op >= kOpcodeCount) continue;
    const OpcodeInfo &row = g_opcodes[st.op];
    if (row.kindA != OperandNone) visit(st, 0);
    if (row.kindB != OperandNone) visit(st, 1);
    if (row.kindC != OperandNone) visit(st, 2);
  }
}

// The "locked_%i" local that replaces the temporary at slot `o` of `n`
// words in the current function.
static QccDef *MakeLockedLocal(int32_t o, int32_t n) {
  QccDef *local = MakeAnonymousDef(type_float, g_defs.currentFunction,
                                   n == 1 ? 0 : n);
  char name[32];
  snprintf(name, sizeof name, "locked_%i", o);
  local->name = HunkStrdup(name);
  local->referenced = true;
  return local;
}

// Orders slot indices.
static int CompareIndices(const void *a, const void *b) {
  int32_t x = *static_cast<const int32_t *>(a);
  int32_t y = *static_cast<const int32_t *>(b);
  return (x > y) - (x < y);
}

// Turns every locked temporary used in [first, end) into a local of the
// current function (made in slot order), redirects those operands, and
// clears the locks. Holders saved into such a temporary since the last
// resolution follow it; holders of earlier functions keep their storage.
void ResolveLockedTemps(int32_t firstStatement, int32_t endStatement) {
  if (firstStatement < 0) firstStatement = 0;
  if (endStatement > g_program.numStatements)
    endStatement = g_program.numStatements;
  if (g_temps.lockedCount > 0) {
    ForEachTypedOperand(firstStatement, endStatement, [](QccStatement &st, int at) {
      if (TempSlot *slot = LockedSlotOf(StatementOperand(st, at))) slot->used = true;
    });
    qsort(g_temps.locked, size_t(g_temps.lockedCount), sizeof(int32_t),
          CompareIndices);
    for (int32_t i = 0; i < g_temps.lockedCount; i++) {
      TempSlot *slot = TempSlotAt(g_temps.locked[i]);
      if (!slot->used) continue;
      slot->lockedLocal = MakeLockedLocal(slot->index, int32_t(slot->size));
      g_temps.lockedWords += int32_t(slot->size);
    }
    ForEachTypedOperand(firstStatement, endStatement, [](QccStatement &st, int at) {
      if (TempSlot *slot = LockedSlotOf(StatementOperand(st, at)))
        if (slot->lockedLocal) SetOperandDef(&st, at, slot->lockedLocal);
    });
  }
  for (int32_t i = 0; i < g_temps.savedCount; i++) {
    ReturnHolder *h = g_temps.saved[i];
    TempSlot *slot = TempSlotOf(StandsFor(h));
    if (slot && slot->lockedLocal) {
      SetStandsFor(h, slot->lockedLocal);
      h->def.name = slot->lockedLocal->name;
    }
  }
  for (int32_t i = 0; i < g_temps.lockedCount; i++) {
    TempSlot *slot = TempSlotAt(g_temps.locked[i]);
    slot->locked = false;
    slot->used = false;
    slot->lockedLocal = nullptr;
  }
  g_temps.lockedCount = 0;
  g_temps.savedCount = 0;
}

// Fatal error 79: global storage is full.
[[noreturn]] static void GlobalsExceeded() {
  if (OptimisationOn(OptOverlaptemps) && OptimisationOn(OptLocalsOverlapping))
    FatalError(kErrorTooManyRegisters, "numpr_globals exceeded MAX_REGS");
  FatalError(kErrorTooManyRegisters,
             "numpr_globals exceeded MAX_REGS - you'll need to use more "
             "optimisations");
}

// How many holders ahead of the one being placed are fetched.
enum : int32_t { kHoldersAhead = 8 };

// Places every holder at the definition it stands for, newest first.
static void PlaceHolders() {
  const uint32_t *refs = g_temps.holders;
  for (int32_t i = g_temps.holderCount - 1; i >= 0; --i) {
    if (i >= kHoldersAhead) __builtin_prefetch(HunkRecord(refs[i - kHoldersAhead]));
    ReturnHolder *h = static_cast<ReturnHolder *>(HunkRecord(refs[i]));
    if (QccDef *standsFor = StandsFor(h)) h->def.offset = standsFor->offset;
  }
}

// Places every temporary after the other globals, then every holder at the
// definition it stands for.
void AssignTempStorage() {
  int64_t running = g_program.numGlobals;
  for (int32_t i = 0; i < g_temps.used; i += TempStep(i)) {
    TempSlot *slot = TempSlotAt(i);
    slot->def->offset = uint32_t(running);
    running += TempStep(i);
    if (running >= g_session.limits.maxRegs) GlobalsExceeded();
  }
  g_program.numGlobals = int32_t(running);
  PlaceHolders();
  g_temps.holderCount = 0;
  g_temps.pending = nullptr;
}

// The definition of the return global ("return", global offset 1).
QccDef *ReturnGlobal() {
  if (g_temps.returnGlobal) return g_temps.returnGlobal;
  if (g_defs.globals && g_hashOps.get)
    g_temps.returnGlobal =
        static_cast<QccDef *>(g_hashOps.get(g_defs.globals, "return"));
  if (!g_temps.returnGlobal) {
    // No system definition: stand in with an unlisted vector at offset 1.
    QccDef *def = static_cast<QccDef *>(HunkAlloc(sizeof(QccDef)));
    def->type = type_vector;
    def->name = "return";
    SetDefRoot(def, def);
    def->offset = 1;
    def->storageSize = 3;
    def->referenced = true;
    g_temps.returnGlobal = def;
  }
  return g_temps.returnGlobal;
}

// A holder for what the last call left in the return global.
QccValue NewReturnHolder(const QccValue &value, QccType *type) {
  QccDef *returnGlobal = ReturnGlobal();
  ReturnHolder *h = static_cast<ReturnHolder *>(HunkAlloc(sizeof *h));
  // Written whole first: the bit fields are read before they are written,
  // and a fresh page read first maps the zero page only to fault again.
  memset(h, 0, sizeof *h);
  QccDef *def = &h->def;
  def->type = type;
  def->name = returnGlobal->name;
  SetDefRoot(def, def);
  def->storageSize = TempSize(type);
  def->notWritten = true;
  def->referenced = true;
  def->recordKind = kRecordHolder;
  def->tail.holderCreatedAt = g_program.numStatements;
  SetStandsFor(h, returnGlobal);
  PushItem(g_temps.holders, g_temps.holderCount, g_temps.holderCapacity, HunkRef(h));
  SetNextPendingHolder(h, g_temps.pending);
  g_temps.pending = h;
  ReleaseRef(value);
  def->refCount = 1;
  return QccValue{def, 0, type};
}

// Copies the holder's value out of the return global into a temporary that
// the holder becomes; statements already emitted keep reading the return
// global.
static void SaveHolder(ReturnHolder *h) {
  QccDef *source = StandsFor(h);
  QccDef *def = &h->def;
  QccType *type = def->type;
  if (!type || type->kind == kTypeVariant) type = type_vector;
  QccValue temp = NewTemp(type);
  const uint32_t ref = HunkRef(def);
  for (int32_t i = HolderCreatedAt(h); i < g_program.numStatements; i++) {
    QccStatement &st = g_program.statements[i];
    for (int slot = 0; slot < 3; slot++)
      if (OperandDefRef(StatementOperand(st, slot)) == ref) SetOperandDef(&st, slot, source);
  }
  // The holder's outstanding references now count on the temporary.
  temp.def->refCount += def->refCount;
  SetDefRoot(def, temp.def);
  def->name = temp.def->name;
  SetTempSlot(def, TempSlotOf(temp.def));
  def->offset = temp.def->offset;
  SetStandsFor(h, temp.def);
  PushItem(g_temps.saved, g_temps.savedCount, g_temps.savedCapacity, h);
  int op = type->kind == kTypeVector ? OP_STORE_V : OP_STORE_F;
  EmitStatementUnchecked(op, QccValue{source, 0, type}, temp, NoValue(), true);
  ReleaseRef(temp);
}

// Saves the pending holders that stand for `def` (all of them when null).
void SaveReturnHolders(QccDef *def) {
  ReturnHolder *previous = nullptr;  // the last holder kept on the list
  for (ReturnHolder *h = g_temps.pending; h;) {
    if (def && StandsFor(h) != def) {
      previous = h;
      h = NextPendingHolder(h);
      continue;
    }
    if (previous)
      SetNextPendingHolder(previous, NextPendingHolder(h));
    else
      g_temps.pending = NextPendingHolder(h);
    SetNextPendingHolder(h, nullptr);
    if (h->def.refCount > 0) SaveHolder(h);
    // Saving may change the list: go on from where the holder was.
    h = previous ? NextPendingHolder(previous) : g_temps.pending;
  }
}

// Operands and l-value references of the code generator, and the reference
// counts that say when the storage behind a value may be reused.
#pragma once

#include <cstdint>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/immediate_pool.h"

struct QccType;
struct AccessorProperty;
struct HashTable;

// An operand: a definition (or none for a bare number such as a jump
// distance), a word offset into the definition's storage, and its type.
struct QccValue {
  QccDef *def;
  int32_t offset;
  QccType *type;
};

// What a reference designates.
enum RefKind : int32_t {
  RefValue = 0,         // plain value: definition, immediate or temporary
  RefArrayElement = 1,  // base[index]
  RefArray = 2,         // a whole array
  RefPointer = 3,       // the target of a pointer
  RefField = 4,         // entity.field
  RefStringChar = 5,    // a character of a string
  RefMethod = 6,        // a method of an entity
  RefAccessor = 7       // an accessor property
};

// An l-value reference: the result of parsing an expression before it is
// read or assigned.
struct QccRef {
  int32_t kind;          // RefKind
  QccValue base;         // variable, array, pointer, entity or string
  QccValue index;        // element, field, character or accessor index
  QccType *type;         // type of the referenced value
  AccessorProperty *accessor;  // the property used (kind 7), else null
  int32_t postIncrement;       // pending post-increment count
  int32_t readOnly;            // 32-bit boolean
};

// The value with no definition, offset 0 and no type.
inline QccValue NoValue() { return QccValue{nullptr, 0, nullptr}; }

// The warnings of TakeRef and ReleaseRef: a root taken again after it was
// fully freed (its temporary slot is live again), and a root freed more
// often than taken.
void ReportTakenAfterFree(const QccDef *def, QccDef *root);
void ReportOverFreed(const QccDef *def);

// Raises the reference count of the value's root (nothing without a
// definition); warns when the root had already been fully freed. Inline:
// every operand is counted.
inline void TakeRef(QccDef *def) {
  if (!def) return;
  QccDef *root = DefRoot(def);
  if (!root) return;
  if (root->refCount == 0) ReportTakenAfterFree(def, root);
  root->refCount++;
}
inline void TakeRef(const QccValue &value) { TakeRef(value.def); }
// Lowers the reference count of the value's root; warns when it goes
// negative.
inline void ReleaseRef(QccDef *def) {
  if (!def) return;
  QccDef *root = DefRoot(def);
  if (!root) return;
  if (--root->refCount < 0) ReportOverFreed(def);
}
inline void ReleaseRef(const QccValue &value) { ReleaseRef(value.def); }

// A reference to a plain value, read-only when the value has no definition
// or a constant one.
inline QccRef RefFromValue(const QccValue &value) {
  // Every field written once, not zeroed first.
  return QccRef{RefValue, value, NoValue(), value.type, nullptr, 0,
                !value.def || value.def->constant};
}
// A general reference; `type` defaults to the base's type when null.
QccRef MakeRef(int32_t kind, const QccValue &base, const QccValue &index,
               QccType *type, bool readOnly);
// A reference to an accessor property whose value type is `propertyType`.
QccRef MakeAccessorRef(const QccValue &base, const QccValue &index,
                       AccessorProperty *property, QccType *propertyType,
                       bool readOnly);

// Names of values for listings and messages.
enum : int { kValueTextSize = 1024 };
// Writes the listing text of a value into `buffer` (kValueTextSize bytes)
// and returns it; an immediate named this way is marked referenced.
const char *ValueText(const QccValue &value, char *buffer);
// Short name for messages (static text, a type name or a definition name).
const char *ValueName(const QccValue &value);
// Short name of a reference for messages, written into `buffer` of `size`.
const char *RefName(const QccRef &ref, char *buffer, int size);
// Writes "a op b" of the statement that last wrote a temporary of the
// current function; false (and an empty buffer) when there is none.
bool DescribeTemp(const QccDef *temp, char *buffer, int size);

// ---------------------------------------------------------------------------
// Temporaries and return-value holders.

struct QccFunction;

// One slot of the temporaries table. A temporary of n words occupies n
// consecutive slots; the first records n, the others 0.
struct TempSlot {
  QccDef *def;            // the slot's own definition (the temporary)
  bool locked;            // live across a call
  uint32_t size;          // n in the first slot, else 0
  QccFunction *function;  // function being compiled when last handed out
  int32_t createdAt;      // statement count when last handed out
  int32_t index;          // position in the table
  bool listedLive;        // on TempState::live
  bool used;              // scratch mark of ResolveLockedTemps
  QccDef *lockedLocal;    // the local replacing it while it is resolved
};

// A return-value holder: stands for the value a call left in the return
// global until it must be saved. Its definition is the whole record: the
// links (compile-hunk references: a big program has one holder for every
// call whose result is used) are in the places of the fields of the tail a
// holder has no use for (QccDefTail).
struct ReturnHolder {
  QccDef def;  // the holder's definition, of kind kRecordHolder
};

// The definition a holder currently stands for, or null; and setting it.
inline QccDef *StandsFor(const ReturnHolder *h) {
  return static_cast<QccDef *>(HunkRecord(h->def.tail.holderStandsForRef));
}
inline void SetStandsFor(ReturnHolder *h, const QccDef *def) {
  h->def.tail.holderStandsForRef = HunkRef(def);
}
// The next holder that may still need saving, or null; and setting it.
inline ReturnHolder *NextPendingHolder(const ReturnHolder *h) {
  return static_cast<ReturnHolder *>(HunkRecord(h->def.tail.holderNextPendingRef));
}
inline void SetNextPendingHolder(ReturnHolder *h, const ReturnHolder *next) {
  h->def.tail.holderNextPendingRef = HunkRef(next);
}
// The statement count when the holder was made.
inline int32_t HolderCreatedAt(const ReturnHolder *h) {
  return h->def.tail.holderCreatedAt;
}

enum : int { kTempChunkSlots = 64 };

// The temporaries table of the run. Slots live in 64-slot chunks from the
// compile hunk, so a slot never moves once made.
struct TempState {
  TempSlot **chunks;      // chunk directory (heap)
  int32_t chunkCount;
  int32_t used;           // slots in use
  int32_t lockedWords;    // statistics: words turned into locked locals
  ReturnHolder *pending;  // holders that may still need saving
  QccDef *returnGlobal;   // the "return" definition (looked up when null)

  // Slot lists (heap arrays of first-slot indices): temporaries that may be
  // live, temporaries locked since the last resolution, and holders saved
  // into temporaries since then.
  int32_t *live;
  int32_t liveCount, liveCapacity;
  int32_t *locked;
  int32_t lockedCount, lockedCapacity;
  ReturnHolder **saved;
  int32_t savedCount, savedCapacity;
  // Every holder not yet given storage, in the order made (compile-hunk
  // references): an array rather than a chain through the holders, so
  // storage assignment reads them side by side instead of one miss after
  // another.
  uint32_t *holders;
  int32_t holderCount, holderCapacity;
};

extern TempState g_temps;

// The slot at `index` (0 <= index < g_temps.used).
inline TempSlot *TempSlotAt(int32_t index) {
  const uint32_t at = uint32_t(index);  // unsigned: a shift and a mask
  return &g_temps.chunks[at / kTempChunkSlots][at % kTempChunkSlots];
}
// True when the definition is a temporary (or a holder that became one).
inline bool IsTemp(const QccDef *def) { return def && TempSlotOf(def); }

// A temporary of `type` holding one reference.
QccValue NewTemp(QccType *type);
// Notes that the temporary of `slot` holds references again.
void NoteTempLive(TempSlot *slot);
// Marks every live temporary except the one of `except` as locked.
void LockLiveTemps(const QccDef *except);
// Turns the locked temporaries used in statements [first, end) into
// "locked_%i" locals of the current function.
void ResolveLockedTemps(int32_t firstStatement, int32_t endStatement);
// Gives every temporary and holder its global offset, after all other
// globals; advances g_program.numGlobals. Fatal error 79 at MAX_REGS.
void AssignTempStorage();
// Frees the temporaries table and clears the holder chains.
void ResetTemps();
// The definition of the return global ("return", global offset 1).
QccDef *ReturnGlobal();
// True when the definition is a return-value holder.
inline bool IsReturnHolder(const QccDef *def) {
  return def && def->recordKind == kRecordHolder;
}
// A holder for the return global's current content; releases `value`.
QccValue NewReturnHolder(const QccValue &value, QccType *type);
// Saves the pending holders that stand for `def` (all when null) before the
// return global is overwritten.
void SaveReturnHolders(QccDef *def);

// ---------------------------------------------------------------------------
// Immediates.

// The immediate pools of the run.
struct ImmediateState {
  ImmediatePool numbers;    // float and integer, keyed by the bit pattern
  ImmediatePool strings;    // keyed by the interned text
  HashTable *translatable;  // keyed by the interned text
  int32_t translationCounter;  // last "dotranslate_%i" number used
  bool released;               // the lookup tables were given back
  // Statistics of the vector scan.
  int64_t vectorDefsScanned, vectorConstantsSeen, vectorsCompared;
};

extern ImmediateState g_immediates;

// Makes the immediate pools and the vector constant index (each starting
// small and growing) and clears the counters; once per run after the hunk.
void InitImmediates();
// Gives back the lookup tables of the numeric and string immediates and the
// vector constant index once the program is complete (the writer makes no
// immediates, and a big program's tables are megabytes); an immediate asked
// for after that finds its pool made again from the definition list.
void ReleaseImmediateLookups();

QccValue FloatImmediate(float f);
// Starts fetching the numbers pool's slot for a 32-bit pattern that will
// soon be asked for (a number just scanned).
void PrefetchNumericImmediate(uint32_t bits);
QccValue IntegerImmediate(int32_t i);
QccValue VectorImmediate(float x, float y, float z);
QccValue StringImmediate(const char *text);
QccValue TranslatableString(const char *text);
QccValue StringImmediateByTable(const char *text, bool translate);
// The immediate of the current immediate token, which it consumes
// (adjacent string literals are joined).
QccValue ParseImmediate();

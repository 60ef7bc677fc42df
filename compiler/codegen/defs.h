// Definitions (globals, locals, fields, functions, constants, immediates and
// temporaries), the two name tables, find-or-create with its redeclaration
// rules, the automatic sub-definitions and the function records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compiler/driver/session.h"

struct QccType;
struct QccRef;  // compiler/codegen/values.h
struct QccFunction;
struct HashTable;
struct TempSlot;

// The fields after a definition's head, read and written only through the
// accessors below, which know the record's kind (QccDef::recordKind): an
// immediate's record ends before them (its value words follow its head; it
// is its own root and last sub-definition and has none of the others); a
// vector component's ends after its scope (its storage block is its
// root's, it is its own last sub-definition); a small root's ends after
// its last sub-definition, its storage block's words in place of the rest;
// a return-value holder keeps its own links in the places of the fields it
// has no use for (ReturnHolder).
struct QccDefTail {
  uint32_t rootRef;  // owner of the storage block (itself for a root)
  union {
    uint32_t nextLocalRef;        // next on the locals chain of the function
    uint32_t holderStandsForRef;  // definition it currently stands for
  };
  uint32_t scopeRef;  // owning function of a local; 0 otherwise
  union {
    uint32_t lastSubRef;            // last definition made with this one
    uint32_t holderNextPendingRef;  // holders that may still need saving
  };
  uint32_t tempSlotRef;  // temporaries and holders: their slot; 0 otherwise
  union {
    uint32_t valueRef;        // the root's storage block (HunkWordRef)
    int32_t holderCreatedAt;  // statement count when made
  };
  int32_t arraySize;  // 0 for no array; -1 while the size is unknown
};

struct QccDef {
  QccType *type;        // null only in the reserved head record
  const char *name;     // hunk copy
  // Links kept as compile-hunk references (DefNext and those of the tail):
  // a big program has a million records.
  uint32_t nextRef;       // next definition in creation order
  uint32_t offset;      // words from the start of the root's block
  uint32_t storageSize; // words: type size * max(arraySize, 1)
  int32_t refCount;     // live references (only the root's counts)
  int32_t file;         // string-table offset of the defining file
  int32_t line;         // line of the definition
  // The small fields share one word: a big program has a million records.
  int8_t initialised;   // 0 no, 1 yes, 2 extern, 3 provisional
  int8_t constant;      // 0 variable, 1 constant, 2 constant field

  // Mark bits, group A.
  bool referenced : 1;
  bool shared : 1;
  bool saved : 1;
  bool isStatic : 1;
  bool hidden : 1;
  // Mark bits, group B.
  bool notWritten : 1;
  bool isInline : 1;
  bool used : 1;
  bool local : 1;
  // Storage assignment's marks of a root (valid from storage assignment on).
  bool markNeeded : 1;  // the group gets storage
  bool markPlaced : 1;  // the group has its storage
  bool markInUse : 1;   // a definition of the group is used or referenced
  bool called : 1;        // a call of this function was emitted
  // Which tail the record has (kRecordFull, kRecordImmediate: the record
  // ends here, its value words in place of the tail, kRecordHolder: a
  // return-value holder's, its links in place of fields it has no use for,
  // kRecordComponent: a vector component's, ending after its scope, or
  // kRecordOwnBlock: a small root's, its block after its last
  // sub-definition). One field, so the accessors test it once.
  uint8_t recordKind : 3;
  // The documentation text is kept apart (DefComment): few have one.
  QccDefTail tail;  // absent in an immediate's record: use the accessors
};

// The kinds of record (QccDef::recordKind).
enum : uint8_t {
  kRecordFull = 0,
  kRecordImmediate = 1,
  kRecordHolder = 2,
  kRecordComponent = 3,
  kRecordOwnBlock = 4,
};
// The most words a root keeps in its own record (kRecordOwnBlock).
enum : uint32_t { kOwnBlockMaxWords = 3 };

// Bytes of an immediate's record before its value words, and of a vector
// component's record.
inline constexpr size_t kImmediateHeadBytes = offsetof(QccDef, tail);
inline constexpr size_t kComponentRecordBytes = offsetof(QccDef, tail.lastSubRef);
inline constexpr size_t kOwnBlockHeadBytes = offsetof(QccDef, tail.tempSlotRef);
static_assert(kImmediateHeadBytes % 4 == 0, "value words follow the head");
static_assert(sizeof(void *) != 8 ||
                  (kImmediateHeadBytes == 44 && kComponentRecordBytes == 56 &&
                   kOwnBlockHeadBytes == 60 && sizeof(QccDef) == 72),
              "definition records are 72 bytes, a component's 56, an immediate's head 44 and "
              "a small root's 60, on 64-bit hosts");

// A field was to be set on a record that lacks it (an immediate's, a vector
// component's) or keeps other fields in its place (a holder's): a fault of
// the compiler itself.
[[noreturn]] void ReportImmediateTail();

// Whether the record is an immediate's, without a tail.
inline bool IsImmediateRecord(const QccDef *def) {
  return def->recordKind == kRecordImmediate;
}
// Whether the record is a full definition's, with every field.
inline bool IsFullRecord(const QccDef *def) {
  return def->recordKind == kRecordFull;
}

// A 32-bit reference to words inside the hunk (their offset in words, plus
// one), 0 for null; fatal for a pointer outside the hunk. Storage blocks
// are packed on word boundaries (AllocValueWords): a one-word block takes
// four bytes, not a record's eight.
inline uint32_t HunkWordRef(const uint32_t *words) {
  if (!words) return 0;
  uintptr_t offset = reinterpret_cast<uintptr_t>(words) -
                     reinterpret_cast<uintptr_t>(g_session.hunk);
  if (offset >= g_session.hunkUsed || offset % 4) ReportRecordOutsideHunk();
  return uint32_t(offset / 4 + 1);
}
// The words of a reference made by HunkWordRef, or null for 0.
inline uint32_t *HunkWords(uint32_t ref) {
  return ref ? reinterpret_cast<uint32_t *>(g_session.hunk + size_t(ref - 1) * 4)
             : nullptr;
}
// `count` zero-filled words of a storage block from the hunk, packed with
// the blocks before them.
uint32_t *AllocValueWords(uint32_t count);

// The next definition in creation order, or null; and setting it.
inline QccDef *DefNext(const QccDef *def) {
  return static_cast<QccDef *>(HunkRecord(def->nextRef));
}
inline void SetDefNext(QccDef *def, const QccDef *next) {
  def->nextRef = HunkRef(next);
}

// Whether the record has a scope and a locals link: a full definition's, a
// component's or a small root's.
inline bool HasScopeFields(const QccDef *def) {
  return def->recordKind != kRecordImmediate && def->recordKind != kRecordHolder;
}

// The owner of a definition's storage block (itself for a root and for an
// immediate; null for a record made without one); and setting it.
inline QccDef *DefRoot(const QccDef *def) {
  if (IsImmediateRecord(def)) return const_cast<QccDef *>(def);
  return static_cast<QccDef *>(HunkRecord(def->tail.rootRef));
}
inline void SetDefRoot(QccDef *def, const QccDef *root) {
  if (IsImmediateRecord(def)) ReportImmediateTail();
  def->tail.rootRef = HunkRef(root);
}

// The value words of an immediate's record (of the pools, which hold only
// immediates).
inline uint32_t *ImmediateWords(const QccDef *def) {
  return reinterpret_cast<uint32_t *>(const_cast<char *>(
      reinterpret_cast<const char *>(def) + kImmediateHeadBytes));
}

// The words a small root keeps in its own record.
inline uint32_t *OwnBlockWords(const QccDef *def) {
  return reinterpret_cast<uint32_t *>(const_cast<char *>(
      reinterpret_cast<const char *>(def) + kOwnBlockHeadBytes));
}
// The storage block of a root: a full record's, a small root's or an
// immediate's.
inline uint32_t *RootWords(const QccDef *root) {
  if (IsFullRecord(root)) return HunkWords(root->tail.valueRef);
  if (root->recordKind == kRecordOwnBlock) return OwnBlockWords(root);
  return ImmediateWords(root);
}

// The storage block of a definition's root (null for a record made without
// one and for a holder; an immediate's value words; a component's root's
// block); and setting it.
inline uint32_t *DefValue(const QccDef *def) {
  if (IsFullRecord(def)) return HunkWords(def->tail.valueRef);
  if (def->recordKind == kRecordOwnBlock) return OwnBlockWords(def);
  if (IsImmediateRecord(def)) return ImmediateWords(def);
  if (def->recordKind == kRecordHolder) return nullptr;
  // A component's root is a root of its own.
  return RootWords(static_cast<const QccDef *>(HunkRecord(def->tail.rootRef)));
}
inline void SetDefValue(QccDef *def, const uint32_t *value) {
  if (!IsFullRecord(def)) ReportImmediateTail();
  def->tail.valueRef = HunkWordRef(value);
}

// The function a local belongs to, or null for a global; and setting it.
inline QccFunction *DefScope(const QccDef *def) {
  if (!HasScopeFields(def)) return nullptr;
  return static_cast<QccFunction *>(HunkRecord(def->tail.scopeRef));
}
inline void SetDefScope(QccDef *def, const QccFunction *scope) {
  if (!HasScopeFields(def)) ReportImmediateTail();
  def->tail.scopeRef = HunkRef(scope);
}

// Whether a record has the temporary-slot field (full records and holders).
inline bool HasTempSlotField(const QccDef *def) {
  return def->recordKind == kRecordFull || def->recordKind == kRecordHolder;
}

// The slot of a temporary, or null for any other definition; and setting it.
inline TempSlot *TempSlotOf(const QccDef *def) {
  if (!HasTempSlotField(def)) return nullptr;
  return static_cast<TempSlot *>(HunkRecord(def->tail.tempSlotRef));
}
inline void SetTempSlot(QccDef *def, const TempSlot *slot) {
  if (!HasTempSlotField(def)) ReportImmediateTail();
  def->tail.tempSlotRef = HunkRef(slot);
}

// The next definition on the locals chain, or null; and setting it.
inline QccDef *NextLocal(const QccDef *def) {
  if (!HasScopeFields(def)) return nullptr;
  return static_cast<QccDef *>(HunkRecord(def->tail.nextLocalRef));
}
inline void SetNextLocal(QccDef *def, const QccDef *next) {
  if (!HasScopeFields(def)) ReportImmediateTail();
  def->tail.nextLocalRef = HunkRef(next);
}
// The last definition made together with this one (its elements and
// components; itself for an immediate and a component), or null; and
// setting it.
inline QccDef *LastSub(const QccDef *def) {
  if (IsFullRecord(def) || def->recordKind == kRecordOwnBlock)
    return static_cast<QccDef *>(HunkRecord(def->tail.lastSubRef));
  if (def->recordKind == kRecordHolder) return nullptr;
  return const_cast<QccDef *>(def);
}
inline void SetLastSub(QccDef *def, const QccDef *last) {
  if (!IsFullRecord(def) && def->recordKind != kRecordOwnBlock) ReportImmediateTail();
  def->tail.lastSubRef = HunkRef(last);
}

// The element count of an array definition (0 for none, -1 while unknown;
// 0 for the records without one); and setting it.
inline int32_t DefArraySize(const QccDef *def) {
  return IsFullRecord(def) ? def->tail.arraySize : 0;
}
inline void SetDefArraySize(QccDef *def, int32_t arraySize) {
  if (!IsFullRecord(def)) ReportImmediateTail();
  def->tail.arraySize = arraySize;
}

struct QccFunction {
  int32_t builtin;         // builtin number; 0 for a compiled body
  int32_t firstStatement;  // -1 until a body is compiled
  int32_t fileOffset;      // string-table offset of the file
  const char *fileName;
  int32_t line;
  const char *name;        // "" for an anonymous function
  QccFunction *enclosing;  // function being compiled when this one was made
  QccType *type;
  QccDef *def;
  QccDef *parameters;      // filled by the locals layout; null at creation
  uint32_t flags;          // written by the parser
  bool localsApart = false;  // locals keep storage of their own (locals layout)
};

// Creation flags of FindOrCreateDef / MakeDef.
enum : uint32_t {
  kDefSaved = 0x01,
  kDefStatic = 0x02,
  kDefConstant = 0x04,
  kDefStrip = 0x08,
  kDefSilent = 0x10,  // no "%s defined static" warning
  kDefInline = 0x20,
  kDefUsed = 0x40,
};

// Modes of FindOrCreateDef.
enum : int {
  kDefLookup = 0,        // look up only
  kDefCreate = 1,        // find or create
  kDefCreateUnique = 2,  // find or create; an existing local of the scope is
                         // an error
};

// The definition state of the run (the definition list itself, the function
// array and the global storage are in g_program).
struct DefinitionState {
  HashTable *globals;  // definitions made with no scope
  HashTable *locals;   // definitions made with a scope (all functions)
  QccFunction *currentFunction;  // null at file scope; the current file's
                                 // string offset and line are g_lexer's
                                 // fileNameOffset and line
  // The class whose members are being compiled (a method body, a
  // "Class::member" value), or null: member lookup, this, super and
  // implicit this.field use it, and while it is set a field operand counts
  // for its value type when instruction rows are chosen.
  QccType *currentClass;
  // When set, every new entered global is written here as "%s %s;\n"
  // (type name, name): the open assembler listing.
  void (*listGlobal)(const char *text);
  // Documentation texts of definitions, keyed by their hunk references.
  HashTable *comments;
  uint64_t hunkGeneration;  // the hunk reservation the tables were made in
};

extern DefinitionState g_defs;

// Sets up both name tables (bucket storage from the hunk), the reserved head
// record of the definition list and the locals chain. The function array is
// taken from g_program.functions with numFunctions starting at 1.
void InitDefinitions(uint32_t globalBuckets);
// With the flag parms: makes the used vector globals "RETURN" and
// "PARM0".."PARM7" and returns 1, the first free global offset; otherwise
// makes nothing and returns 28 (past the reserved return and parameter area).
int32_t MakeParmDefinitions();

QccDef *FindOrCreateDef(QccType *type, const char *name, QccFunction *scope,
                        int mode, int32_t arraySize, uint32_t flags);
// FindOrCreateDef with the result as a plain-value reference of offset 0
// and the definition's type; an empty reference when there is none.
QccRef FindOrCreateRef(QccType *type, const char *name, QccFunction *scope,
                       int mode, int32_t arraySize, uint32_t flags);
// Look-up only with no type check.
QccDef *LookupDef(const char *name, QccFunction *scope, int32_t arraySize,
                  uint32_t flags);
// Whether look-ups compare names exactly (names do not ignore case), so
// that LookupDefByKey may serve.
bool NameLookupsAreExact();
// LookupDef(name, scope, -1, 0) of a compile whose look-ups are exact, for
// a name whose key value (HashKeyValue) the caller has; `name` need not be
// a pooled copy.
QccDef *LookupDefByKey(const char *name, uint32_t key, QccFunction *scope);
QccDef *MakeDef(QccType *type, const char *name, QccFunction *scope,
                int32_t arraySize, QccDef *root, uint32_t offset, bool enter,
                uint32_t flags);
QccDef *MakeAnonymousDef(QccType *type, QccFunction *scope, int32_t arraySize);
void ExpandFieldMembers(QccType *fieldType, const char *baseName,
                        QccFunction *scope, int32_t *fieldCounter,
                        uint32_t flags);
QccDef *FindClassMember(const char *name, QccType *classType);

// The documentation text of a definition, or null; and setting it.
const char *DefComment(const QccDef *def);
void SetDefComment(const QccDef *def, const char *text);

QccFunction *NewFunction(QccDef *def, int32_t builtin);
QccFunction *NewFunctionForBody(QccDef *def, QccType *type);

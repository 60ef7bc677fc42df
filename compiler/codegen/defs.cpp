// Making definitions: the definition list, the locals chain, storage blocks
// shared with a root, the automatic sub-definitions (array elements, vector
// components, struct members) and the function records.
#include "compiler/codegen/defs.h"

#include <cstdio>
#include <cstring>

#include "compiler/codegen/conversions.h"
#include "compiler/codegen/program.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/populator.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/hash.h"
#include "compiler/language/lexer.h"
#include "compiler/language/name_pool.h"
#include "compiler/language/types.h"

DefinitionState g_defs;

namespace {

HashTable g_globalTable;
HashTable g_localTable;
HashTable g_commentTable;

enum : uint32_t { kLocalBuckets = 128, kCommentBuckets = 1u << 16 };

// The stored name "<a><b><c>": from the name pool, or a hunk copy of its
// own when it is too long for the joining buffer.
const char *JoinName(const char *a, const char *b, const char *c) {
  size_t lengthA = std::strlen(a), lengthB = std::strlen(b), lengthC = std::strlen(c);
  size_t length = lengthA + lengthB + lengthC;
  char buffer[512];
  char *text = length < sizeof buffer
                   ? buffer
                   : static_cast<char *>(HunkAlloc(length + 1));
  std::memcpy(text, a, lengthA);
  std::memcpy(text + lengthA, b, lengthB);
  std::memcpy(text + lengthA + lengthB, c, lengthC + 1);
  if (text != buffer) return text;
  return PoolNameAfter(buffer, length, lengthA, NameKeyValue(a));
}

// A name that, while its keyword is on, should not be a variable name.
struct KeywordName {
  const char *name;
  KeywordId keyword;
};

// The checked names; "break" and "float" have extra conditions.
constexpr KeywordName kKeywordNames[] = {
    {"var", KeywordVar},          {"thinktime", KeywordThinktime},
    {"for", KeywordFor},          {"switch", KeywordSwitch},
    {"case", KeywordCase},        {"default", KeywordDefault},
    {"goto", KeywordGoto},        {"break", KeywordBreak},
    {"continue", KeywordContinue}, {"state", KeywordState},
    {"string", KeywordString},    {"float", KeywordFloat},
    {"entity", KeywordEntity},    {"vector", KeywordVector},
    {"asm", KeywordAsm},          {"const", KeywordConst},
};

// Warns about a definition named like an enabled keyword and switches the
// keyword off unless keywords coexist with names.
void CheckKeywordName(const char *name, const QccType *type) {
  // The checked names starting with each byte, as bits of kKeywordNames.
  struct FirstBytes {
    uint16_t names[256];
    constexpr FirstBytes() : names() {
      for (uint32_t i = 0; i < sizeof kKeywordNames / sizeof *kKeywordNames; ++i)
        names[static_cast<unsigned char>(kKeywordNames[i].name[0])] |=
            uint16_t(1u << i);
    }
  };
  static_assert(sizeof kKeywordNames / sizeof *kKeywordNames <= 16,
                "a bit for each checked name");
  static constexpr FirstBytes kFirst{};
  for (uint32_t bits = kFirst.names[static_cast<unsigned char>(name[0])]; bits;
       bits &= bits - 1) {
    const KeywordName &k = kKeywordNames[__builtin_ctz(bits)];
    if (std::strcmp(name, k.name) != 0) continue;
    if (!KeywordOn(k.keyword)) return;
    if (k.keyword == KeywordBreak && type && type->kind == kTypeFunction)
      return;
    if (k.keyword == KeywordFloat && g_targetOption == TargetHexen2) return;
    bool coexist = FlagOn(FlagKce);
    ReportWarning(kWarnKeywordAsName, "\"%s\" keyword used as variable name%s",
                  k.name, coexist ? " - coexisting" : " - disabling");
    SetKeyword(k.keyword, coexist);
    return;
  }
}

// Appends a fresh record of `kind` to the definition list (and the locals
// chain); a small root's holds `words` words of storage.
QccDef *AppendDef(bool onLocalsChain, uint8_t kind, uint32_t words) {
  QccDef *d;
  // Written whole first: the small fields share a word that is read before
  // it is written, and a fresh page read first maps the zero page only to
  // fault again at the write.
  if (kind == kRecordComponent) {
    d = static_cast<QccDef *>(HunkAlloc(kComponentRecordBytes));
    std::memset(d, 0, kComponentRecordBytes);
  } else if (kind == kRecordOwnBlock && words == 1) {
    d = static_cast<QccDef *>(HunkAlloc(kOwnBlockHeadBytes + sizeof(uint32_t)));
    std::memset(d, 0, kOwnBlockHeadBytes + sizeof(uint32_t));
  } else {
    static_assert(kOwnBlockHeadBytes + kOwnBlockMaxWords * sizeof(uint32_t) <= sizeof(QccDef),
                  "a small root's record is no longer than a full one");
    d = static_cast<QccDef *>(HunkAlloc(sizeof(QccDef)));
    std::memset(d, 0, sizeof(QccDef));
  }
  d->recordKind = kind;
  SetDefNext(g_program.defTail, d);
  g_program.defTail = d;
  if (onLocalsChain) {
    SetNextLocal(g_program.localTail, d);
    g_program.localTail = d;
    d->local = true;
  }
  return d;
}

QccDef *MakeDefinition(QccType *type, const char *name, QccFunction *scope,
                       int32_t arraySize, QccDef *root, uint32_t offset,
                       bool enter, uint32_t flags, bool anonymous);

// Enters a whole definition into its name table and the listing.
void EnterDef(QccDef *d, QccFunction *scope) {
  HashTable *table = scope ? g_defs.locals : g_defs.globals;
  if (!table) return;
  g_hashOps.add(table, d->name, d, TakeHashEntry(table));
  if (!scope && g_defs.listGlobal) {
    char typeName[256];
    char line[1024];
    std::snprintf(line, sizeof line, "%s %s;\n",
                  TypeName(d->type, typeName, sizeof typeName), d->name);
    g_defs.listGlobal(line);
  }
}

// Sets what every new definition record takes from its type, scope, flags
// and the scanner's place: type, scope, file, line and the flag bits.
static inline void FillDefinitionHead(QccDef *d, QccType *type,
                                      QccFunction *scope, uint32_t flags) {
  d->type = type;
  SetDefScope(d, scope);
  d->file = g_lexer.fileNameOffset;
  d->line = g_lexer.line;
  d->constant = (flags & kDefConstant) ? 1 : 0;
  d->isStatic = (flags & kDefStatic) != 0;
  d->isInline = (flags & kDefInline) != 0;
  d->used = (flags & kDefUsed) != 0;
}

// One component of a vector or vector field `d` (not an array): the record
// MakeDefinition makes for a component, without what a float of a
// component's name never needs (the keyword check: no keyword ends in
// "_x", "_y" or "_z"; sub-definitions of its own).
void MakeComponentDef(QccType *type, const char *name, QccFunction *scope,
                      QccDef *blockRoot, uint32_t offset, bool enter,
                      uint32_t flags) {
  bool onLocalsChain = scope && !(flags & (kDefStatic | kDefConstant));
  QccDef *d = AppendDef(onLocalsChain, kRecordComponent, type->size);
  d->name = PoolNameAgain(name);
  uint32_t nameKey = 0;
  bool pooled = RememberedKeyValue(d->name, &nameKey);
  FillDefinitionHead(d, type, scope, flags);
  d->saved = (flags & kDefSaved) != 0;
  d->notWritten = (flags & kDefStrip) != 0;
  d->storageSize = type->size;
  d->offset = offset;
  SetDefRoot(d, blockRoot);
  if (pooled) RememberKeyValue(d->name, nameKey);
  if (enter) EnterDef(d, scope);
}

// The sub-definitions of one pass: vector components, vector-field
// components, struct or union members.
void MakeSubDefs(QccDef *d, const char *name, const char *suffix,
                 bool wholeOfArray, QccFunction *scope, bool enter,
                 uint32_t flags, bool anonymous) {
  QccType *type = d->type;
  static const char *const kComponents[3] = {"_x", "_y", "_z"};
  bool vector = type->kind == kTypeVector;
  if (vector || (type->kind == kTypeField && type->target &&
                 type->target->kind == kTypeVector)) {
    // d->name is "<name><suffix>", hashed once for the three components.
    uint32_t subFlags = anonymous ? kDefStrip
                        : vector  ? ((flags & ~kDefSaved) | kDefStrip)
                                  : flags;
    uint32_t key = NameKeyValue(d->name);
    QccDef *root = DefRoot(d);
    QccDef *blockRoot = DefRoot(root) ? DefRoot(root) : root;
    // The three names differ only in their last byte: the base is copied
    // once, and each name's key value is the base's run on over "_" and it.
    char buffer[512];
    size_t length = std::strlen(d->name);
    bool joined = length + 2 < sizeof buffer;
    uint32_t underscoreKey = HashKeyStep(key, '_');
    if (joined) {
      std::memcpy(buffer, d->name, length);
      buffer[length] = '_';
      buffer[length + 2] = 0;
    }
    for (int i = 0; i < 3; ++i) {
      const char *componentName;
      if (joined) {
        char letter = static_cast<char>('x' + i);
        buffer[length + 1] = letter;
        componentName = PoolKeyedNameOf(buffer, length + 2,
                                        HashKeyStep(underscoreKey, letter));
      } else {
        componentName = JoinName(d->name, kComponents[i], "");
      }
      MakeComponentDef(vector ? type_float : type_floatfield, componentName,
                       scope, blockRoot, d->offset + i, enter, subFlags);
    }
    return;
  }
  if ((type->kind != kTypeStruct && type->kind != kTypeUnion) || wholeOfArray)
    return;
  d->saved = false;
  for (uint32_t m = 0; m < type->paramCount; ++m) {
    const QccParam &member = type->params[m];
    QccType *memberType = LookThroughAccessor(member.type);
    if (!memberType || memberType->kind == kTypeVoid ||
        memberType->kind == kTypeAccessor)
      continue;
    uint32_t memberFlags = anonymous ? kDefStrip : flags;
    if (memberType->kind == kTypeVector) memberFlags |= kDefConstant;
    char prefix[24];
    std::snprintf(prefix, sizeof prefix, "%s.", suffix);
    const char *memberName =
        JoinName(name, prefix, member.name ? member.name : "");
    QccDef *sub = MakeDefinition(memberType, memberName, scope,
                                 static_cast<int32_t>(member.arraySize), DefRoot(d),
                                 d->offset + member.offset, false, memberFlags,
                                 anonymous);
    if (sub && memberType->kind == kTypeFunction) sub->initialised = 1;
  }
}

// MakeDef, with the sub-definition flags of anonymous storage when asked.
QccDef *MakeDefinition(QccType *type, const char *name, QccFunction *scope,
                       int32_t arraySize, QccDef *root, uint32_t offset,
                       bool enter, uint32_t flags, bool anonymous) {
  if (!type) return nullptr;
  if (name) CheckKeywordName(name, type);
  if (arraySize < 0) return nullptr;
  const char *baseName = name ? name : "";
  bool onLocalsChain = scope && !(flags & (kDefStatic | kDefConstant));
  uint32_t typeSize = type->size;
  uint32_t blockWords = typeSize * (arraySize > 0 ? arraySize : 1);
  QccDef *first = nullptr;
  QccDef *blockRoot = root ? (DefRoot(root) ? DefRoot(root) : root) : nullptr;
  // A root of a few words keeps them in its own record.
  uint32_t ownWords = blockWords ? blockWords : 1;
  bool ownBlock = !blockRoot && arraySize == 0 && ownWords <= kOwnBlockMaxWords;
  bool pooled = false;
  uint32_t nameKey = 0;
  for (int32_t i = -1; i < arraySize; ++i) {
    bool whole = i < 0;
    QccDef *d = AppendDef(onLocalsChain,
                          ownBlock ? kRecordOwnBlock : kRecordFull, ownWords);
    char suffix[16] = "";
    if (!whole) std::snprintf(suffix, sizeof suffix, "[%i]", i);
    d->name = whole ? (name ? PoolNameAgain(name) : "")
                    : JoinName(baseName, suffix, "");
    if (whole) pooled = RememberedKeyValue(d->name, &nameKey);
    FillDefinitionHead(d, type, scope, flags);
    if (whole && arraySize > 0) {
      d->notWritten = true;
    } else {
      d->saved = (flags & kDefSaved) != 0;
      d->notWritten = (flags & kDefStrip) != 0;
    }
    if (whole) {
      if (!ownBlock) SetDefArraySize(d, arraySize);
      d->storageSize = blockWords;
      d->offset = offset;
    } else {
      d->referenced = true;
      d->initialised = 1;
      d->storageSize = typeSize;
      d->offset = offset + static_cast<uint32_t>(i) * typeSize;
    }
    if (!blockRoot) {
      // The block gets at least one word so that its address is valid.
      if (!ownBlock) SetDefValue(d, AllocValueWords(blockWords ? blockWords : 1));
      SetDefRoot(d, d);
      blockRoot = d;
    } else {
      SetDefRoot(d, blockRoot);
      SetDefValue(d, DefValue(blockRoot));
    }
    if (whole) first = d;
    MakeSubDefs(d, baseName, whole ? "" : suffix, whole && arraySize > 0, scope,
                enter, flags, anonymous);
  }
  SetLastSub(first, g_program.defTail);
  // The sub-definitions pooled names of their own; the name table takes
  // the whole name's key value without hashing it again.
  if (pooled) RememberKeyValue(first->name, nameKey);
  if (enter && name) EnterDef(first, scope);
  return first;
}

}  // namespace

// The words of storage blocks not handed out yet, in the hunk they are from.
struct ValueWordArena {
  uint32_t *next;
  uint32_t left;
  uint64_t hunkGeneration;
};
static ValueWordArena g_valueWords;

// Packed storage words; a block larger than a chunk gets one of its own.
uint32_t *AllocValueWords(uint32_t count) {
  enum : uint32_t { kChunkWords = 1024 };
  ValueWordArena &a = g_valueWords;
  if (a.hunkGeneration != g_session.hunkGeneration) a = ValueWordArena{};
  if (count > kChunkWords / 4)
    return static_cast<uint32_t *>(HunkAlloc(sizeof(uint32_t) * size_t(count)));
  if (count > a.left) {
    a.next = static_cast<uint32_t *>(HunkAlloc(sizeof(uint32_t) * kChunkWords));
    // Written once: a block may be read before it is written, and a fresh
    // page read first maps the zero page only to fault again at the write.
    std::memset(a.next, 0, sizeof(uint32_t) * kChunkWords);
    a.left = kChunkWords;
    a.hunkGeneration = g_session.hunkGeneration;
  }
  uint32_t *words = a.next;
  a.next += count;
  a.left -= count;
  return words;
}

// A tail field was to be set on an immediate's record.
void ReportImmediateTail() {
  FatalError(kWarnGeneral, "internal error: an immediate has no such field");
}

// Sets up the name tables, the head record and the locals chain.
void InitDefinitions(uint32_t globalBuckets) {
  if (globalBuckets == 0) globalBuckets = 1;
  NewGrowingHashTable(&g_globalTable, globalBuckets);
  NewHashTable(&g_localTable, kLocalBuckets);
  // Locals leave the table when their function or block ends.
  SetReusesEntries(&g_localTable);
  g_defs = DefinitionState{};
  g_defs.globals = &g_globalTable;
  g_defs.locals = &g_localTable;
  NewGrowingHashTable(&g_commentTable, kCommentBuckets);
  g_defs.comments = &g_commentTable;
  g_defs.hunkGeneration = g_session.hunkGeneration;
  QccDef *head = static_cast<QccDef *>(HunkAlloc(sizeof(QccDef)));
  head->name = "";
  g_program.defHead = head;
  g_program.defTail = head;
  g_program.localTail = head;
}

// RETURN and PARM0..PARM7 for the parms flag; returns the first free offset.
int32_t MakeParmDefinitions() {
  if (!FlagOn(FlagParms)) return 28;
  MakeDef(type_vector, "RETURN", nullptr, 0, nullptr, 0, true, kDefUsed);
  for (int i = 0; i < 8; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "PARM%i", i);
    MakeDef(type_vector, name, nullptr, 0, nullptr, 0, true, kDefUsed);
  }
  return 1;
}

// The documentation text of a definition.
const char *DefComment(const QccDef *def) {
  if (!def || !g_defs.comments) return nullptr;
  return static_cast<const char *>(HashGetInt(g_defs.comments, HunkRef(def)));
}

// Sets the documentation text; the newest one is the one read.
void SetDefComment(const QccDef *def, const char *text) {
  if (!def || !g_defs.comments) return;
  HashAddInt(g_defs.comments, HunkRef(def), const_cast<char *>(text),
             NewHashEntry());
}

// Makes a definition with its elements and sub-definitions.
QccDef *MakeDef(QccType *type, const char *name, QccFunction *scope,
                int32_t arraySize, QccDef *root, uint32_t offset, bool enter,
                uint32_t flags) {
  return MakeDefinition(type, name, scope, arraySize, root, offset, enter,
                        flags, false);
}

// Unnamed storage, never entered; its sub-definitions are strip-only.
QccDef *MakeAnonymousDef(QccType *type, QccFunction *scope, int32_t arraySize) {
  return MakeDefinition(type, nullptr, scope, arraySize, nullptr, 0, false, 0,
                        true);
}

// Takes the next function record; parse error 68 when the array is full.
static QccFunction *TakeFunctionRecord() {
  int32_t count = g_program.numFunctions;
  if (!g_program.functions || count >= g_session.limits.maxFunctions)
    ParseError(
        kErrorGeneral,
        "Too many functions - %i\nAdd \"MAX_FUNCTIONS\" \"%i\" to qcc.cfg",
        count, (count + 4096) & ~4095);
  QccFunction *f = &g_program.functions[count];
  *f = QccFunction{};
  g_program.numFunctions = count + 1;
  NoteRegionUse(kRegionFunctions, size_t(count + 1) * sizeof(QccFunction));
  f->fileOffset = g_lexer.fileNameOffset;
  f->fileName = g_lexer.fileName;
  return f;
}

// A function record for a builtin or a prototype.
QccFunction *NewFunction(QccDef *def, int32_t builtin) {
  QccFunction *f = TakeFunctionRecord();
  f->builtin = builtin;
  f->firstStatement = -1;
  f->line = def ? def->line : 0;
  f->name = def ? def->name : "";
  f->def = def;
  f->type = def ? def->type : nullptr;
  return f;
}

// A function record for a body about to be compiled.
QccFunction *NewFunctionForBody(QccDef *def, QccType *type) {
  QccFunction *f = TakeFunctionRecord();
  f->builtin = 0;
  f->firstStatement = g_program.numStatements;
  f->line = def ? def->line : 0;
  f->name = def ? def->name : "";
  f->def = def;
  f->type = type;
  f->enclosing = g_defs.currentFunction;
  return f;
}

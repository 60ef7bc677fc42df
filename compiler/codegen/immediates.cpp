// The pools of immediates (constants written in the source): float and
// integer immediates shared by bit pattern, strings by text, translatable
// strings in a table of their own, vectors found by bit pattern among the
// constant definitions; and the parsing of the current immediate token.
#include <cstdio>
#include <cstring>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/immediate_pool.h"
#include "compiler/codegen/program.h"
#include "compiler/codegen/string_table.h"
#include "compiler/codegen/values.h"
#include "compiler/codegen/vector_index.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/hash.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"

ImmediateState g_immediates;

static const char kImmediateName[] = "IMMEDIATE";

// A hash table growing up to `buckets` buckets, all from the compile hunk.
static HashTable *NewPoolTable(uint32_t buckets) {
  HashTable *table = static_cast<HashTable *>(HunkAlloc(sizeof(HashTable)));
  NewGrowingHashTable(table, buckets ? buckets : 1);
  return table;
}

// The pool key of a string immediate definition: the hash of its text.
static uint32_t StringKeyOf(const QccDef *def) {
  return HashKeyValue(StringAt(int32_t(ImmediateWords(def)[0])));
}
// Whether a string immediate holds the text `key`.
static bool HoldsText(const QccDef *def, const void *key) {
  return strcmp(StringAt(int32_t(ImmediateWords(def)[0])), static_cast<const char *>(key)) == 0;
}

// Makes the pools of the run.
void InitImmediates() {
  g_immediates = ImmediateState{};
  InitImmediatePool(&g_immediates.numbers, false);
  InitImmediatePool(&g_immediates.strings, true);
  g_immediates.translatable = NewPoolTable(1000);
  InitVectorIndex();
}

// Gives back the numeric and string pools and the vector index.
void ReleaseImmediateLookups() {
  if (g_immediates.released || !g_immediates.numbers.slots) return;
  ReleaseImmediatePool(&g_immediates.numbers);
  ReleaseImmediatePool(&g_immediates.strings);
  ReleaseVectorIndex();
  g_immediates.released = true;
}

// Makes the released pools and index again: every numeric and string
// immediate of the definition list goes back into its pool (each value has
// one, so the order does not matter), and the index takes up the list anew.
static void RemakeImmediateLookups() {
  g_immediates.released = false;
  InitImmediatePool(&g_immediates.numbers, false);
  InitImmediatePool(&g_immediates.strings, true);
  for (QccDef *d = g_program.defHead; d; d = DefNext(d)) {
    if (!IsImmediateRecord(d) || d->name != kImmediateName) continue;
    if (d->type == type_string)
      AddPooled(&g_immediates.strings, StringKeyOf(d), d);
    else if (d->storageSize == 1)
      AddPooled(&g_immediates.numbers, ImmediateWords(d)[0], d);
  }
  InitVectorIndex();
}

// Appends a definition to the run's definition list.
static void AppendToDefinitionList(QccDef *def) {
  if (g_program.defTail)
    SetDefNext(g_program.defTail, def);
  else
    g_program.defHead = def;
  g_program.defTail = def;
}

// A constant, initialised definition of `type` with `words` words of storage
// in place of the record's tail (an immediate is its own root and last
// sub-definition and has no scope, locals link, temporary slot or array
// size: the accessors answer so for it), appended to the definition list
// and holding one reference.
static QccDef *NewImmediateDef(QccType *type, uint32_t words,
                               const char *name) {
  size_t bytes = kImmediateHeadBytes + words * sizeof(uint32_t);
  QccDef *def = static_cast<QccDef *>(HunkAlloc(bytes));
  // The head written whole first (the value words are stored by the
  // caller): the small fields share a word that is read before it is
  // written, and a fresh page read first maps the zero page only to fault
  // again at the write.
  memset(def, 0, kImmediateHeadBytes);
  def->recordKind = kRecordImmediate;
  def->type = type;
  def->name = name;
  def->storageSize = words;
  def->constant = 1;
  def->initialised = 1;
  def->file = g_lexer.fileNameOffset;
  def->line = g_lexer.line;
  def->refCount = 1;
  AppendToDefinitionList(def);
  return def;
}

// Hands out one more reference to a pooled definition.
static QccValue Share(QccDef *def, QccType *type) {
  DefRoot(def)->refCount++;
  return QccValue{def, 0, type};
}

// The numeric immediate of a 32-bit pattern, shared by floats and integers.
static QccValue NumericImmediate(uint32_t bits, QccType *type) {
  if (g_immediates.released) RemakeImmediateLookups();
  if (QccDef *hit = FindPooled(&g_immediates.numbers, bits, nullptr, nullptr))
    return Share(hit, type);
  QccDef *def = NewImmediateDef(type, 1, kImmediateName);
  ImmediateWords(def)[0] = bits;
  AddPooled(&g_immediates.numbers, bits, def);
  return QccValue{def, 0, type};
}

// Starts fetching the numbers pool's slot for `bits`.
void PrefetchNumericImmediate(uint32_t bits) {
  PrefetchPooled(&g_immediates.numbers, bits);
}

// The float immediate of f.
QccValue FloatImmediate(float f) {
  uint32_t bits;
  memcpy(&bits, &f, sizeof bits);
  return NumericImmediate(bits, type_float);
}

// The integer immediate of i.
QccValue IntegerImmediate(int32_t i) {
  return NumericImmediate(uint32_t(i), type_integer);
}

// The vector immediate of (x, y, z): any initialised constant vector with
// that bit pattern serves, named constants included, the first of the definition
// list winning (found through the vector constant index).
QccValue VectorImmediate(float x, float y, float z) {
  if (g_immediates.released) RemakeImmediateLookups();
  const float xyz[3] = {x, y, z};
  if (QccDef *hit = FindVectorConstant(xyz)) return Share(hit, type_vector);
  QccDef *def = NewImmediateDef(type_vector, 3, kImmediateName);
  memcpy(ImmediateWords(def), xyz, sizeof xyz);
  IndexVectorImmediate(def);
  return QccValue{def, 0, type_vector};
}

// The string immediate of `text`.
QccValue StringImmediate(const char *text) {
  if (g_immediates.released) RemakeImmediateLookups();
  uint32_t hash = HashKeyValue(text);
  if (QccDef *hit = FindPooled(&g_immediates.strings, hash, HoldsText, text))
    return Share(hit, type_string);
  int32_t offset = InternString(text);
  QccDef *def = NewImmediateDef(type_string, 1, kImmediateName);
  ImmediateWords(def)[0] = uint32_t(offset);
  AddPooled(&g_immediates.strings, hash, def);
  return QccValue{def, 0, type_string};
}

// The translatable string of `text`: a "dotranslate_%i" variable the engine
// may replace.
QccValue TranslatableString(const char *text) {
  if (QccDef *hit =
          static_cast<QccDef *>(HashGet(g_immediates.translatable, text)))
    return Share(hit, type_string);
  int32_t offset = InternString(text);
  char name[32];
  snprintf(name, sizeof name, "dotranslate_%i",
           ++g_immediates.translationCounter);
  QccDef *def = NewImmediateDef(type_string, 1, HunkStrdup(name));
  def->constant = 0;
  def->used = true;
  def->referenced = true;
  ImmediateWords(def)[0] = uint32_t(offset);
  HashAdd(g_immediates.translatable, StringAt(offset), def, NewHashEntry());
  return QccValue{def, 0, type_string};
}

// A string immediate from the plain or the translatable pool.
QccValue StringImmediateByTable(const char *text, bool translate) {
  return translate ? TranslatableString(text) : StringImmediate(text);
}

// Joins the current string token and every string token directly after it;
// the scanner ends past the last one.
static QccValue ParseStringImmediate() {
  static char text[kTokenTextSize];
  int length = 0;
  while (g_lexer.tokenKind == TokenImmediate &&
         g_lexer.immediateKind == ImmediateString) {
    int piece = g_lexer.tokenLength;
    if (piece < 0) piece = 0;
    if (length + piece + 1 >= kTokenTextSize)
      ParseError(kErrorTooLong, "string immediate is too long");
    memcpy(text + length, g_lexer.tokenText, size_t(piece));
    length += piece;
    text[length] = 0;
    LexNext();
  }
  return StringImmediate(text);
}

// The immediate of the current immediate token, which is consumed.
QccValue ParseImmediate() {
  if (g_lexer.tokenKind != TokenImmediate)
    ParseError(kErrorNotConstant, "weird immediate type");
  QccValue value;
  const ImmediateValue &v = g_lexer.immediateValue;
  switch (g_lexer.immediateKind) {
    case ImmediateString:
      return ParseStringImmediate();
    case ImmediateFloat:
      value = FloatImmediate(v.floatValue);
      break;
    case ImmediateInteger:
      value = IntegerImmediate(v.intValue);
      break;
    case ImmediateVector:
      value = VectorImmediate(v.vector[0], v.vector[1], v.vector[2]);
      break;
    default:
      ParseError(kErrorNotConstant, "weird immediate type");
  }
  LexNext();
  return value;
}

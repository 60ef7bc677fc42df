// The type table: records, built-in types, interning and derived types.
// Interning and name lookup go through two hashes over the table so that
// neither scans the whole table; both still return the first matching
// record in table order.
#include "compiler/language/types.h"

#include <cstdio>
#include <cstring>

#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/hash.h"

TypeTable g_types;
TypeParseResults g_typeParse;

QccType *type_void;
QccType *type_string;
QccType *type_float;
QccType *type_vector;
QccType *type_entity;
QccType *type_field;
QccType *type_function;
QccType *type_pointer;
QccType *type_integer;
QccType *type_variant;
QccType *type_floatfield;
QccType *type_pointeraux;
QccType *type_intpointer;
QccType *type_floatpointer;
QccType *type_floatfunction;

namespace {

const char *const kKindNames[kTypeKindCount] = {
    "void",    "string",  "float",   "vector", "entity",
    "field",   "function", "pointer", "integer", "variant",
    "struct",  "union",   "accessor"};
const uint32_t kKindSizes[kTypeKindCount] = {1, 1, 1, 3, 1, 1, 1,
                                             1, 1, 3, 0, 0, 0};

// kDuplicate: a candidate InternType found identical to an earlier record
// (its shapeNext then names that record); it stays out of the shape hash,
// since the earlier record always comes first. kHasDuplicates: the record
// such duplicates name; when it changes they return to the hash.
enum : uint8_t {
  kInShapeHash = 1,
  kInNameHash = 2,
  kDuplicate = 4,
  kHasDuplicates = 8,
};

// Mixes one number into a running hash: one multiply, its high half
// folded onto the low one.
inline uint32_t Mix(uint32_t h, uint64_t value) {
  uint64_t x = (uint64_t(h) ^ value) * 0x9E3779B97F4A7C15ull;
  return uint32_t(x >> 32) ^ uint32_t(x);
}

// Hash of a text (null taken as empty), eight bytes at a time.
uint32_t HashText(const char *text, uint32_t h = 2166136261u) {
  if (!text) return h;
  size_t length = std::strlen(text);
  h = Mix(h, length);
  for (; length >= 8; length -= 8, text += 8) {
    uint64_t word;
    std::memcpy(&word, text, 8);
    h = Mix(h, word);
  }
  uint64_t tail = 0;
  for (size_t i = 0; i < length; ++i)
    tail |= uint64_t(static_cast<unsigned char>(text[i])) << (8 * i);
  return Mix(h, tail);
}

// Mixes what TypesIdentical compares of a type itself (not its targets or
// members): equal for identical types.
uint32_t MixOwnShape(uint32_t h, const QccType *t) {
  if (!t) return Mix(h, 0xffffffffu);
  h = Mix(h, uint64_t(uint32_t(t->kind)) | uint64_t(t->paramCount) << 8 |
                uint64_t(t->flags & (kTypeVariadic | kTypeNamedVariadic)) << 40 |
                uint64_t(t->size) << 48);
  h = Mix(h, reinterpret_cast<uintptr_t>(t->accessorProps));
  return HashText(t->name, h);
}

// The shape hash: the type's own fields plus one level of its target and
// parameters, all of which identical types share.
uint32_t ShapeHash(const QccType *t) {
  uint32_t h = MixOwnShape(2166136261u, t);
  h = MixOwnShape(h, t->target);
  for (uint32_t i = 0; i < t->paramCount; ++i) {
    h = HashText(t->params[i].name, h);
    h = Mix(h, (t->params[i].optional ? 1u : 0u) | (t->params[i].out ? 2u : 0u));
    h = MixOwnShape(h, t->params[i].type);
  }
  return h;
}

// Index of a record in the table.
int32_t IndexOf(const QccType *t) {
  return static_cast<int32_t>(t - g_types.types);
}

// Unlinks `t` from the chain starting at `*head` through the given link.
void Unlink(QccType **head, QccType *t, QccType *QccType::*link) {
  for (QccType **p = head; *p; p = &((*p)->*link))
    if (*p == t) {
      *p = t->*link;
      t->*link = nullptr;
      return;
    }
}

// Puts `t` in the shape hash under its shape hash `h`.
void HashShapeAs(QccType *t, uint32_t h) {
  if (t->hashState & kInShapeHash) {
    if (t->shapeHash == h) return;
    Unlink(&g_types.shapeBuckets[t->shapeHash & g_types.bucketMask], t,
           &QccType::shapeNext);
  }
  t->shapeHash = h;
  t->hashState |= kInShapeHash;
  QccType **head = &g_types.shapeBuckets[h & g_types.bucketMask];
  t->shapeNext = *head;
  *head = t;
}

// Puts `t` in the shape hash under its current shape.
void HashShape(QccType *t) { HashShapeAs(t, ShapeHash(t)); }

// The bit of g_types.nameStarts for a name.
inline uint32_t NameStartBit(const char *name) {
  unsigned char first = static_cast<unsigned char>(name[0]);
  unsigned char second = first ? static_cast<unsigned char>(name[1]) : 0;
  return (first * 31u + second) % (kTypeNameStartWords * 64u);
}

// The bit of g_types.nameKeys for a name's key value.
inline uint32_t NameKeyBit(uint32_t key) {
  return (key * 0x9E3779B1u) >> (32 - 12);  // 12 bits: kTypeNameKeyWords * 64
}
static_assert(kTypeNameKeyWords * 64 == 1u << 12);

// Puts `t` in the name hash under its current name (named types only).
void HashName(QccType *t) {
  uint32_t h = HashText(t->name);
  uint32_t bit = NameStartBit(t->name ? t->name : "");
  g_types.nameStarts[bit / 64] |= uint64_t(1) << (bit % 64);
  uint32_t keyBit = NameKeyBit(HashKeyValue(t->name ? t->name : ""));
  g_types.nameKeys[keyBit / 64] |= uint64_t(1) << (keyBit % 64);
  if (t->hashState & kInNameHash) {
    if (t->nameHash == h) return;
    Unlink(&g_types.nameBuckets[t->nameHash & g_types.bucketMask], t,
           &QccType::nameNext);
  }
  t->nameHash = h;
  t->hashState |= kInNameHash;
  QccType **head = &g_types.nameBuckets[h & g_types.bucketMask];
  t->nameNext = *head;
  *head = t;
}

// Returns a duplicate to the shape hash as an ordinary record.
void ReleaseDuplicate(QccType *t) {
  t->hashState &= static_cast<uint8_t>(~kDuplicate);
  t->shapeNext = nullptr;
  HashShape(t);
}

// Returns every duplicate of `original` to the shape hash: once it has
// changed they may be the first of their shape.
void ReleaseDuplicatesOf(QccType *original) {
  original->hashState &= static_cast<uint8_t>(~kHasDuplicates);
  for (int32_t i = 0; i < g_types.count; ++i) {
    QccType *t = &g_types.types[i];
    if ((t->hashState & kDuplicate) && t->shapeNext == original)
      ReleaseDuplicate(t);
  }
}

constexpr uint32_t kFirstTypeBuckets = 64;

// A zeroed bucket array of `count` chain heads.
QccType **NewTypeBuckets(uint32_t count) {
  return static_cast<QccType **>(
      AllocHunkHeapBlock(sizeof(QccType *) * size_t(count)));
}

// Moves both hashes to twice as many buckets once the table holds more
// records than buckets (lookups take the first match in table order, so
// the order of a chain does not matter), freeing the outgrown arrays.
void GrowTypeBuckets() {
  uint32_t count = g_types.bucketMask + 1;
  if (uint32_t(g_types.count) <= count || count >= g_types.bucketLimit) return;
  count *= 2;
  QccType **shape = NewTypeBuckets(count);
  QccType **name = NewTypeBuckets(count);
  uint32_t mask = count - 1;
  for (int32_t i = 0; i < g_types.count; ++i) {
    QccType *t = &g_types.types[i];
    if (t->hashState & kInShapeHash) {
      t->shapeNext = shape[t->shapeHash & mask];
      shape[t->shapeHash & mask] = t;
    }
    if (t->hashState & kInNameHash) {
      t->nameNext = name[t->nameHash & mask];
      name[t->nameHash & mask] = t;
    }
  }
  FreeHunkHeapBlock(g_types.shapeBuckets);
  FreeHunkHeapBlock(g_types.nameBuckets);
  g_types.shapeBuckets = shape;
  g_types.nameBuckets = name;
  g_types.bucketMask = mask;
}

// Creates a built-in type with the size of its kind.
QccType *BuiltIn(const char *name, TypeKind kind, bool named,
                 QccType *target = nullptr) {
  QccType *t = NewType(name, kind, named);
  t->target = target;
  return t;
}

}  // namespace

// The kind's printed word.
const char *TypeKindName(int kind) {
  return kind >= 0 && kind < kTypeKindCount ? kKindNames[kind] : "?";
}

// The size in words of a new type of the kind.
uint32_t TypeKindSize(int kind) {
  return kind >= 0 && kind < kTypeKindCount ? kKindSizes[kind] : 0;
}

// Sets up the table and the built-in types in their fixed order.
void InitTypes(int32_t capacity) {
  if (capacity < 32) capacity = 32;
  g_types = TypeTable{};
  g_types.capacity = capacity;
  g_types.types =
      static_cast<QccType *>(HunkAlloc(sizeof(QccType) * static_cast<size_t>(capacity)));
  uint32_t limit = kFirstTypeBuckets;
  while (limit < static_cast<uint32_t>(capacity) && limit < (1u << 24))
    limit <<= 1;
  g_types.bucketLimit = limit;
  g_types.bucketMask = kFirstTypeBuckets - 1;
  g_types.shapeBuckets = NewTypeBuckets(kFirstTypeBuckets);
  g_types.nameBuckets = NewTypeBuckets(kFirstTypeBuckets);
  g_typeParse.typeHadParamList = false;
  g_typeParse.paramNameCount = 0;
  g_typeParse.variadicName = nullptr;

  type_void = BuiltIn("void", kTypeVoid, true);
  type_string = BuiltIn("string", kTypeString, true);
  type_float = BuiltIn("float", kTypeFloat, true);
  type_vector = BuiltIn("vector", kTypeVector, true);
  type_entity = BuiltIn("entity", kTypeEntity, true);
  type_field = BuiltIn("__field", kTypeField, false);
  type_function = BuiltIn("__function", kTypeFunction, false, type_void);
  type_pointer = BuiltIn("__pointer", kTypePointer, false);
  QccType *plainInteger = BuiltIn("__integer", kTypeInteger, true);
  BuiltIn("variant", kTypeVariant, true);
  type_variant = BuiltIn("__variant", kTypeVariant, true);
  type_floatfield = BuiltIn("fieldfloat", kTypeField, false, type_float);
  type_pointeraux = BuiltIn("pointeraux", kTypeFloat, false);
  type_pointer->target = type_pointeraux;
  type_intpointer = BuiltIn("__intpointer", kTypePointer, false, plainInteger);
  type_floatpointer = BuiltIn("__floatpointer", kTypePointer, false, type_float);
  type_floatfunction =
      BuiltIn("__floatfunction", kTypeFunction, false, type_float);
  bool integerWords = KeywordOn(KeywordInteger);
  BuiltIn("integer", kTypeInteger, integerWords);
  type_integer = BuiltIn("int", kTypeInteger, integerWords);
}

// Follows accessor types to their base.
QccType *AccessorBase(const QccType *type) {
  for (int step = 0; type && type->kind == kTypeAccessor && type->parent &&
                     step < kMaxAccessorChain;
       ++step)
    type = type->parent;
  return const_cast<QccType *>(type);
}

// Appends a zero record with the kind's size.
QccType *NewType(const char *name, TypeKind kind, bool named) {
  if (g_types.count >= g_types.capacity)
    FatalError(kErrorTooManyTypes, "Too many types");
  GrowTypeBuckets();
  QccType *t = &g_types.types[g_types.count++];
  t->kind = kind;
  t->name = name;
  t->size = TypeKindSize(kind);
  if (named) {
    t->flags = kTypeNamed;
    HashName(t);
  }
  return t;
}

// The first record of the table identical to the candidate.
QccType *InternType(QccType *candidate) {
  int32_t candidateIndex = IndexOf(candidate);
  // Records made since the last call are offered to the hash first, so that
  // every earlier record can be found.
  for (int32_t i = g_types.shapeWatermark; i < candidateIndex; ++i)
    if (!(g_types.types[i].hashState & (kInShapeHash | kDuplicate)))
      HashShape(&g_types.types[i]);
  if (candidateIndex > g_types.shapeWatermark)
    g_types.shapeWatermark = candidateIndex;

  uint32_t h = ShapeHash(candidate);
  QccType *best = nullptr;
  for (QccType *t = g_types.shapeBuckets[h & g_types.bucketMask]; t;
       t = t->shapeNext) {
    if (t->shapeHash != h || IndexOf(t) >= candidateIndex) continue;
    if (best && IndexOf(t) > IndexOf(best)) continue;
    if (TypesIdentical(t, candidate)) best = t;
  }
  if (best) {
    if (candidateIndex == g_types.count - 1 && candidate->hashState == 0) {
      // Nothing made after the candidate can refer to it and no hash holds
      // it: its record is given back, so repeated declarations of a type
      // take no room.
      *candidate = QccType{};
      --g_types.count;
      return best;
    }
    if (!(candidate->hashState & kInShapeHash)) {
      candidate->hashState |= kDuplicate;
      candidate->shapeNext = best;
      best->hashState |= kHasDuplicates;
    }
    return best;
  }
  HashShapeAs(candidate, h);
  return candidate;
}

// The first named record with exactly this name.
QccType *FindNamedType(const char *name) {
  if (!g_types.nameBuckets) return nullptr;
  uint32_t bit = NameStartBit(name);
  if (!(g_types.nameStarts[bit / 64] & (uint64_t(1) << (bit % 64)))) return nullptr;
  uint32_t h = HashText(name);
  QccType *best = nullptr;
  for (QccType *t = g_types.nameBuckets[h & g_types.bucketMask]; t;
       t = t->nameNext) {
    if (t->nameHash != h || !(t->flags & kTypeNamed)) continue;
    if (best && IndexOf(t) > IndexOf(best)) continue;
    if (t->name && std::strcmp(t->name, name) == 0) best = t;
  }
  return best;
}

// The first named record with exactly this name, whose key value is `key`.
QccType *FindNamedTypeByKey(const char *name, uint32_t key) {
  uint32_t bit = NameKeyBit(key);
  if (!(g_types.nameKeys[bit / 64] & (uint64_t(1) << (bit % 64)))) return nullptr;
  return FindNamedType(name);
}

// Renames the type and makes it findable by the name.
void MarkTypeNamed(QccType *type, const char *name) {
  type->name = name;
  type->flags |= kTypeNamed;
  HashName(type);
  NoteTypeChanged(type);
}

// Re-files a changed type in the lookup hashes.
void NoteTypeChanged(QccType *type) {
  if (type->hashState & kDuplicate) ReleaseDuplicate(type);
  if (type->hashState & kHasDuplicates) ReleaseDuplicatesOf(type);
  if (type->hashState & kInShapeHash) HashShape(type);
  if ((type->hashState & kInNameHash) || (type->flags & kTypeNamed))
    HashName(type);
}

// The pointer type to `type`, made once and cached on it.
QccType *PointerTo(QccType *type) {
  if (type->pointerType) return type->pointerType;
  const char *targetName = type->name ? type->name : "";
  size_t length = std::strlen(targetName) + 8;
  char *name = static_cast<char *>(HunkAlloc(length));
  std::snprintf(name, length, "%s*", targetName);
  QccType *candidate = NewType(name, kTypePointer, false);
  candidate->target = type;
  QccType *result = InternType(candidate);
  if (result == candidate) {
    char *own = static_cast<char *>(HunkAlloc(length + 8));
    std::snprintf(own, length + 8, "ptr to %s", targetName);
    result->name = own;
    NoteTypeChanged(result);
  }
  type->pointerType = result;
  return result;
}

// The interned field type holding values of `type`.
QccType *FieldOf(QccType *type) {
  const char *targetName = type->name ? type->name : "";
  size_t length = std::strlen(targetName) + 16;
  char *name = static_cast<char *>(HunkAlloc(length));
  std::snprintf(name, length, "FIELD_TYPE(%s)", targetName);
  QccType *candidate = NewType(name, kTypeField, false);
  candidate->target = type;
  candidate->size = type->size;
  return InternType(candidate);
}

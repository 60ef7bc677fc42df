// Type records, the type table, the built-in types, derived-type
// construction, the three comparison rules, printable type names and the
// parser of type expressions and parameter lists.
#pragma once

#include <cstddef>
#include <cstdint>

enum TypeKind : int32_t {
  kTypeVoid = 0,
  kTypeString = 1,
  kTypeFloat = 2,
  kTypeVector = 3,
  kTypeEntity = 4,
  kTypeField = 5,
  kTypeFunction = 6,
  kTypePointer = 7,
  kTypeInteger = 8,
  kTypeVariant = 9,
  kTypeStruct = 10,
  kTypeUnion = 11,
  kTypeAccessor = 12,
  kTypeKindCount = 13
};

// Bits of QccType::flags.
enum : uint8_t {
  kTypeNamed = 0x01,          // found by its name
  kTypeVariadic = 0x02,       // parameter list ended with "..."
  kTypeNamedVariadic = 0x04,  // the "..." was followed by a name
};

struct QccType;
struct AccessorProperty;

// One parameter of a function type or one member of a struct, union or class.
struct QccParam {
  QccType *type;
  int32_t optional;    // non-zero for an optional parameter
  uint32_t out;        // non-zero for an inout parameter
  uint32_t offset;     // member offset in words
  uint32_t arraySize;  // element count of an array member, 0 for none
  const char *name;    // "" when it has none
  // The constant a call passes when the argument is left out, or null.
  struct QccDef *defaultDef = nullptr;
  int32_t defaultOffset = 0;  // word of defaultDef holding the value
};

struct QccType {
  TypeKind kind;
  QccType *parent;  // parent class, or an accessor's base type
  QccType *target;  // field value, pointer target, return or element type
  QccParam *params;
  uint32_t paramCount;
  uint32_t size;  // in words
  uint8_t flags;  // kTypeNamed, kTypeVariadic, kTypeNamedVariadic
  const char *name;
  AccessorProperty *accessorProps;  // accessor types only
  QccType *pointerType;             // cache filled by PointerTo

  // Links of the type table's lookup hashes (not part of the type's value).
  QccType *shapeNext;
  QccType *nameNext;
  uint32_t shapeHash;
  uint32_t nameHash;
  uint8_t hashState;  // bit 0: in the shape hash; bit 1: in the name hash
};

enum : uint32_t { kTypeNameStartWords = 16, kTypeNameKeyWords = 64 };

// The per-compile type table and the results the type parser keeps for the
// declaration parser.
struct TypeTable {
  QccType *types;     // capacity records from the compile hunk
  int32_t count;
  int32_t capacity;   // MAX_TYPES

  // Lookup hashes over the table (heads of chains through the records).
  // Both start small and double (up to bucketLimit) as records are added;
  // they are heap blocks of the hunk, one pair however often they grew.
  QccType **shapeBuckets;
  QccType **nameBuckets;
  uint32_t bucketMask;
  uint32_t bucketLimit;
  int32_t shapeWatermark;  // records below it have been offered to the hash
  // One bit per pair of first bytes (folded) of every name ever put in the
  // name hash: most names a statement starts with are no type's, and the
  // bit answers without hashing them.
  uint64_t nameStarts[kTypeNameStartWords];
  // One bit per folded key value (HashKeyValue) of every name ever put in
  // the name hash, for look-ups of a name token, whose key value the
  // scanner has computed already.
  uint64_t nameKeys[kTypeNameKeyWords];

  int32_t paramDepth;  // nesting depth of parameter lists being parsed
};

extern TypeTable g_types;

enum : int {
  kMaxParams = 136,        // parameters of one function type
  kParamNameSize = 256,    // bytes of one recorded parameter name
};

// Results of the last parse, read by the declaration and function parsers.
struct TypeParseResults {
  bool typeHadParamList;
  char paramNames[kMaxParams][kParamNameSize];
  int32_t paramNameCount;
  const char *variadicName;  // name after "...", or null
  char variadicNameBuffer[kParamNameSize];
};

extern TypeParseResults g_typeParse;

// The built-in types (set up by InitTypes).
extern QccType *type_void;
extern QccType *type_string;
extern QccType *type_float;
extern QccType *type_vector;
extern QccType *type_entity;
extern QccType *type_field;
extern QccType *type_function;
extern QccType *type_pointer;
extern QccType *type_integer;  // "int" when the keyword is on, else "__integer"
extern QccType *type_variant;  // "__variant"
extern QccType *type_floatfield;
extern QccType *type_pointeraux;
extern QccType *type_intpointer;
extern QccType *type_floatpointer;
extern QccType *type_floatfunction;

// The kind's printed word ("void", "string", ...); "?" when out of range.
const char *TypeKindName(int kind);
// The size in words given to a new type of the kind.
uint32_t TypeKindSize(int kind);

// Sets up the type table from the compile hunk with `capacity` records and
// creates the built-in types; clears the parameter-list depth.
void InitTypes(int32_t capacity);

// The base of an accessor type, through accessors of accessors, stopping at
// an accessor without a base; any other type is its own base. At most
// kMaxAccessorChain steps are taken (an accessor based on itself).
enum : int { kMaxAccessorChain = 64 };
QccType *AccessorBase(const QccType *type);

// Appends a zero record with the kind, name, kind size and named bit.
// Fatal "Too many types" when the table is full.
QccType *NewType(const char *name, TypeKind kind, bool named);
// The first type of the table identical to the candidate (never null).
QccType *InternType(QccType *candidate);
// The first named type with exactly this name, or null.
QccType *FindNamedType(const char *name);
// The same for a name whose HashKeyValue is `key` (a name token's text and
// key value): most names are no type's, and the key answers for them
// without reading the text.
QccType *FindNamedTypeByKey(const char *name, uint32_t key);
// Gives the type a new name and the named bit (typedef names, classes).
// Code that names a type after its creation must use this so that
// FindNamedType sees it.
void MarkTypeNamed(QccType *type, const char *name);
// Tells the table that a type's shape (name, size, members, target...)
// changed after it was made, so that InternType can find it again.
void NoteTypeChanged(QccType *type);

// The cached pointer type to `type`.
QccType *PointerTo(QccType *type);
// The interned field type holding values of `type`.
QccType *FieldOf(QccType *type);

bool TypesIdentical(const QccType *a, const QccType *b);
bool TypesMatch(const QccType *a, const QccType *b);
bool TypesCompatible(const QccType *a, const QccType *b);
// True when `cls` is `ancestor` or derives from it.
bool ClassDerivesFrom(const QccType *cls, const QccType *ancestor);

// Writes the printable name of `type`, cut to `size` bytes; returns buffer.
char *TypeName(const QccType *type, char *buffer, size_t size);

// A fresh unnamed copy of a type record with its own parameter array.
QccType *CopyType(const QccType *type);

// Type expression parser: at the current token.
QccType *ParseType(bool copyMode, bool tentative);
// C-style parameter list; the "(" has been consumed.
QccType *ParseParamList(bool copyMode, QccType *returnType);
// Reacc parameter list; the "(" has been consumed.
QccType *ParseReaccParamList(bool copyMode, QccType *returnType);


// Stores by type (word-by-word copies of structs and unions included) and
// the loads and stores through pointers, with the instruction each target
// gets for them.
#include "compiler/codegen/conversions.h"
#include "compiler/codegen/definition_notes.h"
#include "compiler/codegen/emit.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/targets.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/types.h"

// The type with an accessor chain replaced by its base type.
QccType *LookThroughAccessorChain(QccType *type) {
  type = AccessorBase(type);
  return type && type->kind == kTypeAccessor ? nullptr : type;
}

// True on the targets with the pointer and address instructions.
bool TargetHasPointers() {
  return g_targetOption == TargetDp || g_targetOption == TargetJex ||
         g_targetOption == TargetJexDbg || g_targetOption == TargetJexH2;
}

// Marks the operand's definition referenced.
static void MarkReferenced(const QccValue &value) {
  if (value.def) value.def->referenced = true;
}

// Appends a statement that bypasses the emitter.
QccStatement *AppendDirect(int op, const QccValue &a, const QccValue &b,
                           const QccValue &c) {
  if (int(g_targetOption) < 0 || int(g_targetOption) >= int(TargetCount))
    ParseError(kErrorNotSupported,
               "Opcode \"%s|%s\" not valid for target. Consider the use of: "
               "#pragma target jex\n",
               g_opcodes[op].text, g_opcodes[op].name);
  MarkReferenced(a);
  MarkReferenced(b);
  MarkReferenced(c);
  return EmitStatementUnchecked(op, a, b, c, true);
}

// The word `offset` words into a value, typed `type`.
static QccValue WordOf(const QccValue &value, int32_t offset, QccType *type) {
  return QccValue{value.def, value.offset + offset, type};
}

// The plain store row of a kind, or -1 for a struct or union.
static int StoreRowForKind(int kind) {
  switch (kind) {
    case kTypeString: return OP_STORE_S;
    case kTypeVector: return OP_STORE_V;
    case kTypeVariant: return OP_STORE_V;  // three words, like a vector
    case kTypeEntity: return OP_STORE_ENT;
    case kTypeField: return OP_STORE_FLD;
    case kTypeFunction: return OP_STORE_FNC;
    case kTypePointer: return OP_STORE_P;
    case kTypeInteger: return OP_STORE_I;
    case kTypeStruct:
    case kTypeUnion: return -1;
    default: return OP_STORE_F;
  }
}

// Copies a struct or union: STORE_V per three words, STORE_F for the rest.
static void CopyWords(const QccValue &destination, const QccValue &source,
                      uint32_t size) {
  uint32_t word = 0;
  for (; word + 3 <= size; word += 3)
    AppendDirect(OP_STORE_V, WordOf(source, int32_t(word), type_vector),
                 WordOf(destination, int32_t(word), type_vector), NoValue());
  for (; word < size; ++word)
    AppendDirect(OP_STORE_F, WordOf(source, int32_t(word), type_float),
                 WordOf(destination, int32_t(word), type_float), NoValue());
}

// The store of either variant; the result holds one reference.
static QccValue StoreByType(const QccValue &destination, const QccValue &source,
                            QccType *type, bool keepSource,
                            bool keepDestination, bool merge) {
  QccType *storeType = LookThroughAccessor(type ? type : destination.type);
  int row = StoreRowForKind(storeType ? storeType->kind : kTypeFloat);
  if (row < 0) {
    CopyWords(destination, source, storeType->size);
    if (keepSource) TakeRef(source);
    if (!keepDestination) ReleaseRef(destination);
    return source;
  }
  bool mergeTried = merge && OptimisationOn(OptAssignments);
  if (mergeTried && MergeStoreIntoLast(row, source, destination)) {
    if (keepDestination) TakeRef(destination);
    return destination;
  }
  // A store that did not merge here does not merge in the emitter either
  // when the source gains no reference there: what it would find is the
  // same.
  uint32_t flags = (keepSource ? uint32_t(kEmitKeepA) : 0u) |
                   (keepDestination ? uint32_t(kEmitKeepB) : 0u) |
                   (mergeTried && !keepSource ? uint32_t(kEmitStoreMergeTried) : 0u);
  return EmitOperation(row, source, destination, flags);
}

// The store by type without the assignment's merge attempt.
void StoreValue(const QccValue &destination, const QccValue &source,
                QccType *type, bool keepSource, bool keepDestination) {
  ReleaseRef(StoreByType(destination, source, type, keepSource,
                         keepDestination, false));
}

// The store of an assignment.
QccValue StoreValueForAssignment(const QccValue &destination,
                                 const QccValue &source, QccType *type,
                                 bool keepSource, bool keepDestination) {
  return StoreByType(destination, source, type, keepSource, keepDestination,
                     true);
}

// The store-through row of a kind, or -1 for a struct, union or a kind
// that cannot be stored through a pointer.
static int StorePointerRowForKind(int kind) {
  switch (kind) {
    case kTypeString: return OP_STOREP_S;
    case kTypeFloat: return OP_STOREP_F;
    case kTypeVector: return OP_STOREP_V;
    case kTypeEntity: return OP_STOREP_ENT;
    case kTypeField: return OP_STOREP_FLD;
    case kTypeFunction: return OP_STOREP_FNC;
    case kTypePointer: return OP_STOREP_FLD;
    // The same bits as a field number where there is no integer store.
    case kTypeInteger: return TargetHasPointers() ? OP_STOREP_I : OP_STOREP_FLD;
    default: return -1;
  }
}

// Stores through a pointer, appended directly.
void QCC_StoreToPointer(const QccValue &pointer, const QccValue &source,
                        QccType *type) {
  QccType *storeType = LookThroughAccessor(type);
  int kind = storeType ? storeType->kind : -1;
  if (kind == kTypeStruct || kind == kTypeUnion) {
    // Word by word; c carries the word offset within the struct.
    for (uint32_t word = 0; word < storeType->size;) {
      bool group = word + 3 <= storeType->size;
      QccValue offset = IntegerImmediate(int32_t(word));
      AppendDirect(group ? OP_STOREP_V : OP_STOREP_F,
                   WordOf(source, int32_t(word), group ? type_vector : type_float),
                   pointer, offset);
      ReleaseRef(offset);
      word += group ? 3 : 1;
    }
    return;
  }
  int row = StorePointerRowForKind(kind);
  if (row < 0)
    ParseErrorDef(kErrorGeneral, source.def,
                  "QCC_StoreToPointer doesn't know how to store to that type");
  if (row == OP_STOREP_V && IsConstantZero(source)) {
    QccValue zero = VectorImmediate(0, 0, 0);
    AppendDirect(row, zero, pointer, NoValue());
    ReleaseRef(zero);
    return;
  }
  AppendDirect(row, source, pointer, NoValue());
}

// The load-through row of a kind, or -1.
static int LoadPointerRowForKind(int kind) {
  switch (kind) {
    case kTypeString: return OP_LOADP_S;
    case kTypeFloat: return OP_LOADP_F;
    case kTypeVector: return OP_LOADP_V;
    case kTypeEntity: return OP_LOADP_ENT;
    case kTypeField: return OP_LOADP_FLD;
    case kTypeFunction: return OP_LOADP_FNC;
    case kTypePointer:
    case kTypeInteger: return OP_LOADP_I;
    default: return -1;
  }
}

// Loads through a pointer with the emitter (which replaces the load where
// the target lacks it).
QccValue QCC_LoadFromPointer(const QccValue &pointer, const QccValue &offset,
                             QccType *type) {
  QccType *loadType = LookThroughAccessor(type);
  int row = LoadPointerRowForKind(loadType ? loadType->kind : -1);
  if (row < 0)
    ParseError(kErrorGeneral,
               "QCC_LoadFromPointer doesn't know how to load from that type");
  QccValue result =
      EmitOperation(row, pointer, offset, kEmitKeepA | kEmitKeepB);
  result.type = type;
  return result;
}

// Packing statement operands into one word each: a definition with a small
// offset or a plain value is held in the word; the few operands that fit
// neither keep their offset in a side table, and so do the types that
// neither the definition nor the instruction row gives. Both side tables
// are keyed by statement and operand.
#include <algorithm>
#include <vector>

#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/codegen/values.h"

namespace {

// A type neither the definition nor the row gives: the operand's key
// (statement * 3 + slot) and the type as a compile-hunk reference.
struct ListedType {
  uint32_t key;
  uint32_t typeRef;
};

// An offset or value the operand's word cannot hold: a negative or large
// offset inside a definition, or a value outside 31 signed bits.
struct ListedOffset {
  uint32_t key;
  int32_t offset;
};

// Both tables sorted by key: statements are appended in order, so entries
// almost always go at the end; 8 bytes each.
std::vector<ListedType> s_listedTypes;
std::vector<ListedOffset> s_listedOffsets;

// What the operand's word holds directly: a definition with an offset
// below kListedOffsetCode, or a value in [kWordValueMin, kWordValueMax].
constexpr int32_t kWordValueMin = -(1 << 30);
constexpr int32_t kWordValueMax = (1 << 30) - 1;
// References stop below this (2^26 + 1 for the hunk's 512 MiB).
constexpr uint32_t kWordRefLimit = 1u << 27;

// The side-table key of an operand.
uint32_t ListedKey(const QccStatement &st, int slot) {
  return uint32_t(&st - g_program.statements) * 3 + uint32_t(slot);
}

// The row's type of operand `slot`, or null.
QccType *RowType(int op, int slot) {
  if (op < 0 || op >= kOpcodeCount) return nullptr;
  return slot == 0 ? OpcodeTypeA(op) : slot == 1 ? OpcodeTypeB(op) : OpcodeTypeC(op);
}

// True when a definition's type never changes once statements name it (a
// definition, not null):
// temporaries and return-value holders are retyped or replaced later.
bool DefTypeIsStable(const QccDef *def) {
  return !IsTemp(def) && !IsReturnHolder(def);
}

// The type kind of operand `slot`.
int KindAt(const QccStatement &st, int slot) {
  return (st.typeKinds >> (2 * slot)) & 3;
}

// Sets the type kind of operand `slot`.
void SetKindAt(QccStatement *st, int slot, int kind) {
  st->typeKinds = uint16_t((st->typeKinds & ~(3u << (2 * slot))) |
                           (unsigned(kind) << (2 * slot)));
}

// The first entry of a side table whose key is not below `key`.
template <typename Entry>
typename std::vector<Entry>::iterator FindListed(std::vector<Entry> &table, uint32_t key) {
  if (!table.empty() && table.back().key < key) return table.end();
  return std::lower_bound(table.begin(), table.end(), key,
                          [](const Entry &e, uint32_t k) { return e.key < k; });
}

// The entry of a side table with `key`, or null.
template <typename Entry>
Entry *ListedEntry(std::vector<Entry> &table, uint32_t key) {
  auto it = FindListed(table, key);
  return it != table.end() && it->key == key ? &*it : nullptr;
}

// Keeps `type` for the operand with `key`.
void ListType(uint32_t key, QccType *type) {
  auto it = FindListed(s_listedTypes, key);
  if (it != s_listedTypes.end() && it->key == key)
    it->typeRef = HunkRef(type);
  else
    s_listedTypes.insert(it, ListedType{key, HunkRef(type)});
}

// Keeps `offset` for the operand with `key`.
void ListOffset(uint32_t key, int32_t offset) {
  auto it = FindListed(s_listedOffsets, key);
  if (it != s_listedOffsets.end() && it->key == key)
    it->offset = offset;
  else
    s_listedOffsets.insert(it, ListedOffset{key, offset});
}

// Drops the listed offset of the operand with `key`.
void ForgetOffset(uint32_t key) {
  auto it = FindListed(s_listedOffsets, key);
  if (it != s_listedOffsets.end() && it->key == key) s_listedOffsets.erase(it);
}

// Stores a definition reference and an offset the word cannot hold as
// operand `slot`, the offset listed.
[[gnu::noinline]] void StoreListedOperand(QccStatement *st, int slot, uint32_t ref,
                                          int32_t offset) {
  if (ref >= kWordRefLimit) ReportRecordOutsideHunk();
  StatementOperand(*st, slot).word = ref << 5 | kListedOffsetCode << 1 | 1;
  ListOffset(ListedKey(*st, slot), offset);
}

// Drops the listed offset of operand `slot`, which is being replaced.
[[gnu::noinline]] void ForgetListedOperand(const QccStatement &st, int slot) {
  ForgetOffset(ListedKey(st, slot));
}

// Stores a definition reference (0 for none) and an offset as operand
// `slot`, listing the offset when the word cannot hold it. A statement
// being replaced drops a listed offset its operand no longer needs; a new
// one does not read what a statement taken back left in its place (a
// listed offset left there is never read, as the new word does not say
// listed, and is replaced if the operand is listed again), so a fresh
// page of the array is first touched by writing it, a single fault.
inline void StoreOperand(QccStatement *st, int slot, uint32_t ref, int32_t offset,
                         bool replacing) {
  QccOperand &operand = StatementOperand(*st, slot);
  if (replacing && OperandIsListed(operand)) [[unlikely]]
    ForgetListedOperand(*st, slot);
  if (ref) {
    if (uint32_t(offset) < kListedOffsetCode && ref < kWordRefLimit) {
      operand.word = ref << 5 | uint32_t(offset) << 1 | 1;
      return;
    }
  } else if (offset >= kWordValueMin && offset <= kWordValueMax) {
    operand.word = uint32_t(offset) << 1;
    return;
  }
  StoreListedOperand(st, slot, ref, offset);
}

// Stores a value's definition and offset as operand `slot` (of a new
// statement unless `replacing`) and returns where its type comes from,
// listing the type when neither the definition nor the row gives it.
inline int PackOperandWord(QccStatement *st, int slot, const QccValue &value, bool replacing) {
  const QccDef *def = value.def;
  StoreOperand(st, slot, HunkRef(def), value.offset, replacing);
  if (!value.type) return kOperandTypeNone;
  if (def && value.type == def->type && DefTypeIsStable(def)) return kOperandTypeOfDef;
  if (value.type == RowType(st->op, slot)) return kOperandTypeOfRow;
  ListType(ListedKey(*st, slot), value.type);
  return kOperandTypeListed;
}

}  // namespace

// Stores a value as operand `slot`, choosing where its type comes from.
void PackOperandAt(QccStatement *st, int slot, const QccValue &value) {
  SetKindAt(st, slot, PackOperandWord(st, slot, value, true));
}

// Stores all three operands of a new statement whose row is set.
void PackStatementOperands(QccStatement *st, const QccValue &a, const QccValue &b,
                           const QccValue &c) {
  const int kindA = PackOperandWord(st, 0, a, false);
  const int kindB = PackOperandWord(st, 1, b, false);
  const int kindC = PackOperandWord(st, 2, c, false);
  st->typeKinds = uint16_t(kindA | kindB << 2 | kindC << 4);
}

// The value of operand `slot`, its type derived or looked up.
QccValue UnpackOperandAt(const QccStatement &st, int slot) {
  QccValue value{OperandDef(StatementOperand(st, slot)), OperandOffset(st, slot), nullptr};
  switch (KindAt(st, slot)) {
    case kOperandTypeOfDef:
      value.type = value.def->type;
      break;
    case kOperandTypeOfRow:
      value.type = RowType(st.op, slot);
      break;
    case kOperandTypeListed: {
      const uint32_t key = ListedKey(st, slot);
      if (const ListedType *entry = ListedEntry(s_listedTypes, key))
        value.type = static_cast<QccType *>(HunkRecord(entry->typeRef));
      break;
    }
    default:
      break;
  }
  return value;
}

// Changes the row, repacking the operands so their types stay.
void SetStatementOp(QccStatement *st, int op) {
  QccValue a = UnpackOperandAt(*st, 0), b = UnpackOperandAt(*st, 1), c = UnpackOperandAt(*st, 2);
  st->op = uint16_t(op);
  PackOperandAt(st, 0, a);
  PackOperandAt(st, 1, b);
  PackOperandAt(st, 2, c);
}

// Copies one statement of the program over another.
void CopyStatementTo(int32_t to, int32_t from) {
  const QccStatement &source = g_program.statements[from];
  QccStatement *target = &g_program.statements[to];
  QccValue a = UnpackOperandAt(source, 0), b = UnpackOperandAt(source, 1),
           c = UnpackOperandAt(source, 2);
  target->op = source.op;
  target->line = source.line;
  PackOperandAt(target, 0, a);
  PackOperandAt(target, 1, b);
  PackOperandAt(target, 2, c);
}

// Moves operands that take `def`'s own type to the side table with `type`.
void KeepOperandTypes(const QccDef *def, QccType *type) {
  if (!g_program.statements) return;
  const uint32_t ref = HunkRef(def);
  for (int32_t i = 0; i < g_program.numStatements; i++) {
    QccStatement &st = g_program.statements[i];
    for (int slot = 0; slot < 3; slot++) {
      if (OperandDefRef(StatementOperand(st, slot)) != ref ||
          KindAt(st, slot) != kOperandTypeOfDef)
        continue;
      SetKindAt(&st, slot, kOperandTypeListed);
      ListType(ListedKey(st, slot), type);
    }
  }
}

// Forgets the listed types of the last compile.
void ResetOperandTypes() {
  s_listedTypes.clear();
  s_listedTypes.shrink_to_fit();
  s_listedOffsets.clear();
  s_listedOffsets.shrink_to_fit();
}

// A statement with its operands unpacked.
UnpackedStatement UnpackStatement(const QccStatement &st) {
  return UnpackedStatement{st.op, UnpackOperandAt(st, 0), UnpackOperandAt(st, 1),
                           UnpackOperandAt(st, 2), st.line};
}

// The listed offset of operand `slot`; 0 when none is kept (not reached
// for a statement stored through these functions).
int32_t ListedOperandOffset(const QccStatement &st, int slot) {
  const ListedOffset *entry = ListedEntry(s_listedOffsets, ListedKey(st, slot));
  return entry ? entry->offset : 0;
}

// True when operand `slot` of both statements names the same definition
// and offset.
bool SameStoredOperand(const QccStatement &x, const QccStatement &y, int slot) {
  const QccOperand &p = StatementOperand(x, slot), &q = StatementOperand(y, slot);
  if (!OperandIsListed(p) && !OperandIsListed(q)) return p.word == q.word;
  return OperandDefRef(p) == OperandDefRef(q) && OperandOffset(x, slot) == OperandOffset(y, slot);
}

// Sets the offset or value of operand `slot`, keeping its definition.
void SetOperandOffset(QccStatement *st, int slot, int32_t offset) {
  StoreOperand(st, slot, OperandDefRef(StatementOperand(*st, slot)), offset, true);
}

// Makes operand `slot` name `def`, keeping its offset.
void SetOperandDef(QccStatement *st, int slot, const QccDef *def) {
  StoreOperand(st, slot, HunkRef(def), OperandOffset(*st, slot), true);
}

// Packing statement operands into one word each: a definition with a small
// offset or a plain value is held in the word, with two bits saying where
// its type comes from; the few operands that fit neither keep their offset
// in a side table, and so do the types that neither the definition nor the
// instruction row gives; both side tables are keyed by statement and
// operand. A third keeps the rare lines the statement's 16 bits cannot
// hold.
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
// offset inside a definition, or a value outside 29 signed bits.
struct ListedOffset {
  uint32_t key;
  int32_t offset;
};

// A line of 65535 or more (or a negative one): the statement's index and
// the line.
struct ListedLine {
  uint32_t key;
  int32_t line;
};

// The tables sorted by key: statements are appended in order, so entries
// almost always go at the end; 8 bytes each.
std::vector<ListedType> s_listedTypes;
std::vector<ListedOffset> s_listedOffsets;
std::vector<ListedLine> s_listedLines;

// What the operand's word holds directly: a definition with an offset
// below kListedOffsetCode, or a value in [kWordValueMin, kWordValueMax].
constexpr int32_t kWordValueMin = -(1 << 28);
constexpr int32_t kWordValueMax = (1 << 28) - 1;
// References the word holds: below 2^26, which every definition record in
// a hunk of 512 MiB is (a record starts at least its size before the end).
constexpr uint32_t kWordRefLimit = 1u << 26;
// The definition bit of an operand word, and the bits of its type kind.
constexpr uint32_t kDefinitionBit = 4;
constexpr uint32_t kKindBits = 3;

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
  return int(StatementOperand(st, slot).word & kKindBits);
}

// Sets the type kind of operand `slot`.
void SetKindAt(QccStatement *st, int slot, int kind) {
  QccOperand &operand = StatementOperand(*st, slot);
  operand.word = (operand.word & ~kKindBits) | uint32_t(kind);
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

// Keeps `line` for the statement with `key`.
void ListLine(uint32_t key, int32_t line) {
  auto it = FindListed(s_listedLines, key);
  if (it != s_listedLines.end() && it->key == key)
    it->line = line;
  else
    s_listedLines.insert(it, ListedLine{key, line});
}

// Drops the listed offset of the operand with `key`.
void ForgetOffset(uint32_t key) {
  auto it = FindListed(s_listedOffsets, key);
  if (it != s_listedOffsets.end() && it->key == key) s_listedOffsets.erase(it);
}

// Stores a definition reference, an offset the word cannot hold and a
// type kind as operand `slot`, the offset listed.
[[gnu::noinline]] void StoreListedOperand(QccStatement *st, int slot, uint32_t ref,
                                          int32_t offset, uint32_t kind) {
  if (ref >= kWordRefLimit) ReportRecordOutsideHunk();
  StatementOperand(*st, slot).word = ref << 6 | kListedOffsetCode << 3 | kDefinitionBit | kind;
  ListOffset(ListedKey(*st, slot), offset);
}

// Drops the listed offset of operand `slot`, which is being replaced.
[[gnu::noinline]] void ForgetListedOperand(const QccStatement &st, int slot) {
  ForgetOffset(ListedKey(st, slot));
}

// Stores a definition reference (0 for none), an offset and a type kind
// as operand `slot`, listing the offset when the word cannot hold it. A
// statement being replaced drops a listed offset its operand no longer
// needs; a new one does not read what a statement taken back left in its
// place (a listed offset left there is never read, as the new word does
// not say listed, and is replaced if the operand is listed again).
inline void StoreOperand(QccStatement *st, int slot, uint32_t ref, int32_t offset,
                         uint32_t kind, bool replacing) {
  QccOperand &operand = StatementOperand(*st, slot);
  if (replacing && OperandIsListed(operand)) [[unlikely]]
    ForgetListedOperand(*st, slot);
  if (ref) {
    if (uint32_t(offset) < kListedOffsetCode && ref < kWordRefLimit) {
      operand.word = ref << 6 | uint32_t(offset) << 3 | kDefinitionBit | kind;
      return;
    }
  } else if (offset >= kWordValueMin && offset <= kWordValueMax) {
    operand.word = uint32_t(offset) << 3 | kind;
    return;
  }
  StoreListedOperand(st, slot, ref, offset, kind);
}

// Where the type of a value stored as operand `slot` of a statement of
// row `op` comes from, listing the type when neither the definition nor
// the row gives it.
inline uint32_t OperandKindOf(const QccStatement &st, int op, int slot, const QccValue &value) {
  const QccDef *def = value.def;
  if (!value.type) return kOperandTypeNone;
  if (def && value.type == def->type && DefTypeIsStable(def)) return kOperandTypeOfDef;
  if (value.type == RowType(op, slot)) return kOperandTypeOfRow;
  ListType(ListedKey(st, slot), value.type);
  return kOperandTypeListed;
}

// Stores a value as operand `slot` of a statement of row `op` (a new
// statement unless `replacing`), its type kind in the word.
inline void PackOperandWord(QccStatement *st, int op, int slot, const QccValue &value,
                            bool replacing) {
  const uint32_t kind = OperandKindOf(*st, op, slot, value);
  StoreOperand(st, slot, HunkRef(value.def), value.offset, kind, replacing);
}

}  // namespace

// Stores a value as operand `slot`, choosing where its type comes from.
void PackOperandAt(QccStatement *st, int slot, const QccValue &value) {
  PackOperandWord(st, st->op, slot, value, true);
}

// Stores all three operands of a new statement whose row is set.
void PackStatementOperands(QccStatement *st, const QccValue &a, const QccValue &b,
                           const QccValue &c) {
  const int op = st->op;
  PackOperandWord(st, op, 0, a, false);
  PackOperandWord(st, op, 1, b, false);
  PackOperandWord(st, op, 2, c, false);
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
  SetStatementLine(target, StatementLine(source));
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
  s_listedLines.clear();
  s_listedLines.shrink_to_fit();
}

// A statement with its operands unpacked.
UnpackedStatement UnpackStatement(const QccStatement &st) {
  return UnpackedStatement{int32_t(st.op), UnpackOperandAt(st, 0), UnpackOperandAt(st, 1),
                           UnpackOperandAt(st, 2), StatementLine(st)};
}

// The listed offset of operand `slot`; 0 when none is kept (not reached
// for a statement stored through these functions).
int32_t ListedOperandOffset(const QccStatement &st, int slot) {
  const ListedOffset *entry = ListedEntry(s_listedOffsets, ListedKey(st, slot));
  return entry ? entry->offset : 0;
}

// True when operand `slot` of both statements names the same definition
// and offset, whatever the type.
bool SameStoredOperand(const QccStatement &x, const QccStatement &y, int slot) {
  const QccOperand &p = StatementOperand(x, slot), &q = StatementOperand(y, slot);
  if (!OperandIsListed(p) && !OperandIsListed(q))
    return (p.word & ~kKindBits) == (q.word & ~kKindBits);
  return OperandDefRef(p) == OperandDefRef(q) && OperandOffset(x, slot) == OperandOffset(y, slot);
}

// Sets the offset or value of operand `slot`, keeping its definition and
// type kind.
void SetOperandOffset(QccStatement *st, int slot, int32_t offset) {
  const QccOperand &operand = StatementOperand(*st, slot);
  StoreOperand(st, slot, OperandDefRef(operand), offset, operand.word & kKindBits, true);
}

// Makes operand `slot` name `def`, keeping its offset and type kind.
void SetOperandDef(QccStatement *st, int slot, const QccDef *def) {
  const uint32_t kind = StatementOperand(*st, slot).word & kKindBits;
  StoreOperand(st, slot, HunkRef(def), OperandOffset(*st, slot), kind, true);
}

// The listed line of a statement; 0 when none is kept (not reached for a
// statement started through these functions).
int32_t ListedStatementLine(const QccStatement &st) {
  const ListedLine *entry =
      ListedEntry(s_listedLines, uint32_t(&st - g_program.statements));
  return entry ? entry->line : 0;
}

// Lists a line the statement's 16 bits cannot hold. A line listed before
// and no longer needed stays in the table unread, as the statement's code
// no longer says listed.
void ListStatementLine(QccStatement *st, int32_t line) {
  st->lineCode = kListedLineCode;
  ListLine(uint32_t(st - g_program.statements), line);
}

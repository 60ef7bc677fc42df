// Packing statement operands: the type of an operand is derived from its
// definition or from the instruction row where it can be, and only the
// rest are kept in a side table keyed by statement and operand.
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

// Listed types sorted by key: statements are appended in order, so entries
// almost always go at the end; 8 bytes each.
std::vector<ListedType> s_listedTypes;

// The side-table key of an operand.
uint32_t ListedKey(const QccStatement &st, int slot) {
  return uint32_t(&st - g_program.statements) * 3 + uint32_t(slot);
}

// The row's type of operand `slot`, or null.
QccType *RowType(int op, int slot) {
  if (op < 0 || op >= kOpcodeCount) return nullptr;
  return slot == 0 ? OpcodeTypeA(op) : slot == 1 ? OpcodeTypeB(op) : OpcodeTypeC(op);
}

// True when a definition's type never changes once statements name it:
// temporaries and return-value holders are retyped or replaced later.
bool DefTypeIsStable(const QccDef *def) {
  return def && !IsTemp(def) && !IsReturnHolder(def);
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

// The first entry whose key is not below `key`.
std::vector<ListedType>::iterator FindListed(uint32_t key) {
  if (!s_listedTypes.empty() && s_listedTypes.back().key < key) return s_listedTypes.end();
  return std::lower_bound(s_listedTypes.begin(), s_listedTypes.end(), key,
                          [](const ListedType &e, uint32_t k) { return e.key < k; });
}

// Keeps `type` for the operand with `key`.
void ListType(uint32_t key, QccType *type) {
  auto it = FindListed(key);
  if (it != s_listedTypes.end() && it->key == key)
    it->typeRef = HunkRef(type);
  else
    s_listedTypes.insert(it, ListedType{key, HunkRef(type)});
}

}  // namespace

// Stores a value as operand `slot`, choosing where its type comes from.
void PackOperandAt(QccStatement *st, int slot, const QccValue &value) {
  QccOperand &operand = StatementOperand(*st, slot);
  operand.defRef = HunkRef(value.def);
  operand.offset = value.offset;
  int kind = kOperandTypeListed;
  if (!value.type)
    kind = kOperandTypeNone;
  else if (DefTypeIsStable(value.def) && value.type == value.def->type)
    kind = kOperandTypeOfDef;
  else if (value.type == RowType(st->op, slot))
    kind = kOperandTypeOfRow;
  SetKindAt(st, slot, kind);
  if (kind == kOperandTypeListed) ListType(ListedKey(*st, slot), value.type);
}

// The value of operand `slot`, its type derived or looked up.
QccValue UnpackOperandAt(const QccStatement &st, int slot) {
  const QccOperand &operand = StatementOperand(st, slot);
  QccValue value{OperandDef(operand), operand.offset, nullptr};
  switch (KindAt(st, slot)) {
    case kOperandTypeOfDef:
      value.type = value.def->type;
      break;
    case kOperandTypeOfRow:
      value.type = RowType(st.op, slot);
      break;
    case kOperandTypeListed: {
      const uint32_t key = ListedKey(st, slot);
      auto it = FindListed(key);
      if (it != s_listedTypes.end() && it->key == key)
        value.type = static_cast<QccType *>(HunkRecord(it->typeRef));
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
      if (StatementOperand(st, slot).defRef != ref || KindAt(st, slot) != kOperandTypeOfDef)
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
}

// A statement with its operands unpacked.
UnpackedStatement UnpackStatement(const QccStatement &st) {
  return UnpackedStatement{st.op, UnpackOperandAt(st, 0), UnpackOperandAt(st, 1),
                           UnpackOperandAt(st, 2), st.line};
}

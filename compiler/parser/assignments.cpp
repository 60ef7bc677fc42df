// Assignment and the compound assignments, each built from a plain
// operation row chosen by operand types and a store through the target.
#include <cstring>

#include "compiler/codegen/definition_notes.h"
#include "compiler/codegen/defs.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"
#include "compiler/parser/parser_internal.h"

namespace {

// One assignment operator and the rows its operation is chosen from.
struct AssignmentOperator {
  const char *text;
  const int32_t *rows;  // null for plain "="
};

constexpr int32_t kAddFamily[] = {OP_ADD_F,  OP_ADD_V,  OP_ADD_I,  OP_ADD_FI,
                                  OP_ADD_IF, OP_ADD_SF, OP_ADD_PI, OP_ADD_IP,
                                  OP_ADD_PF, OP_ADD_FP, OP_ADD_SI, OP_ADD_IS,
                                  -1};
constexpr int32_t kSubFamily[] = {OP_SUB_F,  OP_SUB_V,  OP_SUB_I,  OP_SUB_FI,
                                  OP_SUB_IF, OP_SUB_S,  OP_SUB_PP, OP_SUB_PI,
                                  OP_SUB_PF, OP_SUB_SI, -1};
constexpr int32_t kOrFamily[] = {OP_BITOR, OP_BITOR_I, OP_BITOR_IF,
                                 OP_BITOR_FI, -1};
constexpr int32_t kAndFamily[] = {OP_BITAND, OP_BITAND_I, OP_BITAND_IF,
                                  OP_BITAND_FI, -1};
constexpr int32_t kClearFamily[] = {OP_BITCLR_F_2, OP_BITCLR_I_2, -1};
constexpr int32_t kXorFamily[] = {OP_BITXOR_I, OP_BITXOR_F, -1};
constexpr int32_t kMulFamily[] = {OP_MUL_F,  OP_MUL_V,  OP_MUL_FV,
                                  OP_MUL_IV, OP_MUL_VF, OP_MUL_VI,
                                  OP_MUL_I,  OP_MUL_FI, OP_MUL_IF, -1};
constexpr int32_t kDivFamily[] = {OP_DIV_F,  OP_DIV_I, OP_DIV_FI,
                                  OP_DIV_IF, OP_DIV_VF, -1};

// The operators in the order they are tested.
constexpr AssignmentOperator kAssignmentOperators[] = {
    {"=", nullptr},       {"+=", kAddFamily}, {"-=", kSubFamily},
    {"|=", kOrFamily},    {"&=", kAndFamily}, {"&~=", kClearFamily},
    {"^=", kXorFamily},   {"*=", kMulFamily}, {"/=", kDivFamily},
};

// The operator of the current token, or null.
const AssignmentOperator *FindAssignmentOperator() {
  if (g_lexer.tokenKind != TokenPunct) return nullptr;
  for (const AssignmentOperator &op : kAssignmentOperators)
    if (strcmp(op.text, g_lexer.tokenText) == 0) return &op;
  return nullptr;
}

// The first row of the family taking these operand kinds, or -1.
int FindFamilyRow(const int32_t *rows, const QccType *a, const QccType *b) {
  int kindA = KindOf(a), kindB = KindOf(b);
  for (int i = 0; rows[i] >= 0; i++) {
    const QccType *rowA = OpcodeTypeA(rows[i]);
    const QccType *rowB = OpcodeTypeB(rows[i]);
    if (rowA && rowB && rowA->kind == kindA && rowB->kind == kindB)
      return rows[i];
  }
  return -1;
}

// Reports an assignment whose operand types have no row.
[[noreturn]] void ReportAssignmentMismatch(const QccType *target,
                                           const char *op,
                                           const QccType *value) {
  char a[256], b[256];
  TypeName(target, a, sizeof a);
  TypeName(value, b, sizeof b);
  ParseError(kWarnGeneral,
             "Type mismatch on assignment. %s %s %s is not supported\n", a, op,
             b);
}

// The value a plain "=" stores: a zero of the target's type for a
// constant 0 (a float -0 into a float stays -0), else
// the right side converted to the target's type.
QccValue PlainAssignmentValue(QccRef *target, QccValue value) {
  int kind = KindOf(target->type);
  bool signedZero = kind == kTypeFloat && IsConstantNegativeZero(value);
  if (!IsConstantZero(value) || signedZero)
    return ConvertForAssignment(target, value, target->type, true);
  if (kind == kTypeStruct || kind == kTypeUnion)
    ReportAssignmentMismatch(target->type, "=", value.type);
  ReleaseRef(value);
  if (kind == kTypeVector) return VectorImmediate(0, 0, 0);
  if (kind == kTypeFloat) return FloatImmediate(0);
  QccValue zero = IntegerImmediate(0);
  zero.type = target->type;
  return zero;
}

// The value a compound operator stores: the target's value combined with
// the right side by a row of the family.
QccValue CompoundAssignmentValue(QccRef *target, const AssignmentOperator &op,
                                 QccValue value) {
  QccValue current = ReadRef(target, false);
  if (IsVectorXor(op.rows[0], current, value))
    return EmitVectorXor(current, value);
  int row = FindFamilyRow(op.rows, target->type, value.type);
  if (row < 0) {
    value = ConvertForAssignment(target, value, target->type, false);
    row = FindFamilyRow(op.rows, target->type, value.type);
  }
  if (row < 0) ReportAssignmentMismatch(target->type, op.text, value.type);
  QccValue result = EmitOperation(row, current, value, 0, nullptr);
  return ConvertForAssignment(target, result, target->type, true);
}

}  // namespace

// Parses an assignment operator and its right side at level 6.
bool ParseAssignmentOperator(QccRef *target, int flags) {
  const AssignmentOperator *op = FindAssignmentOperator();
  if (!op) return false;
  if (target->postIncrement)
    ParseError(kErrorGeneral, "Assignment to post-inc result");
  if (target->readOnly) {
    ReportWithDefinitionNote(kWarnAssignmentToConstant, target->base.def,
                             "Assignment to lvalue");
  }
  LexNext();
  ExpressionDepthGuard depth;
  QccValue value = ParseLevelValue(kLevelAssign, flags);
  if (g_expr.truthValue & kTruthCondition)
    ReportWarning(kWarnAssignmentInCondition,
                  "suggest parenthesis for assignment used as truth value .");
  QccValue stored = op->rows ? CompoundAssignmentValue(target, *op, value)
                             : PlainAssignmentValue(target, value);
  QccType *type = target->type;
  stored = StoreToRef(target, stored, false, false);
  g_sideEffect = true;
  QccRef result = RefFromValue(stored);
  if (!result.type) result.type = type;
  result.readOnly = 1;
  *target = result;
  return true;
}

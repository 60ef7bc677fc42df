// Which operand of a jump row holds its distance, and the patching of a
// jump's distance once its target is known.
#include "compiler/codegen/emit.h"
#include "compiler/codegen/program.h"

// The distance operand: a for GOTO, c for CASERANGE, b for the other
// conditional, switch and case rows; null for rows that do not jump.
QccOperand *JumpDistanceOperand(QccStatement *st) {
  switch (st->op) {
    case OP_GOTO:
      return &st->a;
    case OP_IF:
    case OP_IFNOT:
    case OP_IFS:
    case OP_IFNOTS:
    case OP_IF_F:
    case OP_IFNOT_F:
    case OP_SWITCH_F:
    case OP_SWITCH_V:
    case OP_SWITCH_S:
    case OP_SWITCH_E:
    case OP_SWITCH_FNC:
    case OP_SWITCH_I:
    case OP_CASE:
      return &st->b;
    case OP_CASERANGE:
      return &st->c;
    default:
      return nullptr;
  }
}

// Sets the distance of the jump at `jump` so that it lands on `target`.
void PatchJump(int32_t jump, int32_t target) {
  if (jump <= 0 || jump >= g_program.numStatements) return;
  QccOperand *operand = JumpDistanceOperand(&g_program.statements[jump]);
  if (!operand) return;
  QccStatement *st = &g_program.statements[jump];
  int slot = operand == &st->a ? 0 : operand == &st->b ? 1 : 2;
  PackOperandAt(st, slot, QccValue{nullptr, target - jump, nullptr});
}

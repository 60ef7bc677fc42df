// Which operand of a jump row holds its distance, and the patching of a
// jump's distance once its target is known.
#include "compiler/codegen/emit.h"
#include "compiler/codegen/program.h"

// The distance operand: a for GOTO, c for CASERANGE, b for the other
// conditional, switch and case rows; -1 for rows that do not jump.
int JumpDistanceSlot(int op) {
  switch (op) {
    case OP_GOTO:
      return 0;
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
      return 1;
    case OP_CASERANGE:
      return 2;
    default:
      return -1;
  }
}

// The statement a jump lands on.
int32_t JumpTarget(int32_t index, int slot) {
  return index + OperandOffset(g_program.statements[index], slot);
}

// Sets the distance of the jump at `jump` so that it lands on `target`.
void PatchJump(int32_t jump, int32_t target) {
  if (jump <= 0 || jump >= g_program.numStatements) return;
  QccStatement *st = &g_program.statements[jump];
  int slot = JumpDistanceSlot(st->op);
  if (slot < 0) return;
  PackOperandAt(st, slot, QccValue{nullptr, target - jump, nullptr});
}

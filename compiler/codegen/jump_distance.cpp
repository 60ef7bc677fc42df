// Which operand of a jump row holds its distance, and the patching of a
// jump's distance once its target is known.
#include "compiler/codegen/emit.h"
#include "compiler/codegen/program.h"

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

// Merges of a new operation with the statement emitted just before it: a
// store absorbed into the computation of its source, a scaled pointer
// offset turned into ADD_PIW, and a negation followed by a conditional
// jump turned into one jump of the opposite sense.
#include <cstring>

#include "compiler/codegen/emit.h"
#include "compiler/codegen/program.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/types.h"

namespace {

// The last statement appended.
QccStatement *LastStatement() {
  return &g_program.statements[g_program.numStatements - 1];
}

// The stores whose source may be computed straight into the destination.
bool IsMergeableStore(int op) {
  return (op >= OP_STORE_F && op <= OP_STORE_FNC) || op == OP_STORE_P;
}

// True when the value is an integer constant equal to n.
bool IsIntegerConstant(const QccValue &value, int32_t n) {
  if (!value.type || value.type->kind != kTypeInteger) return false;
  const uint32_t *word = ConstantWords(value, 1);
  return word && int32_t(*word) == n;
}

// The single-jump form of a conditional jump on a negation, or -1.
int ShortenedJump(int jump, int negation) {
  if (jump == OP_IFNOT &&
      (negation == OP_NOT_F || negation == OP_NOT_ENT ||
       negation == OP_NOT_FNC))
    return negation == OP_NOT_F && RowValidForTarget(OP_IF_F) ? OP_IF_F
                                                              : OP_IF;
  if (jump == OP_IFNOTS && negation == OP_NOT_S) return OP_IFS;
  if (jump == OP_IFNOT_F && negation == OP_NOT_F) return OP_IF_F;
  return -1;
}

// Takes back the reference that a statement's operand gave up when the
// statement was emitted. A count of 0 is normal here (a variable nobody
// holds), so this is not the revival that TakeRef reports.
void Reacquire(const QccValue &operand) {
  if (!operand.def || !DefRoot(operand.def)) return;
  QccDef *root = DefRoot(operand.def);
  if (root->refCount == 0 && TempSlotOf(root)) NoteTempLive(TempSlotOf(root));
  root->refCount++;
}

// Removes the last statement and hands back its operand a with a reference
// of its own, releasing `replaced` (the temporary it computed).
QccValue DropLastKeepingA(const QccValue &replaced) {
  QccStatement *last = LastStatement();
  QccValue operand = UnpackOperandAt(*last, 0);
  g_program.numStatements--;
  ReleaseRef(replaced);
  Reacquire(operand);
  return operand;
}

}  // namespace

// Store merging into the computation of the source.
bool MergeStoreIntoLast(int storeOp, const QccValue &source,
                        const QccValue &destination) {
  if (!IsMergeableStore(storeOp) || g_program.numStatements <= 1) return false;
  // Only a temporary nothing else holds can be computed straight into the
  // destination: that is settled before the last statement is read.
  if (!IsSoleTemp(source) || !destination.def) return false;
  QccStatement *last = LastStatement();
  if (!OpcodeWritesC(last->op) || !OperandNames(*last, 2, source)) return false;
  if (!destination.type || !source.type ||
      destination.type->kind != source.type->kind)
    return false;
  PackOperandAt(last, 2, destination);
  destination.def->referenced = true;
  source.def->referenced = true;
  ReleaseRef(source);
  g_session.optres.assignments++;
  return true;
}

// The merges with the last statement, in order.
bool TryMergeWithLast(int *op, QccValue *a, QccValue *b, int flags,
                      QccValue *result) {
  if (OptimisationOn(OptAssignments)) {
    if (MergeStoreIntoLast(*op, *a, *b)) {
      if (flags & kEmitNoResult) {
        ReleaseRef(*b);
        *result = NoValue();
      } else {
        *result = *b;
      }
      return true;
    }
    QccStatement *last = LastStatement();
    if (*op == OP_ADD_I && last->op == OP_MUL_I &&
        IsIntegerConstant(UnpackOperandAt(*last, 1), 4) &&
        OperandNames(*last, 2, *a) &&
        IsSoleTemp(*a)) {
      QccValue index = DropLastKeepingA(*a);
      *a = *b;
      *b = index;
      *op = OP_ADD_PIW;
    }
  }
  if (OptimisationOn(OptShortenifs) && g_program.numStatements > 1) {
    QccStatement *last = LastStatement();
    int shortened = ShortenedJump(*op, last->op);
    if (shortened >= 0 && OperandNames(*last, 2, *a) && IsSoleTemp(*a)) {
      *a = DropLastKeepingA(*a);
      *op = shortened;
      g_session.optres.shortenifnots++;
    }
  }
  return false;
}

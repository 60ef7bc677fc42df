// && and ||: both sides are evaluated, or with the lo flag a jump skips the
// right side when the left one already decides the result.
#include <cstring>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/emit.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/parser/parser_internal.h"

namespace {

// True for the call instructions.
bool IsCall(int op) {
  return (op >= OP_CALL0 && op <= OP_CALL8) ||
         (op >= OP_CALL1H && op <= OP_CALL8H);
}

// Decides what to do with the short-circuit jump once the right operand
// has been emitted: dropped when the right side emitted nothing, or when
// it emitted one plain computation that may as well always run.
void FinishShortCircuit(int32_t jump) {
  int32_t after = g_program.numStatements - jump - 1;
  if (after == 0) {
    g_program.numStatements--;
    return;
  }
  const QccStatement &next = g_program.statements[jump + 1];
  if (after == 1 && !IsCall(next.op) && OpcodeIsPlainComputation(next.op) &&
      !OpcodeWritesB(next.op)) {
    CopyStatementTo(jump, jump + 1);
    g_program.numStatements--;
    return;
  }
  PatchJump(jump, g_program.numStatements);
  g_session.optres.logicops++;
}

}  // namespace

// Parses the right side of && or || and combines the two.
QccRef ParseLogicOperator(QccRef left, int row, int flags) {
  const int32_t *rows = LevelRows(kLevelLogic) + row;
  bool isAnd = strcmp(g_opcodes[rows[0]].text, "&&") == 0;
  bool shortCircuit = (FlagOn(FlagLo) || ExtraFlagOn(ExtraShortLogic)) &&
                      left.kind == RefValue;
  LexNext();
  QccValue a = ReadRef(&left, true);
  int32_t jump = -1;
  if (shortCircuit) {
    QccStatement *s = nullptr;
    EmitOperation(isAnd ? OP_IFNOT : OP_IF, a, NoValue(),
                  kEmitKeepA | kEmitNoResult, &s);
    jump = static_cast<int32_t>(s - g_program.statements);
  }
  QccValue b = ParseLevelValue(kLevelAssign, flags);
  if (jump >= 0) FinishShortCircuit(jump);
  QccValue result = EmitChosenOperator(rows, a, b);
  if (flags & kExprUnaryNot)
    ReportWarning(kWarnNotOnExpression,
                  "unary-not applies to non-unary expression");
  return RefFromValue(result);
}

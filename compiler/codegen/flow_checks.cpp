// Control-path checks (missing returns, unreachable statements) and the
// shortening of jump chains, over the statements of one function.
#include "compiler/codegen/flow_checks.h"

#include <vector>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/emit.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"

namespace {

enum : int { kMaxChainSteps = 1000 };

// The name of the function being compiled, for messages.
const char *CurrentFunctionName() {
  QccFunction *f = g_defs.currentFunction;
  return f && f->name ? f->name : "";
}

// Marks every statement of [first, end) some jump of the range lands on, and
// the first statements of functions made inside the body.
std::vector<bool> MarkReachedStatements(int32_t first, int32_t end) {
  std::vector<bool> reached(size_t(end - first) + 1, false);
  for (int32_t i = first; i < end; ++i) {
    int slot = JumpDistanceSlot(g_program.statements[i].op);
    if (slot < 0) continue;
    int32_t target = JumpTarget(i, slot);
    if (target >= first && target <= end) reached[size_t(target - first)] = true;
  }
  // Bodies nested in this one were made after its record.
  const QccFunction *current = g_defs.currentFunction;
  int32_t after = current ? int32_t(current - g_program.functions) + 1 : 1;
  if (after < 1 || after > g_program.numFunctions) after = 1;
  for (int32_t k = after; k < g_program.numFunctions; ++k) {
    const QccFunction &f = g_program.functions[k];
    if (&f == current) continue;
    if (f.firstStatement > first && f.firstStatement < end)
      reached[size_t(f.firstStatement - first)] = true;
  }
  return reached;
}

// Warning 43 for statement `next` unless something reaches it.
void CheckReached(int32_t next, int32_t first, const std::vector<bool> &reached,
                  LabelTest labelAt) {
  if (reached[size_t(next - first)]) return;
  if (labelAt(next)) return;
  const QccFunction *f = g_defs.currentFunction;
  int line = StatementLine(g_program.statements[next]);
  ReportWarningAt(kWarnUnreachableCode,
                  f && f->fileName ? f->fileName : g_lexer.fileName, line,
                  "%s: contains unreachable code (line %i)",
                  CurrentFunctionName(), line);
}

// True when a conditional jump tests a constant that never takes it.
bool JumpNeverTaken(const QccStatement &st) {
  if (st.op != OP_IF && st.op != OP_IFNOT) return false;
  const uint32_t *words = ConstantWords(UnpackOperandAt(st, 0), 1);
  if (!words) return false;
  bool zero = (words[0] & 0x7fffffffu) == 0;
  return st.op == OP_IF ? zero : !zero;
}

// True when the statement directly follows one that never falls through
// and nothing jumps to it.
bool FollowsDeadEnd(int32_t i, int32_t first, const std::vector<bool> &reached) {
  if (i <= first || reached[size_t(i - first)]) return false;
  int before = g_program.statements[i - 1].op;
  return before == OP_RETURN || before == OP_DONE || before == OP_GOTO;
}

// Warning 15 when a jump that can run lands past the last statement: at
// the end, or on the closing DONE, which returns no value either.
void CheckFallOffEnd(int32_t first, int32_t end, const std::vector<bool> &reached) {
  int32_t closing = g_program.statements[end - 1].op == OP_DONE ? end - 1 : end;
  for (int32_t i = first; i < end; ++i) {
    int slot = JumpDistanceSlot(g_program.statements[i].op);
    if (slot < 0 || JumpNeverTaken(g_program.statements[i])) continue;
    if (FollowsDeadEnd(i, first, reached)) continue;
    int32_t target = JumpTarget(i, slot);
    if (target >= closing && target <= end) {
      ReportWarning(kWarnNotAllPathsReturn,
                    "%s: not all control paths return a value",
                    CurrentFunctionName());
      return;
    }
  }
}

// Makes the jump of statement `index` skip over GOTOs to their target.
void FollowGotoChain(int32_t index, int slot) {
  int32_t count = g_program.numStatements;
  bool changed = false;
  for (int steps = 0;; ++steps) {
    int32_t target = JumpTarget(index, slot);
    if (target < 0 || target >= count || g_program.statements[target].op != OP_GOTO) break;
    if (steps >= kMaxChainSteps) {
      ReportWarning(kWarnGeneral, "Infinate loop detected");
      break;
    }
    SetOperandOffset(&g_program.statements[index], slot, JumpTarget(target, 0) - index);
    changed = true;
  }
  if (changed) ++g_session.optres.compoundJumps;
}

}  // namespace


// Missing returns and unreachable statements of the current function.
void CheckControlPaths(int32_t first, int32_t end, bool returnsValue, LabelTest labelAt) {
  if (end <= first) return;
  int32_t last = end - 1;
  if (g_program.statements[last].op == OP_DONE && last > first) --last;
  const QccStatement &final = g_program.statements[last];
  if (returnsValue && final.op != OP_RETURN &&
      !(final.op == OP_GOTO && OperandOffset(final, 0) <= 0)) {
    ReportWarning(kWarnNotAllPathsReturn,
                  "%s: not all control paths return a value",
                  CurrentFunctionName());
    return;
  }
  std::vector<bool> reached = MarkReachedStatements(first, end);
  bool compound = OptimisationOn(OptCompoundJumps);
  for (int32_t i = first; i <= last; ++i) {
    int op = g_program.statements[i].op;
    if (op != OP_GOTO && op != OP_RETURN) continue;
    int32_t next = i + 1;
    if (next > last) continue;
    int nextOp = g_program.statements[next].op;
    if (nextOp == OP_RETURN) continue;
    if (!compound && (nextOp == OP_GOTO || nextOp == OP_DONE)) continue;
    CheckReached(next, first, reached, labelAt);
  }
  if (returnsValue) CheckFallOffEnd(first, end, reached);
}

// Shortens the jump chains of [first, end).
void ShortenJumpChains(int32_t first, int32_t end) {
  int32_t count = g_program.numStatements;
  for (int32_t i = first; i < end; ++i) {
    QccStatement *st = &g_program.statements[i];
    int slot = JumpDistanceSlot(st->op);
    if (slot < 0) continue;
    FollowGotoChain(i, slot);
    if (st->op != OP_GOTO) continue;
    int32_t target = JumpTarget(i, slot);
    if (target < 0 || target >= count || target == i) continue;
    const QccStatement &landing = g_program.statements[target];
    if (landing.op != OP_DONE && landing.op != OP_RETURN) continue;
    int32_t line = StatementLine(*st);
    CopyStatementTo(i, target);  // its listed offsets and types too
    SetStatementLine(st, line);
    ++g_session.optres.compoundJumps;
  }
}

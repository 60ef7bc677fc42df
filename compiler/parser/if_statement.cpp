// "if [not|!] ( condition ) statement [else statement]": the test, the jump
// over the else branch, constant conditions decided at compile time (the
// branch that can never run is removed unless something jumps into it)
// and the warning for two identical branches.
#include <cstring>

#include "compiler/codegen/emit.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/parser/parser_internal.h"

namespace {

// True when the statements [a, a + n) and [b, b + n) are equal.
bool SameCode(int32_t a, int32_t b, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const QccStatement &x = g_program.statements[a + i];
    const QccStatement &y = g_program.statements[b + i];
    if (x.op != y.op || !SameStoredOperand(x, y, 0) ||
        !SameStoredOperand(x, y, 1) || !SameStoredOperand(x, y, 2))
      return false;
  }
  return true;
}

// The position of a conditional jump on the value (consumed).
int32_t EmitTest(const QccValue &value, bool ifTrue) {
  QccStatement *st = ifTrue ? EmitJumpIfTrue(value, false)
                            : EmitJumpIfFalse(value, false);
  return st ? int32_t(st - g_program.statements) : -1;
}

}  // namespace

// The if statement; "if" has been consumed.
void ParseIf() {
  bool negate = g_lexer.tokenKind == TokenName && LexCheckKeyword(true, "not");
  if (!negate) negate = LexCheckPunct("!");
  QccValue condition = ParseParenthesisedCondition();
  bool isTrue = false;
  bool constant = ConstantTruth(condition, &isTrue);
  bool firstSelected = constant && (isTrue != negate);
  CodeMark firstMark = MarkCode();
  int32_t testJump = -1;
  if (constant) {
    ReleaseRef(condition);
    if (!firstSelected) testJump = EmitGotoAt();
  } else {
    testJump = EmitTest(condition, negate);
  }
  int32_t firstStart = g_program.numStatements;
  ParseStatement();
  int32_t firstEnd = g_program.numStatements;
  bool firstRemoved = false;
  if (constant && !firstSelected && CodeRemovable(firstMark)) {
    RemoveCode(firstMark);
    firstRemoved = true;
    testJump = -1;
  }
  bool hasElse = g_lexer.tokenKind == TokenName && LexCheckKeyword(true, "else");
  if (!hasElse) {
    if (testJump >= 0) PatchJump(testJump, g_program.numStatements);
    return;
  }
  int32_t elseJump = -1;
  if (!firstRemoved) {
    if (OptimisationOn(OptCompoundJumps) && LastStatementLeaves(firstStart) &&
        !IsJumpTargetHere(g_program.numStatements))
      ++g_session.optres.compoundJumps;
    else
      elseJump = EmitGotoAt();
  }
  if (testJump >= 0) PatchJump(testJump, g_program.numStatements);
  CodeMark secondMark = MarkCode();
  int32_t secondStart = g_program.numStatements;
  ParseStatement();
  int32_t secondEnd = g_program.numStatements;
  bool secondRemoved = false;
  if (firstSelected && CodeRemovable(secondMark)) {
    RemoveCode(secondMark);
    secondRemoved = true;
  }
  if (elseJump >= 0) PatchJump(elseJump, g_program.numStatements);
  int32_t n = firstEnd - firstStart;
  if (!firstRemoved && !secondRemoved && n == secondEnd - secondStart &&
      SameCode(firstStart, secondStart, n))
    ReportWarning(kWarnGeneral, "Two identical blocks each side of an else");
}

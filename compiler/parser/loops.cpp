// The loops: while, until, do ... while / until, for and loop. Each one
// patches the break and continue jumps its body left pending.
#include <cstring>
#include <vector>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/emit.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"
#include "compiler/parser/parser_internal.h"

namespace {

enum : int32_t { kMaxUpdateStatements = 256 };

// The pending-list lengths when a loop starts.
struct LoopMark {
  int32_t breaks, continues;
};

LoopMark MarkLoop() {
  return LoopMark{g_statements.breaks.count, g_statements.continues.count};
}

// Lands the loop's pending breaks on `exit` and continues on `next`.
void FinishLoop(const LoopMark &mark, int32_t exit, int32_t next) {
  g_parser.pendingBreaks -= PatchPendingJumps(&g_statements.breaks, mark.breaks, exit);
  g_parser.pendingContinues -=
      PatchPendingJumps(&g_statements.continues, mark.continues, next);
}

// A GOTO back to `target`.
void EmitGotoBack(int32_t target) { PatchJump(EmitGotoAt(), target); }

// A conditional jump on the value (consumed), to be patched; -1 when none
// was emitted.
int32_t EmitConditionalJump(const QccValue &value, bool ifTrue) {
  QccStatement *st = ifTrue ? EmitJumpIfTrue(value, false)
                            : EmitJumpIfFalse(value, false);
  return st ? int32_t(st - g_program.statements) : -1;
}

// The float value of a float constant; false for anything else.
bool FloatConstant(const QccValue &value, bool *nonZero) {
  if (!value.type || value.type->kind != kTypeFloat || !IsConstantValue(value))
    return false;
  const uint32_t *w = ConstantWords(value, 1);
  if (!w) return false;
  float f;
  memcpy(&f, w, sizeof f);
  *nonZero = f != 0;
  return true;
}

// One item of a for loop's head: a local with its initializer, when a type
// can be read here, else an expression statement.
void ParseForInitItem() {
  QccType *type = ParseType(false, true);
  if (!type) {
    ParseExpressionStatement(kLevelLogic, kExprNoComma);
    return;
  }
  if (g_lexer.tokenKind != TokenName)
    ParseError(kWarnGeneral, "expected a name, found \"%s\"",
               g_lexer.tokenText);
  const char *name = LexParseName();
  QccDef *def = FindOrCreateDef(type, name, g_defs.currentFunction, kDefCreate, 0, 0);
  if (!def) ParseError(kWarnGeneral, "cannot declare %s here", name);
  LexExpect("=");
  def->constant = 0;
  ParseDefinitionInitializer(def);
  ReleaseRef(def);
}

// The statements of a for loop's update, taken out of the program.
struct UpdateCode {
  std::vector<UnpackedStatement> statements;
  int32_t from = 0;       // where they were emitted
  int32_t functions = 0;  // function count before the update
};

// Parses the update expression and takes its statements out.
void TakeUpdate(UpdateCode *update) {
  update->from = g_program.numStatements;
  update->functions = g_program.numFunctions;
  ParseExpressionStatement(kLevelLogic, 0);
  int32_t count = g_program.numStatements - update->from;
  if (count > kMaxUpdateStatements)
    ParseError(kErrorUpdateTooLarge, "Update expression too large");
  for (int32_t i = update->from; i < g_program.numStatements; ++i)
    update->statements.push_back(UnpackStatement(g_program.statements[i]));
  g_program.numStatements = update->from;
}

// Appends the kept update statements at the current position, with the
// current line; functions defined inside move with their code.
void PutBackUpdate(const UpdateCode &update) {
  int32_t shift = g_program.numStatements - update.from;
  for (const UnpackedStatement &st : update.statements)
    EmitStatementUnchecked(st.op, st.a, st.b, st.c, true);
  for (int32_t i = update.functions; i < g_program.numFunctions; ++i)
    if (g_program.functions[i].firstStatement >= update.from)
      g_program.functions[i].firstStatement += shift;
}

}  // namespace

// "while ( condition ) statement" and "until ( condition ) statement"; a
// "!" before the condition turns one into the other.
void ParseWhileLoop(bool isUntil) {
  int32_t start = g_program.numStatements;
  if (LexCheckPunct("!")) isUntil = !isUntil;
  QccValue condition = ParseParenthesisedCondition();
  int32_t exitJump = -1;
  bool nonZero = false;
  if (OptimisationOn(OptCompoundJumps) && FloatConstant(condition, &nonZero)) {
    ++g_session.optres.compoundJumps;
    ReleaseRef(condition);
    if (nonZero == isUntil) exitJump = EmitGotoAt();
  } else {
    exitJump = EmitConditionalJump(condition, isUntil);
  }
  LoopMark mark = MarkLoop();
  ParseStatement();
  EmitGotoBack(start);
  int32_t exit = g_program.numStatements;
  if (exitJump >= 0) PatchJump(exitJump, exit);
  FinishLoop(mark, exit, start);
}

// "do statement while ( condition ) ;" and the until form. A continue
// lands on the condition test, as in C.
void ParseDoLoop() {
  int32_t start = g_program.numStatements;
  LoopMark mark = MarkLoop();
  ParseStatement();
  bool isUntil = g_lexer.tokenKind == TokenName &&
                 LexCheckKeyword(KeywordOn(KeywordUntil), "until");
  if (!isUntil && !(g_lexer.tokenKind == TokenName && LexCheckKeyword(true, "while")))
    LexExpect("while");
  if (LexCheckPunct("!")) isUntil = !isUntil;
  int32_t test = g_program.numStatements;
  QccValue condition = ParseParenthesisedCondition();
  LexExpect(";");
  bool isTrue = false;
  if (ConstantTruth(condition, &isTrue)) {
    ReleaseRef(condition);
    if (isTrue != isUntil) EmitGotoBack(start);
  } else {
    int32_t jump = EmitConditionalJump(condition, !isUntil);
    if (jump >= 0) PatchJump(jump, start);
  }
  FinishLoop(mark, g_program.numStatements, test);
}

// "for ( init ; condition ; update ) statement".
void ParseForLoop() {
  QccDef *scopeMark = LastDefinition();
  LexExpect("(");
  if (!LexCheckPunct(";")) {
    do {
      ParseForInitItem();
    } while (LexCheckPunct(","));
    LexExpect(";");
  }
  int32_t start = g_program.numStatements;
  int32_t exitJump = -1;
  if (!LexCheckPunct(";")) {
    QccValue condition;
    {
      g_expr.truthValue = kTruthCondition;
      struct Clear {
        ~Clear() { g_expr.truthValue = 0; }
      } clear;
      condition = ParseExpressionValue(0);
    }
    LexExpect(";");
    exitJump = EmitConditionalJump(condition, false);
  }
  LoopMark mark = MarkLoop();
  int32_t next;
  if (LexCheckPunct(")")) {
    ParseStatement();
    next = g_program.numStatements;
  } else {
    UpdateCode update;
    TakeUpdate(&update);
    LexExpect(")");
    ParseStatement();
    next = g_program.numStatements;
    PutBackUpdate(update);
  }
  EmitGotoBack(start);
  int32_t exit = g_program.numStatements;
  if (exitJump >= 0) PatchJump(exitJump, exit);
  FinishLoop(mark, exit, next);
  HideLocalsAfter(scopeMark);
}

// "loop statement": repeats until a break leaves it.
void ParseEndlessLoop() {
  int32_t start = g_program.numStatements;
  LoopMark mark = MarkLoop();
  ParseStatement();
  EmitGotoBack(start);
  FinishLoop(mark, g_program.numStatements, start);
}

// Jumps of the statement parser: patching distances, the pending break and
// continue lists, the jump-target test, and the break, continue and goto
// statements and labels.
#include <cstdlib>
#include <cstring>

#include "compiler/codegen/emit.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/growable_array.h"
#include "compiler/language/lexer.h"
#include "compiler/parser/parser_internal.h"

StatementState g_statements = {{}, {}, {}, -1, 0};

namespace {

// Records a jump whose target is the label `name`.
void AddGotoJump(const char *name) {
  int32_t jump = EmitGotoAt();
  AddPendingGoto(name, jump);
}

}  // namespace

// Appends a GOTO and returns its position.
int32_t EmitGotoAt() {
  QccStatement *st = EmitGoto();
  if (!st) return g_program.numStatements - 1;
  return int32_t(st - g_program.statements);
}

// Adds a jump to a pending list.
void AddPendingJump(PendingJumps *list, int32_t jump) {
  GrowForItem(list->positions, list->count, list->capacity, "pending jumps");
  list->positions[list->count++] = jump;
}

// Patches the pending jumps from `first` on and drops them.
int32_t PatchPendingJumps(PendingJumps *list, int32_t first, int32_t target) {
  if (first < 0) first = 0;
  int32_t patched = 0;
  for (int32_t i = first; i < list->count; ++i, ++patched)
    PatchJump(list->positions[i], target);
  if (list->count > first) list->count = first;
  return patched;
}

// True when the code since `first` is not empty and ends by leaving.
bool LastStatementLeaves(int32_t first) {
  int32_t last = g_program.numStatements - 1;
  if (last < first || last <= 0) return false;
  int op = g_program.statements[last].op;
  return op == OP_DONE || op == OP_RETURN || op == OP_GOTO;
}

// True when a jump of the current function lands on `position`, or a label
// or case of the function is there.
bool IsJumpTargetHere(int32_t position) {
  for (int32_t l = 0; l < g_parser.labelCount; ++l)
    if (g_parser.labels[l].statement == position) return true;
  for (int32_t c = 0; c < g_statements.cases.count; ++c)
    if (g_statements.cases.entries[c].position == position) return true;
  int32_t first = 1;
  if (g_defs.currentFunction && g_defs.currentFunction->firstStatement > 0)
    first = g_defs.currentFunction->firstStatement;
  for (int32_t i = first; i < g_program.numStatements; ++i) {
    int slot = JumpDistanceSlot(g_program.statements[i].op);
    if (slot >= 0 && JumpTarget(i, slot) == position) return true;
  }
  return false;
}

// "break ;", or a call of a function named break when "(" follows.
void ParseBreak() {
  if (TokenIs("(")) {
    LexPushText("break(", true, nullptr);
    LexNext();
    ParseExpressionStatementHere();
    return;
  }
  AddPendingJump(&g_statements.breaks, EmitGotoAt());
  ++g_parser.pendingBreaks;
  LexExpect(";");
}

// "continue ;".
void ParseContinue() {
  AddPendingJump(&g_statements.continues, EmitGotoAt());
  ++g_parser.pendingContinues;
  LexExpect(";");
}

// "goto name ;".
void ParseGoto() {
  if (g_lexer.tokenKind != TokenName)
    ParseError(kErrorBadGoto, "invalid label name \"%s\"", g_lexer.tokenText);
  AddGotoJump(LexParseName());
  LexExpect(";");
}

// Records a label at the current position unless the function has one of
// the same name already.
void DefineLabel(const char *name) {
  for (int32_t l = 0; l < g_parser.labelCount; ++l) {
    if (!strncmp(g_parser.labels[l].name, name, 255)) {
      ReportWarning(kWarnDuplicateLabel, "Duplicate label %s", name);
      return;
    }
  }
  AddLabel(name);
}

// Blocks and the pieces the compound statements share: conditions and
// their compile-time truth, hiding the locals of a sub-scope, and removing
// code that can never run.
#include <cmath>
#include <cstring>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/emit.h"
#include "compiler/codegen/program.h"
#include "compiler/driver/option_tables.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/hash.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"
#include "compiler/parser/parser_internal.h"

namespace {

// Clears the truth-value flag when the condition ends, also on an error.
struct ConditionScope {
  ConditionScope() { g_expr.truthValue = kTruthCondition; }
  ~ConditionScope() { g_expr.truthValue = 0; }
};

// The text of the string at a string-table offset, or null outside it.
const char *StringAt(uint32_t offset) {
  if (!g_program.strings || offset >= uint32_t(g_program.stringsSize))
    return nullptr;
  return g_program.strings + offset;
}

}  // namespace

// "(" condition ")".
QccValue ParseParenthesisedCondition() {
  LexExpect("(");
  QccValue value;
  {
    ConditionScope scope;
    value = ParseExpressionValue(0);
  }
  LexExpect(")");
  return value;
}

// The compile-time truth of an initialised constant.
bool ConstantTruth(const QccValue &value, bool *isTrue) {
  if (!IsConstantValue(value) || !value.type) return false;
  int words = value.type->kind == kTypeVector ? 3 : 1;
  const uint32_t *w = ConstantWords(value, words);
  if (!w) return false;
  float f[3];
  switch (value.type->kind) {
    case kTypeFloat:
      memcpy(f, w, sizeof(float));
      *isTrue = f[0] != 0;
      return true;
    case kTypeVector:
      memcpy(f, w, sizeof f);
      *isTrue = f[0] != 0 || f[1] != 0 || f[2] != 0;
      return true;
    case kTypeString: {
      const char *text = StringAt(*w);
      *isTrue = text && text[0];
      return true;
    }
    case kTypeInteger:
    case kTypeEntity:
    case kTypeFunction:
    case kTypePointer:
    case kTypeField:
      *isTrue = *w != 0;
      return true;
    default:
      return false;
  }
}

// What the code from here on will have defined.
CodeMark MarkCode() {
  return CodeMark{g_program.numStatements, g_parser.labelCount,
                  g_statements.cases.count, g_program.numFunctions,
                  g_parser.gotoCount};
}

// True when nothing since the mark can be reached from elsewhere.
bool CodeRemovable(const CodeMark &mark) {
  return g_parser.labelCount == mark.labels &&
         g_statements.cases.count == mark.cases &&
         g_program.numFunctions == mark.functions;
}

// Drops the statements since the mark, and the jumps still waiting to be
// patched inside them, so that no later patch writes into other code.
void RemoveCode(const CodeMark &mark) {
  int32_t position = mark.position;
  PendingJumps *lists[2] = {&g_statements.breaks, &g_statements.continues};
  int32_t *counts[2] = {&g_parser.pendingBreaks, &g_parser.pendingContinues};
  for (int i = 0; i < 2; ++i) {
    PendingJumps *list = lists[i];
    while (list->count > 0 && list->positions[list->count - 1] >= position) {
      --list->count;
      --*counts[i];
    }
  }
  if (g_parser.gotoCount > mark.gotos) g_parser.gotoCount = mark.gotos;
  if (g_program.numStatements > position) g_program.numStatements = position;
}

// Hides the current function's locals made after the mark.
void HideLocalsAfter(QccDef *mark) {
  QccFunction *f = g_defs.currentFunction;
  if (!mark || !f || !g_defs.locals) return;
  for (QccDef *d = DefNext(mark); d; d = DefNext(d)) {
    if (DefScope(d) != f || d->hidden || !d->name || !d->name[0]) continue;
    g_hashOps.removeData(g_defs.locals, d->name, d);
    d->hidden = true;
  }
}

// Statements up to "}"; with subscope the block's locals end with it.
void ParseBlock() {
  QccDef *mark = LastDefinition();
  for (;;) {
    if (TokenIs("}")) break;
    if (g_lexer.tokenKind == TokenEof)
      ParseError(kWarnGeneral, "Unexpected EOF");
    ParseStatement();
  }
  LexNext();
  if (FlagOn(FlagSubscope)) HideLocalsAfter(mark);
}

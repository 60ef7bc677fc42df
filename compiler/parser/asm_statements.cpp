// Assembler statements: an instruction named by its row, its operands
// parsed as terms, and a jump target given as a label or a distance.
#include <cstring>

#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"
#include "compiler/parser/parser_internal.h"

namespace {

// True when the row gives the operand a value type (not none, not void).
bool TakesOperand(const QccType *type) {
  return type && type->kind != kTypeVoid;
}

// The distance or label after a jump's operands, into `operand`; a label
// is resolved at the end of the function.
void ParseJumpTarget(QccValue *operand, bool *labelled, const char **label) {
  if (g_lexer.tokenKind == TokenName) {
    *label = LexParseName();
    *labelled = true;
    return;
  }
  operand->offset = g_lexer.immediateKind == ImmediateInteger
                        ? g_lexer.immediateValue.intValue
                        : int32_t(g_lexer.immediateValue.floatValue);
  LexNext();
}

}  // namespace

// One assembler statement, or a "local" declaration.
void ParseAsmStatement() {
  if (LexCheckKeyword(true, "local")) {
    ParseDeclarationStatement();
    return;
  }
  int op = g_lexer.tokenKind == TokenName ? RowByName(g_lexer.tokenText) : -1;
  if (op < 0)
    ParseError(kErrorBadOpcodeName, "Bad op code name %s", g_lexer.tokenText);
  LexNext();
  QccValue operands[3] = {NoValue(), NoValue(), NoValue()};
  QccType *types[3] = {OpcodeTypeA(op), OpcodeTypeB(op), OpcodeTypeC(op)};
  bool labelled = false;
  const char *label = nullptr;
  if (g_opcodes[op].associativity == 1) {
    int i = 0;
    for (; i < 2 && TakesOperand(types[i]); ++i) operands[i] = ParseTermValue();
    if (i < 3 && !types[i]) ParseJumpTarget(&operands[i], &labelled, &label);
  } else {
    for (int i = 0; i < 3; ++i)
      if (TakesOperand(types[i])) operands[i] = ParseTermValue();
  }
  LexExpect(";");
  int32_t index = g_program.numStatements;
  EmitStatementUnchecked(op, operands[0], operands[1], operands[2], true);
  SetStatementLine(&g_program.statements[index], g_lexer.line);
  if (labelled) AddPendingGoto(label, index);
  for (const QccValue &v : operands) ReleaseRef(v);
}

// Instruction properties, the per-target rule, look-up by name and the one
// operation that appends a statement.
#include "compiler/codegen/opcodes.h"

#include <cstring>

#include "compiler/codegen/program.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/populator.h"
#include "compiler/driver/session.h"
#include "compiler/driver/targets.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"

// The instruction name of a row.
const char *OpcodeName(int op) {
  if (op < 0 || op >= kOpcodeCount) return "<BAD OPCODE>";
  return g_opcodes[op].name;
}

// True when op lies in first..last.
static bool InRange(int op, int first, int last) {
  return op >= first && op <= last;
}

// The rows whose destination is operand b.
bool OpcodeWritesB(int op) {
  return InRange(op, OP_STORE_F, OP_STOREP_FNC) ||
         InRange(op, OP_MULSTORE_F, OP_SUBSTOREP_V) ||
         InRange(op, OP_BITSET_F, OP_BITCLRP_F) ||
         InRange(op, OP_STORE_I, OP_STORE_FI) || op == OP_STORE_P ||
         op == OP_STOREP_C || op == OP_LOADP_C || op == OP_STOREP_P;
}

// The rows that write operand c: a result type other than void, minus the
// stores, the operate-and-store rows and the control rows.
bool OpcodeWritesC(int op) {
  if (op < 0 || op >= kOpcodeCount) return false;
  if (g_opcodes[op].kindC == OperandVoid) return false;
  if (InRange(op, OP_STORE_F, OP_STOREP_FNC) ||
      InRange(op, OP_MULSTORE_F, OP_SUBSTOREP_V) ||
      InRange(op, OP_BITSET_F, OP_STORE_FI))
    return false;
  return op != OP_STOREP_C && op != OP_LOADP_C && op != OP_BOUNDCHECK &&
         op != OP_UNUSED && op != OP_POP;
}

// Rows without control flow, calls or side effects outside c.
bool OpcodeIsPlainComputation(int op) {
  if (op < 0 || op >= kOpcodeCount) return false;
  if (op == OP_DONE || op == OP_RETURN) return false;
  if (InRange(op, OP_IF, OP_GOTO)) return false;
  if (InRange(op, OP_CSTATE, OP_THINKTIME)) return false;
  if (InRange(op, OP_RAND0, OP_CALL8H)) return false;
  if (op == OP_IFNOTS || op == OP_IFS) return false;
  return op != OP_BOUNDCHECK && op != OP_UNUSED && op != OP_POP &&
         op != OP_SWITCH_I && op != OP_IF_F && op != OP_IFNOT_F;
}

// Rows 66-218 that the DarkPlaces target does not accept.
static bool RejectedByDp(int op) {
  return InRange(op, OP_FETCH_GBL_F, OP_CWSTATE) ||
         InRange(op, OP_BITSET_F, OP_BITCLRP_F) || op == OP_STORE_I ||
         op == OP_CP_ITOF || op == OP_CP_FTOI ||
         InRange(op, OP_LOADA_F, OP_LOADA_I) || op == OP_STOREP_C ||
         op == OP_LOADP_C || op == OP_MUL_IV ||
         InRange(op, OP_BOUNDCHECK, OP_IFNOT_F);
}

// The per-target rule, for any target value.
bool RowValidForTargetFormat(int op, int target) {
  if (op < 0 || op > kLastRealOpcode) return false;
  switch (target) {
    case TargetId:
    case TargetKk7:
    case TargetQtest:
      return op <= kLastBasicOpcode;
    case TargetHexen2:
      return op <= OP_CALL8H && !InRange(op, OP_SWITCH_V, OP_SWITCH_FNC);
    case TargetDp:
      return op <= kLastBasicOpcode || !RejectedByDp(op);
    case TargetJex:
    case TargetJexDbg:
    case TargetJexH2:
      return true;
    default:
      return false;
  }
}

// The per-target rule for the current output target.
bool RowValidForTarget(int op) {
  return RowValidForTargetFormat(op, g_targetOption);
}

// First row with exactly this name, or -1.
int RowByName(const char *name) {
  if (!name) return -1;
  for (int op = 0; op < kOpcodeCount; op++)
    if (strcmp(g_opcodes[op].name, name) == 0) return op;
  return -1;
}


// Appends a statement without checking the target. A full statement array
// is the same fatal error the writer gives for too many statements.
QccStatement *AppendStatement(int op, const QccValue &a, const QccValue &b,
                              const QccValue &c) {
  int32_t count = g_program.numStatements;
  if (count >= g_session.limits.maxStatements)
    FatalError(
        kWarnGeneral,
        "Too many statements - %i\nAdd \"MAX_STATEMENTS\" \"%i\" to qcc.cfg",
        count + 1, (count + 1 + 32768) & ~32767);
  QccStatement *statement = &g_program.statements[count];
  g_program.numStatements = count + 1;
  NoteRegionUse(kRegionStatements, size_t(count + 1) * sizeof(QccStatement));
  statement->op = uint16_t(op);
  PackStatementOperands(statement, a, b, c);
  SetStatementLine(statement, g_lexer.previousTokenLine);
  return statement;
}

// Checks the row against the target, then appends it.
QccStatement *EmitStatement(int op, const QccValue &a, const QccValue &b,
                            const QccValue &c) {
  return EmitStatementUnchecked(op, a, b, c, false);
}

// Appends a statement, checking the target unless `skipCheck` is set.
QccStatement *EmitStatementUnchecked(int op, const QccValue &a,
                                     const QccValue &b, const QccValue &c,
                                     bool skipCheck) {
  if (op < 0 || op >= kOpcodeCount)
    ParseError(kErrorNotSupported,
               "Opcode \"%s|%s\" not valid for target. Consider the use of: "
               "#pragma target jex\n",
               "<>", OpcodeName(op));
  if (!skipCheck && !RowValidForTarget(op))
    ParseError(kErrorNotSupported,
               "Opcode \"%s|%s\" not valid for target. Consider the use of: "
               "#pragma target jex\n",
               g_opcodes[op].text, g_opcodes[op].name);
  return AppendStatement(op, a, b, c);
}

// Statement emission: the one operation through which every instruction is
// emitted (row selection by operand types, constant folding, neutral
// operations, merging with the previous statement, operand checks, and the
// replacement of rows the target lacks), truth tests, conditional jumps,
// GOTO and the implicit conversion to integer.
#pragma once

#include <cstdint>

#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/values.h"

struct QccType;
struct QccDef;

// Emission flags of EmitOperation. Callers may also pass 2 and 8, which
// change nothing here.
enum : int {
  kEmitKeepA = 1,      // the caller keeps its own reference to operand a
  kEmitKeepB = 4,      // the same for operand b
  kEmitNoResult = 16,  // the result is released and an empty value returned
  // The caller of a store has already tried to merge it into the last
  // statement (MergeStoreIntoLast); the merge tries are not repeated.
  kEmitStoreMergeTried = 32,
};

// The row to emit for an operator: `candidates` is a list of row numbers
// ended by -1, starting with the first row of the operator's text; the rows
// of the same text that follow are scored against the operands' types.
// Reports the type mismatch (error-class 104, warning 50 with lax) and
// returns the first candidate when none fits.
int SelectRow(const QccValue &left, const QccValue &right,
              const int32_t *candidates);

// Emits row `op` on operands a and b (their references are consumed except
// as the keep flags say) and returns the result holding one reference.
// `statementOut`, when given, receives the appended statement (the last one
// of a replacement sequence), or null when none was appended.
QccValue EmitOperation(int op, const QccValue &a, const QccValue &b,
                       int flags, QccStatement **statementOut = nullptr);

// The logical negation of a value by the NOT row of its type; `message`
// (with one %s for the type name) is used when the type has no truth value.
QccValue TruthTest(const QccValue &value, const char *message);

// One conditional jump on the value, distance not yet set; the value's
// reference is consumed unless `keep`. Returns the jump for patching.
QccStatement *EmitJumpIfTrue(const QccValue &value, bool keep);
QccStatement *EmitJumpIfFalse(const QccValue &value, bool keep);

// The operand slot (0 a, 1 b, 2 c) of a jump row that holds its distance,
// or -1 for rows that do not jump: a for GOTO, c for CASERANGE, b for the
// other conditional, switch and case rows. Inline: the flow checks ask it
// of every statement.
inline int JumpDistanceSlot(int op) {
  switch (op) {
    case OP_GOTO:
      return 0;
    case OP_IF:
    case OP_IFNOT:
    case OP_IFS:
    case OP_IFNOTS:
    case OP_IF_F:
    case OP_IFNOT_F:
    case OP_SWITCH_F:
    case OP_SWITCH_V:
    case OP_SWITCH_S:
    case OP_SWITCH_E:
    case OP_SWITCH_FNC:
    case OP_SWITCH_I:
    case OP_CASE:
      return 1;
    case OP_CASERANGE:
      return 2;
    default:
      return -1;
  }
}
// The statement the jump at `index` lands on through its distance operand
// `slot`.
int32_t JumpTarget(int32_t index, int slot);
// Sets the distance of the jump at statement `jump` so that it lands on
// statement `target`.
void PatchJump(int32_t jump, int32_t target);

// Appends GOTO with no operands and returns it for patching.
QccStatement *EmitGoto();

// Implicit conversion to integer: float by C_FTOI, pointer to float by
// CP_FTOI; integers and other types are returned unchanged.
QccValue ToInteger(const QccValue &value);

// Store merging: when the last statement computed `source` (a temporary
// with exactly one reference) into its c, that c becomes `destination` and
// true is returned (the source's reference released, the destination's
// kept). `storeOp` is the store row that would otherwise be emitted.
bool MergeStoreIntoLast(int storeOp, const QccValue &source,
                        const QccValue &destination);

// ---------------------------------------------------------------------------
// Pieces shared by the emitter's own source files.

// The operand's constant words (`words` of them) when its definition is an
// initialised constant whose storage covers them; null otherwise. Marks the
// definition referenced when it is constant.
const uint32_t *ConstantWords(const QccValue &value, int words);
// True when the operand is an initialised constant. Inline: most operands
// are turned away by their definition's constant mark.
inline bool IsConstantValue(const QccValue &value) {
  if (!value.def || !value.def->constant) return false;
  return ConstantWords(value, 1) != nullptr;
}
// IsConstantZero and IsConstantNegativeZero for a value whose definition
// is marked constant.
bool ConstantIsZero(const QccValue &value);
bool ConstantIsNegativeZero(const QccValue &value);
// True when the value is a float or integer constant whose value is 0.
// Inline: most operands are turned away by their definition's constant
// mark.
inline bool IsConstantZero(const QccValue &value) {
  return value.def && value.def->constant && ConstantIsZero(value);
}
// True for a float constant -0.
inline bool IsConstantNegativeZero(const QccValue &value) {
  return value.def && value.def->constant && ConstantIsNegativeZero(value);
}

// Constant folding and the neutral-operand shortcuts: true when the
// operation was folded away, `*result` then holding the result (with the
// operands' references settled).
bool TryFoldOperation(int op, const QccValue &a, const QccValue &b,
                      QccValue *result);

// True for the rows a merge with the last statement can apply to: the
// stores that may be absorbed into their source's computation, ADD_I (a
// scaled pointer offset) and the conditional jumps that absorb a negation.
// Inline: every operation asks it before trying the merges.
inline bool MayMergeWithLast(int op) {
  return (op >= OP_STORE_F && op <= OP_STORE_FNC) || op == OP_STORE_P ||
         op == OP_ADD_I || op == OP_IFNOT || op == OP_IFNOTS || op == OP_IFNOT_F;
}
// The merges with the last statement; may change op, a and b. Returns true
// when the whole operation was absorbed (`*result` is then the result).
bool TryMergeWithLast(int *op, QccValue *a, QccValue *b, int flags,
                      QccValue *result);

// Replacement of a row the target does not accept.
QccValue EmitReplacement(int op, const QccValue &a, const QccValue &b,
                         int flags, QccStatement **statementOut);

// Float << or >> (OP_LSHIFT_F, OP_RSHIFT_F) for a target that has no
// such row: integer instructions where it has them, else float ones.
QccValue EmitFloatShift(int op, const QccValue &a, const QccValue &b,
                        int flags, QccStatement **statementOut);

// a ^ b on two vectors: a vector of the components' exclusive or (taken
// as integers); the references of a and b are consumed.
QccValue EmitVectorXor(const QccValue &a, const QccValue &b);

// The && and || of any operand types.
QccValue EmitLogicalOperation(int op, const QccValue &a, const QccValue &b,
                              int flags, QccStatement **statementOut);

// Step 9 of emission: appends `op` on a and b (no target check) and makes
// the result.
QccValue AppendOperation(int op, const QccValue &a, const QccValue &b,
                         int flags, QccStatement **statementOut);

// A call of the program's function `function` (a definition holding one
// reference) with `count` arguments (references consumed); the result is
// a return-value holder of `resultType`.
QccValue EmitEmulationCall(QccDef *function, const QccValue *arguments,
                           int count, QccType *resultType);
// The global function definition called `name`, holding one reference, or
// null when the program does not define a function of that name.
QccDef *FindEmulationFunction(const char *name);

// The value with another type (same definition, offset and reference).
inline QccValue Retyped(const QccValue &value, QccType *type) {
  return QccValue{value.def, value.offset, type};
}
// True when both values name the same word of the same definition.
inline bool SameOperand(const QccValue &a, const QccValue &b) {
  return a.def && a.def == b.def && a.offset == b.offset;
}
// True when the value is a temporary whose root holds exactly one
// reference.
bool IsSoleTemp(const QccValue &value);

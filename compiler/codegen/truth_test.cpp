// Truth values: the negation by type that turns any value into a truth
// value, the conditional jumps by the tested value's type, GOTO, and the
// && and || operators on operands of any type.
#include "compiler/codegen/emit.h"
#include "compiler/driver/option_tables.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/types.h"

namespace {

enum : int { kTypeNameBuffer = 256 };

// The kind of a value's type (void when it has none).
int KindOf(const QccType *type) { return type ? type->kind : kTypeVoid; }

// The printable name of a possibly absent type.
const char *NameOfType(const QccType *type, char *buffer) {
  if (!type) return "void";
  return TypeName(type, buffer, kTypeNameBuffer);
}

// The negation row for the type; reports types without a truth value.
int NegationRow(const QccType *type, const char *message) {
  switch (KindOf(type)) {
    case kTypeFloat: return OP_NOT_F;
    case kTypeVector: return OP_NOT_V;
    case kTypeString:
      // With true-empty-strings only the null string is false.
      return ExtraFlagOn(ExtraTrueEmptyStrings) ? OP_NOT_ENT : OP_NOT_S;
    case kTypeEntity: return OP_NOT_ENT;
    case kTypeFunction:
    case kTypePointer:
    case kTypeInteger: return OP_NOT_FNC;
    case kTypeVoid:
      if (FlagOn(FlagLax)) {
        ReportWarning(kWarnLaxTypeMismatch, message, "void");
        return OP_NOT_F;
      }
      break;
    default: break;
  }
  char name[kTypeNameBuffer];
  ParseError(kErrorBadOperandType, message, NameOfType(type, name));
}

// The negation with the caller's flags and statement pointer.
QccValue Negate(const QccValue &value, const char *message, int flags,
                QccStatement **statementOut) {
  int row = NegationRow(AccessorBase(value.type), message);
  return EmitOperation(row, value, NoValue(), flags, statementOut);
}

// True when the targets have the float-exact conditional jumps.
bool TargetIsJex() {
  return g_targetOption == TargetJex || g_targetOption == TargetJexDbg ||
         g_targetOption == TargetJexH2;
}

// A conditional jump on the value, taken when it is true (`ifTrue`) or
// false; the row follows the value's type.
QccStatement *EmitJump(QccValue value, bool keep, bool ifTrue) {
  int plain = ifTrue ? OP_IF : OP_IFNOT;
  int op = plain;
  switch (KindOf(value.type)) {
    case kTypeString:
      ReportWarning(kWarnStringTruthTest,
                    ifTrue ? "if (string) tests for null, not empty."
                           : "if (string) tests for null, not empty");
      if (FlagOn(FlagIfstring)) op = ifTrue ? OP_IFS : OP_IFNOTS;
      break;
    case kTypeFloat:
      if (FlagOn(FlagIffloat) || TargetIsJex())
        op = ifTrue ? OP_IF_F : OP_IFNOT_F;
      break;
    case kTypeVector:
      if (FlagOn(FlagIfvector)) {
        value = EmitOperation(OP_NOT_V, value, NoValue(),
                              keep ? int(kEmitKeepA) : 0);
        keep = false;
        op = ifTrue ? OP_IFNOT : OP_IF;
      }
      break;
    case kTypeEntity:
    case kTypeField:
    case kTypeFunction:
    case kTypePointer:
    case kTypeInteger: break;
    default: {
      char name[kTypeNameBuffer];
      ReportWarning(kWarnConditionTypeMismatch, "conditional type mismatch: %s",
                    NameOfType(value.type, name));
      break;
    }
  }
  QccStatement *statement = nullptr;
  EmitOperation(op, value, NoValue(), kEmitNoResult | (keep ? int(kEmitKeepA) : 0),
                &statement);
  return statement;
}

// True when the value is wider than one word for the logical operators.
bool TooWideForLogic(const QccType *type) {
  int kind = KindOf(type);
  if (kind == kTypeVector || kind == kTypeVariant) return true;
  if (kind == kTypeString && FlagOn(FlagIfstring)) return true;
  return type && type->size > 1;
}

// The one-word logical row for the operand kinds, falling back to the
// float row where the target lacks the integer forms.
int LogicalRow(bool isAnd, int kindA, int kindB) {
  int row;
  if (kindA == kTypeFloat && kindB == kTypeFloat)
    row = isAnd ? OP_AND_F : OP_OR_F;
  else if (kindA == kTypeFloat && kindB == kTypeInteger)
    row = isAnd ? OP_AND_FI : OP_OR_FI;
  else if (kindA == kTypeInteger && kindB == kTypeFloat)
    row = isAnd ? OP_AND_IF : OP_OR_IF;
  else
    row = isAnd ? OP_AND_I : OP_OR_I;
  if (!RowValidForTarget(row)) row = isAnd ? OP_AND_F : OP_OR_F;
  return row;
}

}  // namespace

// The logical negation of a value by its type.
QccValue TruthTest(const QccValue &value, const char *message) {
  return Negate(value, message, 0, nullptr);
}

// Jump when the value is true.
QccStatement *EmitJumpIfTrue(const QccValue &value, bool keep) {
  return EmitJump(value, keep, true);
}

// Jump when the value is false.
QccStatement *EmitJumpIfFalse(const QccValue &value, bool keep) {
  return EmitJump(value, keep, false);
}

// An unconditional jump whose distance the caller patches.
QccStatement *EmitGoto() {
  QccStatement *statement = nullptr;
  EmitOperation(OP_GOTO, NoValue(), NoValue(), kEmitNoResult, &statement);
  return statement;
}

// && and || on any operand types.
QccValue EmitLogicalOperation(int op, const QccValue &a, const QccValue &b,
                              int flags, QccStatement **statementOut) {
  bool isAnd = op == OP_AND_ANY || op == OP_AND_I || op == OP_AND_IF ||
               op == OP_AND_FI;
  QccValue left = a, right = b;
  if (FlagOn(FlagVectorlogic)) {
    // A vector is true exactly when its dot product with itself is.
    if (KindOf(AccessorBase(left.type)) == kTypeVector) {
      TakeRef(left);
      left = EmitOperation(OP_MUL_V, left, left, 0);
    }
    if (KindOf(AccessorBase(right.type)) == kTypeVector) {
      TakeRef(right);
      right = EmitOperation(OP_MUL_V, right, right, 0);
    }
  }
  const QccType *typeA = AccessorBase(left.type), *typeB = AccessorBase(right.type);
  if (TooWideForLogic(typeA) || TooWideForLogic(typeB)) {
    // a && b is !(!a || !b); a || b is !(!a && !b).
    QccValue notA = TruthTest(left, "%s used as truth value");
    QccValue notB = TruthTest(right, "%s used as truth value");
    QccValue other =
        EmitOperation(isAnd ? OP_OR_ANY : OP_AND_ANY, notA, notB, 0);
    return Negate(other, "%s isn't a float...", flags, statementOut);
  }
  int row = LogicalRow(isAnd, KindOf(typeA), KindOf(typeB));
  return EmitOperation(row, left, right, flags, statementOut);
}

// Unary operators: prefix ++ and --, !, ~, & (address-of), * (dereference),
// unary - and +, casts, anonymous functions and parenthesised expressions.
#include <cstring>

#include "compiler/codegen/definition_notes.h"
#include "compiler/codegen/defs.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/language/accessor_types.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"
#include "compiler/parser/parser_internal.h"

namespace {

// Prefix ++ or --: the operand is stepped and stored back; the result is
// the new value.
QccRef ParsePrefixIncrement(int step) {
  // Set before the operand is parsed, so it is already true while the nested ParseUnary call runs.
  g_sideEffect = true;
  // A counter rather than a flag, because operands nest: "++" may hold another "++" or "&" that
  // raises it again. Each raise needs its matching decrement once the operand is parsed.
  g_expr.storedOperand++;
  QccRef ref = ParseUnary(0);
  g_expr.storedOperand--;
  // The result of a prefix step is itself marked read-only, so "++ ++x" ends here on the outer
  // operator.
  if (ref.readOnly)
    ParseError(kErrorBadIncrement, "++ operator on read-only value");
  const QccDef *def = ref.base.def;
  // Stepping a constant or a temp draws only a warning; the addition and the store are still
  // emitted below.
  if (ref.kind == RefValue && def && def->constant) {
    char name[256];
    ReportWithDefinitionNote(kWarnAssignmentToConstant, def,
                             "Assignment to constant %s",
                             RefName(ref, name, sizeof name));
  } else if (ref.kind == RefValue && IsTemp(def)) {
    ReportWarning(kWarnAssignmentToConstant,
                  "Hey! That's a temp! ++ operators cannot work on temps!");
  }
  QccType *type = ref.type;
  int row;
  QccValue amount;
  switch (KindOf(type)) {
    // Pointers move by whole targets: "--p" with a target size of 3 adds -1 * 3 = -3. A missing
    // target or a size of zero counts as 1, so the step is never zero.
    case kTypePointer: {
      int32_t size = type->target && type->target->size
                         ? static_cast<int32_t>(type->target->size)
                         : 1;
      row = OP_ADD_PIW;
      amount = IntegerImmediate(step * size);
      break;
    }
    case kTypeInteger:
      row = OP_ADD_I;
      amount = IntegerImmediate(step);
      break;
    case kTypeFloat:
      row = OP_ADD_F;
      amount = FloatImmediate(static_cast<float>(step));
      break;
    default:
      // Control must not come back from this call, since row and amount are unset on this path.
      ParseError(kErrorBadIncrement, "++ operator on unsupported type");
  }
  // One reference serves both the read and the store, so the operand is parsed once. The read has
  // to come before the store.
  QccValue old = ReadRef(&ref, false);
  QccValue sum = EmitOperation(row, old, amount, 0, nullptr);
  QccValue stored = StoreToRef(&ref, sum, false, false);
  QccRef result = RefFromValue(stored);
  if (!result.type) result.type = type;
  result.readOnly = 1;
  return result;
}

// Unary !: arithmetic and comparisons bind inside it, so "!a == b" is
// "!(a == b)".
QccRef ParseNot() {
  // Reading at kLevelAdd stops before a comparison, which the loop then takes. For "!a == b" this
  // yields a, the loop builds a == b, and the truth test comes last. A chain groups from the left:
  // "!a == b == c" tests (a == b) == c.
  QccRef operand = ParseBinary(kLevelAdd, kExprUnaryNot | kExprNoComma);
  QccValue value = ReadRef(&operand, true);
  for (;;) {
    SplitNegativeImmediate();
    int row = FindLevelOperator(kLevelCompare);
    if (row < 0) break;
    LexNext();
    ReportWarning(kWarnNotOnExpression,
                  "unary-not applies to non-unary expression");
    QccValue right =
        ParseLevelValue(kLevelAdd, kExprUnaryNot | kExprNoComma);
    // The row found is relative to the comparison level, so the start of that level's rows is
    // added.
    value = EmitChosenOperator(LevelRows(kLevelCompare) + row, value, right);
  }
  return RefFromValue(TruthTest(value, "Type mismatch: !%s"));
}

// Unary ~: the bitwise complement of a float or an integer.
QccRef ParseBitNot() {
  // The level differs from the kLevelCall used by -, + and *; changing it changes which operators
  // to the right fall inside the complement.
  QccValue value = ParseLevelValue(kLevelCompare, kExprUnaryNot | kExprNoComma);
  int kind = KindOf(value.type);
  if (kind != kTypeFloat && kind != kTypeInteger)
    ParseError(kErrorBadOperandType, "type mismatch for binary not");
  return RefFromValue(EmitOperation(
      kind == kTypeFloat ? OP_BITNOT_F : OP_BITNOT_I, value, NoValue(), 0,
      nullptr));
}

// Unary *: the target of a pointer, or the default property of an
// accessor value.
QccRef ParseDereference() {
  QccValue value = ParseLevelValue(kLevelCall, kExprNoComma);
  // An accessor without a matching property falls through to the pointer test, which goes by
  // KindOf instead of the type's own kind field.
  if (value.type && value.type->kind == kTypeAccessor)
    if (AccessorProperty *property = FindAccessorProperty(value.type, ""))
      return MakeAccessorRef(value, NoValue(), property, property->type, false);
  if (KindOf(value.type) != kTypePointer)
    ParseError(kErrorTypeMismatch, "Unable to dereference non-pointer type.");
  // A pointer with no recorded target type yields a value of the pointer's own type.
  QccType *target = value.type->target ? value.type->target : value.type;
  // This builds a reference to the target without calling ReadRef, so an enclosing operator can
  // still store through it or take its address.
  return MakeRef(RefPointer, value, NoValue(), target, false);
}

// Unary -: zero minus the operand.
QccRef ParseNegate() {
  QccValue value = ParseLevelValue(kLevelCall, kExprNoComma);
  // The zero has the operand's own type, so each operation works on two values of one kind:
  // negating '1 2 3' is '0 0 0' - '1 2 3'.
  switch (KindOf(value.type)) {
    case kTypeVector:
      return RefFromValue(EmitOperation(OP_SUB_V, VectorImmediate(0, 0, 0),
                                        value, 0, nullptr));
    case kTypeInteger:
      return RefFromValue(
          EmitOperation(OP_SUB_I, IntegerImmediate(0), value, 0, nullptr));
    case kTypeFloat:
      return RefFromValue(
          EmitOperation(OP_SUB_F, FloatImmediate(0), value, 0, nullptr));
    default:
      ParseError(kErrorBadOperandType, "type mismatch for -");
  }
}

// Unary +: the operand itself, which must be numeric.
QccRef ParsePlus() {
  // The reference is returned unread and nothing is emitted for the plus itself.
  QccRef ref = ParseBinary(kLevelCall, kExprNoComma);
  int kind = KindOf(ref.type);
  if (kind != kTypeFloat && kind != kTypeVector && kind != kTypeInteger)
    ParseError(kErrorBadOperandType, "type mismatch for +");
  return ref;
}

// After "(": a cast or anonymous function when a type follows, else a
// parenthesised expression.
QccRef ParseParenthesised() {
  // A null result means the same tokens are parsed again as an expression, so ParseType must then
  // leave the lexer where it was.
  QccType *type = ParseType(false, true);
  if (type) {
    LexExpect(")");
    bool body = TokenIs("{");
    // A function type counts as an anonymous function only when "{" follows the ")"; otherwise it
    // is an ordinary cast.
    if (body && type->kind == kTypeFunction) {
      QccFunction *function = ParseNestedFunctionBody(nullptr, type);
      // The value of an anonymous function is its index in the program's function array, so the
      // fourth entry gives 3. The integer immediate is then given the function type.
      QccValue number = IntegerImmediate(
          static_cast<int32_t>(function - g_program.functions));
      number.type = type;
      return RefFromValue(number);
    }
    if (body && (type->kind == kTypeStruct || type->kind == kTypeUnion))
      ParseError(kWarnGeneral,
                 "struct immediates are not supported at this time\n");
    // The cast binds tightly: "(float)a + b" converts a alone, before the addition.
    QccValue value = ParseLevelValue(kLevelCall, kExprNoComma);
    return RefFromValue(Cast(value, type, false));
  }
  // An assignment inside parentheses is not taken for a mistyped ==.
  int32_t saved = g_expr.truthValue;
  // A zero setting is left as it is; only a nonzero one is changed for the inner expression.
  if (saved) g_expr.truthValue = kTruthParenthesised;
  QccRef ref = ParseExpression(0);
  LexExpect(")");
  // Restored before the postfix parse, so whatever follows the ")" is parsed under the outer
  // setting again.
  g_expr.truthValue = saved;
  return ParsePostfix(ref);
}

}  // namespace

// A unary expression.
QccRef ParseUnary(int flags) {
  (void)flags;
  // Lives until this call returns, so nested unary operators each hold their own guard at the same
  // time.
  ExpressionDepthGuard depth;
  if (g_lexer.tokenKind != TokenPunct)
    return ParseTerm(g_defs.currentClass, true);
  const char *t = g_lexer.tokenText;
  if (strcmp(t, "++") == 0 || strcmp(t, "--") == 0) {
    // The sign is taken before LexNext moves on to another token.
    int step = t[0] == '+' ? 1 : -1;
    LexNext();
    return ParsePrefixIncrement(step);
  }
  // Only one-character tokens enter the switch, so "&&" is not mistaken for "&"; longer
  // punctuation goes to ParseTerm.
  if (t[1] == 0) {
    switch (t[0]) {
      case '!': LexNext(); return ParseNot();
      case '~': LexNext(); return ParseBitNot();
      // The operand stays a reference and is not read, since AddressOf needs the place and not its
      // value. It is parsed under the same counter as the operand of "++".
      case '&': {
        LexNext();
        g_expr.storedOperand++;
        QccRef ref = ParseBinary(kLevelCall, kExprNoComma);
        g_expr.storedOperand--;
        return AddressOf(&ref);
      }
      case '*': LexNext(); return ParseDereference();
      case '-': LexNext(); return ParseNegate();
      case '+': LexNext(); return ParsePlus();
      case '(': LexNext(); return ParseParenthesised();
      default: break;
    }
  }
  return ParseTerm(g_defs.currentClass, true);
}

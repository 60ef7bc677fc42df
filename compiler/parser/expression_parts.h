// Pieces shared by the expression parser's own source files: the operator
// tables, constant tests, target rules, jump patching and the entry points
// of the individual operators.
#pragma once

#include <cstdint>

#include "compiler/codegen/opcodes.h"
#include "compiler/parser/expressions.h"
#include "compiler/codegen/conversions.h"
#include "compiler/codegen/emit.h"

// The rows of an operator level, ended by -1; null for levels without a
// list. Rows of one operator stand together.
const int32_t *LevelRows(int level);
// Position in the level's list of the first row whose operator text is the
// current punctuation token, or -1.
int FindLevelOperator(int level);

// The stored word of a constant value.
uint32_t ConstantWord(const QccValue &value);
// True for a float or integer constant; its value as a whole number (a
// float is truncated) goes to *out.
bool ConstantIndex(const QccValue &value, int32_t *out);
// The kind of a type, looking through accessors; void for no type.
int KindOf(const QccType *type);

// Indexes are integers on the targets dp, jex, jexdbg and jexh2.
bool IntegerIndexTarget();
// Non-constant indexes get a bound check on jex, jexdbg and jexh2 unless
// the noboundchecks flag is on.
bool BoundCheckTarget();

// When the current token is a negative number, gives its text back to be
// read again and makes the current token "+" (so "a -1" reads as
// "a + -1"). True when it did.
bool SplitNegativeImmediate();

// Emits the row chosen among `candidates` for the two operands (whose
// references are consumed) and returns the result.
QccValue EmitChosenOperator(const int32_t *candidates, const QccValue &left,
                            const QccValue &right);

// True when row `op` is "^" and both operands are vectors, which no row
// takes: EmitVectorXor builds that operation.
bool IsVectorXor(int op, const QccValue &left, const QccValue &right);

// Level 6: the assignment operator of the current token; false when the
// token is none. On true, *target becomes the result.
bool ParseAssignmentOperator(QccRef *target, int flags);
// Level 6: the conditional operator; the "?" is the current token.
QccRef ParseConditional(QccRef condition);
// Level 7 (and ParseExpression): && or || at position `row` of the level
// list, with `left` parsed; the right operand is parsed at level 6.
QccRef ParseLogicOperator(QccRef left, int row, int flags);
// One member on an entity after its "." (consumed): a field, a computed
// field or a method; *more is set for a field, which further postfixes may
// follow.
QccRef ParseEntityMemberAfterDot(QccRef ref, bool *more);
// True when the current token is a . on a value of an accessor type.
bool AtAccessorMember(const QccRef &ref);
// One . on an accessor value (the current token); *more is set when further
// postfixes may follow.
QccRef ParseAccessorMember(QccRef ref, bool *more);
// The property `name` of an accessor type when it takes an index, or null.
AccessorProperty *IndexedProperty(QccType *type, const char *name);
// The vector constructor; the "[" is the current token.
QccRef ParseVectorConstructor();
// The components after the current "[" or "{" up to `close`, as a vector.
QccRef ParseVectorComponents(const char *close);

// Counts the nesting of unary operands, assignments, conditionals and call
// argument lists while one is parsed; past kMaxExpressionDepth the
// expression is a parse error, so that no input can exhaust the stack.
enum : int { kMaxExpressionDepth = 400 };
struct ExpressionDepthGuard {
  ExpressionDepthGuard();
  ~ExpressionDepthGuard();
};

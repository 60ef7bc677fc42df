// The expression parser: operator precedence, assignment and compound
// assignment, the conditional operator, && and || with short-circuit jumps,
// the comma operator, expression statements; and the operands below them:
// unary operators, casts, literals, names, vector constructors, member
// access and indexing. Every parse yields a reference (QccRef) to where the
// value is; instructions go through the statement emitter.
#pragma once

#include <cstdint>

#include "compiler/codegen/values.h"

struct QccType;
struct QccFunction;

// Parse flags passed down the precedence levels.
enum : int {
  kExprUnaryNot = 2,  // the operand of a unary ! or ~ is being parsed
  kExprNoComma = 4,   // no comma operator here (arguments, initializers)
};

// Precedence levels: 0 unary and postfix ++/--, 1 calls, 3 multiplicative
// (with the bitwise operators, shifts and %), 4 additive, 5 comparisons,
// 6 ?: and assignments, 7 && and ||.
enum : int {
  kLevelUnary = 0,
  kLevelCall = 1,
  kLevelMultiply = 3,
  kLevelAdd = 4,
  kLevelCompare = 5,
  kLevelAssign = 6,
  kLevelLogic = 7,
};

// Bits of ExpressionState::truthValue.
enum : int32_t {
  kTruthCondition = 1,      // the condition of an if, while or do is parsed
  kTruthParenthesised = 2,  // inside parentheses within such a condition
};

// Parser state shared by the expression, statement and declaration
// parsers. The side-effect flag is g_sideEffect (conversions.h).
struct ExpressionState {
  // kTruthCondition while a condition is parsed (the statement parser sets
  // and clears it; function bodies start with 0).
  int32_t truthValue;
  // When set, an unknown name is created with this type, in this scope and
  // with these creation flags (the think function of a state clause); the
  // declaration parser clears it at every declaration statement.
  QccType *assumedType;
  QccFunction *assumedScope;
  uint32_t assumedFlags;
  // The function "prior" names inside the body of a "__wrap" declarator
  // (the body it replaces), else null.
  QccDef *priorFunction;
  // Above 0 while the operand of a prefix ++, -- or & is parsed: the
  // operand is written or addressed, not only read.
  int32_t storedOperand;
};

extern ExpressionState g_expr;

// A full expression: assignments and ?:, then && and ||, then the comma
// operator unless kExprNoComma.
QccRef ParseExpression(int flags);
// One level of the precedence climb (0 to 7).
QccRef ParseBinary(int level, int flags);
// ParseExpression read into a value (a pending post-increment is applied;
// the value is the one from before the increment).
QccValue ParseExpressionValue(int flags);
// ParseBinary read into a value.
QccValue ParseLevelValue(int level, int flags);
// An expression used as a statement (the statement parser passes level 7):
// applies a pending post-increment in place, releases the result and warns
// when the statement has no effect.
void ParseExpressionStatement(int level, int flags);

// A unary expression: prefix operators, casts, parentheses, else a term.
QccRef ParseUnary(int flags);
// A literal, a name or a vector constructor, followed by postfixes.
// `classScope` is the class whose members are looked up first (null for
// none); `allowImplicitThis` lets a bare field name mean this.field.
QccRef ParseTerm(QccType *classScope, bool allowImplicitThis);
// Indexing, struct and union members and .length, then entity members.
QccRef ParsePostfix(QccRef ref);
// A member array size for the type parser: an integer constant expression
// up to "]" (a lone number is taken as it stands).
int32_t ParseMemberArraySize();
// An expression that must be an integer constant or a whole-number float
// constant (array sizes); error 109 otherwise.
int32_t ParseIntegerConstant();


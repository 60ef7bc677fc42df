// The parser's internal interface: what its source files share with one
// another. The records and process-wide state come first; then one section
// for each source file, holding what that file defines for the others.
// Outside the parser only its tests use this header; the driver uses
// parser.h.
#pragma once

#include <cstdint>

#include "compiler/codegen/conversions.h"
#include "compiler/codegen/emit.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/values.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"

struct QccDef;
struct QccFunction;
struct QccParam;
struct QccType;
struct QccValue;

// ---- Records and state shared by the parser's files ----

// The modifiers collected for one declaration statement.
struct DeclModifiers {
  bool isExtern, shared, isConst, isVar, isStatic, noref, used, nosave, strip,
      isInline, wrap;
};

// Sections of a reacc source.
enum ReaccSection : int32_t {
  ReaccNone = 0,
  ReaccVariables = 1,
  ReaccFunctions = 2,
  ReaccObjectData = 3,
};

// A label or a jump waiting for its label, by name and statement index.
struct LabelMark {
  const char *name;
  int32_t statement;
};

// The current class, the assumed type for unknown names and the
// truth-value flag are the expression parser's (g_expr, below).
struct ParserState {
  ReaccSection reaccSection;
  // Set by a declarator whose function type was not written with its
  // parameter list (a typedef name, a later declarator): the parameter
  // names come from the type's records, not from the last parsed list.
  bool paramNamesFromType;
  // Set while the value of a "__wrap" declarator is parsed.
  bool wrapping;

  // Per-function state, shared with the statement parser.
  LabelMark *labels;
  int32_t labelCount, labelCapacity;
  LabelMark *gotos;
  int32_t gotoCount, gotoCapacity;
  int32_t pendingBreaks, pendingContinues, pendingCases;
};

// Positions of jump statements still waiting for their target.
struct PendingJumps {
  int32_t *positions;  // heap array, grown in steps of 8
  int32_t count, capacity;
};

// One case or default of a switch.
struct CaseEntry {
  int32_t position;  // first statement of its code
  QccValue value;    // none for default
  QccValue high;     // upper bound of a range, else none
  bool isDefault;
  bool isRange;
};

struct CaseList {
  CaseEntry *entries;  // heap array
  int32_t count, capacity;
};

struct StatementState {
  PendingJumps breaks, continues;
  CaseList cases;
  int32_t switchBase;  // first case entry of the innermost switch, or -1
  int32_t depth;       // statements being parsed inside each other
};

// What a stretch of code defined, to decide whether it may be removed.
struct CodeMark {
  int32_t position, labels, cases, functions, gotos;
};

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
  // Set while the term after an entity's "." is parsed, up to its first
  // postfix: a vector field held in a variable takes no component there,
  // so that e.f.y is the component of the entity's field f names.
  bool entityMemberTerm;
};

// Counts the nesting of unary operands, assignments, conditionals and call
// argument lists while one is parsed; past kMaxExpressionDepth the
// expression is a parse error, so that no input can exhaust the stack.
// Inline: every operand enters and leaves one.
enum : int { kMaxExpressionDepth = 400 };
extern int32_t g_expressionDepth;  // nesting of operands being parsed
[[noreturn]] void ReportExpressionTooDeep();
struct ExpressionDepthGuard {
  ExpressionDepthGuard() {
    if (++g_expressionDepth > kMaxExpressionDepth) ReportExpressionTooDeep();
  }
  ~ExpressionDepthGuard() { --g_expressionDepth; }
};

// The callee of a call being parsed.
struct CallTarget {
  QccValue function;  // the function value (holds one reference)
  QccValue object;    // the entity of a method call, else empty
  QccType *type;      // the function type (a variant callee: variant)
  const char *name;   // name for messages
  bool named;         // a plain named definition (intrinsics may apply)
};

// ---- accessor_definitions.cpp ----

// An accessor definition or use, after the keyword; returns the accessor
// type (a fresh copy in copy mode).
QccType *ParseAccessorDefinition(bool copyMode);

// ---- accessor_members.cpp ----

// True when the current token is a . on a value of an accessor type.
bool AtAccessorMember(const QccRef &ref);

// One . on an accessor value (the current token); *more is set when further
// postfixes may follow.
QccRef ParseAccessorMember(QccRef ref, bool *more);

// The property `name` of an accessor type when it takes an index, or null.
AccessorProperty *IndexedProperty(QccType *type, const char *name);

// ---- array_sizes.cpp ----

// With "[" as the current token after a function declarator's name: true
// when it opens a state clause rather than an array size.
bool StateClauseFollows();

// The array size after "[" (consumed) up to and including "]". A size that
// is not constant inside a function gives -1 and its value in *count.
int32_t ParseDeclaratorArraySize(const char *name, QccValue *count);

// A local array of `count` elements: a pointer made room for on the stack.
QccDef *DeclareVariableLengthArray(QccType *elementType, const char *name,
                                   const QccValue &count, uint32_t flags);

// ---- asm_statements.cpp ----

// One assembler statement of an "asm { ... }" block.
void ParseAsmStatement();

// ---- assignments.cpp ----

// Level 6: the assignment operator of the current token; false when the
// token is none. On true, *target becomes the result.
bool ParseAssignmentOperator(QccRef *target, int flags);

// ---- blocks.cpp ----

// A condition in parentheses ( "(" and ")" included ), read with the
// truth-value flag set.
QccValue ParseParenthesisedCondition();

// When the value is an initialised constant, sets *isTrue to its truth
// value and returns true.
bool ConstantTruth(const QccValue &value, bool *isTrue);

// Removes the locals of the current function made after `mark` from the
// name table and marks them hidden.
void HideLocalsAfter(QccDef *mark);

// A block; "{" has been consumed.
void ParseBlock();

// Marks the code that follows.
CodeMark MarkCode();

// True when the code since `mark` defined no label, case or function.
bool CodeRemovable(const CodeMark &mark);

// Removes the statements since `mark` with the jumps still pending in them.
void RemoveCode(const CodeMark &mark);

// ---- class_definitions.cpp ----

// A class definition, forward declaration or use, after the keyword. Returns
// the class type when no body follows, null after a whole definition (the
// closing ";" has been consumed).
QccType *ParseClassDefinition(bool copyMode);

// ---- conditional_operator.cpp ----

// Level 6: the conditional operator; the "?" is the current token.
QccRef ParseConditional(QccRef condition);

// ---- data_initializers.cpp ----

// Offered every value first: parses and stores a struct or union brace list
// or a translatable string for `type` at `offset` of `def`; false when the
// value is none of these.
bool ParseDataInitializer(int32_t arraySize, QccDef *def, uint32_t offset,
                          QccType *type);

// ---- declaration_values.cpp ----

// The value of an initializer expression (no comma operator), read and
// converted to `expected` (null: unconverted).
QccValue ParseInitializerValue(QccType *expected);

// The value of a vector brace initializer "{ x, y, z }" (the "{" is the
// current token), as "[x, y, z]" would give it.
QccValue ParseVectorBraceValue();

// The value of an array size expression, read but not converted.
QccValue ParseArraySizeValue();

// The value of a term (an assembler operand, the frame of a state clause).
QccValue ParseTermValue();

// The think function of a state clause: an expression without the comma
// operator in which an unknown name becomes a definition of the generic
// function type in `scope` with the creation `flags`.
QccValue ParseThinkValue(QccFunction *scope, uint32_t flags);

// The default value of a parameter after its "=" into the parameter (the
// type parser's reader of defaults).
void ParseParamDefaultValue(QccParam *param);

// ---- declarations.cpp ----

extern ParserState g_parser;

// Parses one declaration statement at the current token (file scope or,
// inside a body, a local declaration).
void ParseDeclarationStatement();

// ---- enums_typedefs.cpp ----

// Parses an enum or enumflags body, from the optional value type to "}".
void ParseEnum(bool flagsMode);

// "typedef" has been consumed.
void ParseTypedef();

// ---- expressions.cpp ----

// The stored word of a constant value.
uint32_t ConstantWord(const QccValue &value);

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

// The rows of an operator level, ended by -1; null for levels without a
// list. Rows of one operator stand together.
const int32_t *LevelRows(int level);

// Position in the level's list of the first row whose operator text is the
// current punctuation token, or -1.
int FindLevelOperator(int level);

// True for a float or integer constant; its value as a whole number (a
// float is truncated) goes to *out.
bool ConstantIndex(const QccValue &value, int32_t *out);

// The kind of a type, looking through accessors; void for no type. Inline
// for the common case, a type that is no accessor.
inline int KindOf(const QccType *type) {
  if (type && type->kind != kTypeAccessor) return type->kind;
  type = AccessorBase(type);
  return type ? type->kind : kTypeVoid;
}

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

// ---- function_bodies.cpp ----

// Compiles the value of a function-typed definition (a builtin number or a
// body) at the current token; returns the function record.
QccFunction *ParseFunctionBody(QccDef *def, QccType *type);

// A body met inside another function: compiled in place behind a jump
// over it; returns the function record.
QccFunction *ParseNestedFunctionBody(QccDef *def, QccType *type);

// The builtin given with "#" or ":" (already consumed) in an initializer.
QccFunction *ParseBuiltinValue(QccDef *def, QccType *type);

// Records a label at the current statement count.
void AddLabel(const char *name);

// Records a jump statement whose target is a label of this function.
void AddPendingGoto(const char *name, int32_t statement);

// Index of the function record `f` in the function table.
int32_t FunctionIndex(const QccFunction *f);

// ---- function_wrapping.cpp ----

// The new body of a function being wrapped ("__wrap"), in which "prior"
// calls the body it replaces; an error when the function has no body yet.
QccFunction *ParseWrappingBody(QccDef *def, QccType *type);

// A builtin declaration ("#" or ":" consumed) of a function that already
// has a body: a warning, the builtin skipped, the body's record returned.
// Null when the definition has no body.
QccFunction *SkipBuiltinAfterBody(QccDef *def);

// ---- if_statement.cpp ----

void ParseIf();

// ---- include_files.cpp ----

// Compiles another source file in the middle of the current one.
void CompileIncludedFile(const char *path);

// ---- initializers.cpp ----

// Parses the initializer of a whole definition (after "=", or at the body
// of a function) and marks it initialised.
void ParseDefinitionInitializer(QccDef *def);

// Skips an initializer without compiling it (strip and prototyping).
void SkipInitializer(const QccType *type);

// The recursive worker: one value (or list) for `type` at `offset`.
void ParseInitializer(int32_t arraySize, QccDef *def, uint32_t offset,
                      QccType *type);

// Puts a value into the definition: at run time for an ordinary local,
// else into its storage (first value) or compared (a redeclaration). The
// value's reference is consumed.
void StoreInitializerValue(QccDef *def, uint32_t offset, QccType *type,
                           const QccValue &value);

// ---- intrinsics.cpp ----

// Tries the intrinsic of the callee's name (the "(" has been consumed).
// True when it was one; *result then holds the result and ")" is consumed.
bool ParseIntrinsic(CallTarget &target, QccRef *result);

// ---- jumps_and_labels.cpp ----

extern StatementState g_statements;

// Appends a GOTO and returns its position.
int32_t EmitGotoAt();

// Adds a jump to a pending list.
void AddPendingJump(PendingJumps *list, int32_t jump);

// Patches the entries from `first` on to `target` and drops them; returns
// how many there were.
int32_t PatchPendingJumps(PendingJumps *list, int32_t first, int32_t target);

// True when the statements [first, current) are not empty and the last one
// leaves (DONE, RETURN or GOTO).
bool LastStatementLeaves(int32_t first);

// True when a jump of the current function lands on `position`, or a label
// or case is there.
bool IsJumpTargetHere(int32_t position);

void ParseBreak();

void ParseContinue();

void ParseGoto();

// A label whose name has been read.
void DefineLabel(const char *name);

// ---- logic_operators.cpp ----

// Level 7 (and ParseExpression): && or || at position `row` of the level
// list, with `left` parsed; the right operand is parsed at level 6.
QccRef ParseLogicOperator(QccRef left, int row, int flags);

// ---- loops.cpp ----

// The statement forms of the other files; each starts after its keyword.
void ParseWhileLoop(bool isUntil);

void ParseDoLoop();

void ParseForLoop();

void ParseEndlessLoop();

// ---- member_access.cpp ----

// ParsePostfix once the current token is a "[" or ".", on the reference in
// place (none of its copies is made).
void ApplyPostfixChain(QccRef *ref);

// Indexing, struct and union members and .length, then entity members.
// Inline for the common case: most terms have no postfix, and without a
// "[" or "." next only the member-term mark ends here.
inline QccRef ParsePostfix(const QccRef &ref) {
  if (!TokenIs("[") && !TokenIs(".")) {
    g_expr.entityMemberTerm = false;
    return ref;
  }
  QccRef result = ref;
  ApplyPostfixChain(&result);
  return result;
}
// ParsePostfix on a reference in place, which spares the copies of one
// without a postfix.
inline void ApplyPostfixes(QccRef *ref) {
  if (TokenIs("[") || TokenIs("."))
    ApplyPostfixChain(ref);
  else
    g_expr.entityMemberTerm = false;
}

// One member on an entity after its "." (consumed): a field, a computed
// field or a method; *more is set for a field, which further postfixes may
// follow.
QccRef ParseEntityMemberAfterDot(QccRef ref, bool *more);
// The same on the entity's reference in place, which becomes the member's.
void ApplyEntityMember(QccRef *ref, bool *more);

// The vector constructor; the "[" is the current token.
QccRef ParseVectorConstructor();

// The components after the current "[" or "{" up to `close`, as a vector.
QccRef ParseVectorComponents(const char *close);

// ---- parse_call.cpp ----

// The ordinary call: the argument list up to ")" and the call itself.
QccRef ParseOrdinaryCall(CallTarget &target);

// The text of a string constant, or null when the value is none.
const char *StringConstantText(const QccValue &value);

// Parses the arguments of a call of `function` up to and including ")",
// emits the call and returns a reference to its result.
QccRef ParseCall(QccRef function);

// ---- reacc_declarations.cpp ----

// The reacc forms: openers tried with the acc flag, the section forms at
// file scope, and "type function name(...);". Each returns false when the
// statement is not one of them (with nothing consumed that matters).
bool ParseReaccOpener();

bool ParseReaccSectionForm();

bool ParseReaccFunctionDeclaration(QccType *returnType,
                                   const DeclModifiers &mods);

// ---- state_clause.cpp ----

// The "[ ... ]" clause at the start of a body; "[" has been consumed.
void ParseStateClause();

// ---- statements.cpp ----

// Compiles one statement of the current function at the current token.
void ParseStatement();

// True when the current token starts a local declaration.
bool StartsLocalDeclaration();

// An expression statement and its ";".
void ParseExpressionStatementHere();

// ---- switch_statement.cpp ----

void ParseSwitch();

void ParseCase();

void ParseDefault();

// ---- terms.cpp ----

// A literal, a name or a vector constructor, followed by postfixes.
// `classScope` is the class whose members are looked up first (null for
// none); `allowImplicitThis` lets a bare field name mean this.field.
QccRef ParseTerm(QccType *classScope, bool allowImplicitThis);

// A member array size for the type parser: an integer constant expression
// up to "]" (a lone number is taken as it stands).
int32_t ParseMemberArraySize();

// An expression that must be an integer constant or a whole-number float
// constant (array sizes); error 109 otherwise.
int32_t ParseIntegerConstant();

// ---- unary_operators.cpp ----

// A unary expression: prefix operators, casts, parentheses, else a term.
QccRef ParseUnary(int flags);

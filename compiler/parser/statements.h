// The statement parser: blocks, return, the loops, if/else, switch with
// case and default, break, continue, goto and labels, thinktime, state,
// assembler statements, local declarations and expression statements.
// Jumps are emitted with provisional distances and patched once their
// targets are known; pending break and continue jumps wait on two lists
// that every loop (and switch, for break) patches when it ends.
#pragma once

#include <cstdint>

#include "compiler/codegen/values.h"

struct QccDef;

// Compiles one statement of the current function at the current token.
void ParseStatement();
// True when the current token starts a local declaration.
bool StartsLocalDeclaration();

// ---------------------------------------------------------------------------
// Pieces shared by the statement parser's own source files.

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

// A condition in parentheses ( "(" and ")" included ), read with the
// truth-value flag set.
QccValue ParseParenthesisedCondition();
// When the value is an initialised constant, sets *isTrue to its truth
// value and returns true.
bool ConstantTruth(const QccValue &value, bool *isTrue);

// What a stretch of code defined, to decide whether it may be removed.
struct CodeMark {
  int32_t position, labels, cases, functions, gotos;
};
// Marks the code that follows.
CodeMark MarkCode();
// True when the code since `mark` defined no label, case or function.
bool CodeRemovable(const CodeMark &mark);
// Removes the statements since `mark` with the jumps still pending in them.
void RemoveCode(const CodeMark &mark);

// The last definition made so far, to hide the locals made after it.
QccDef *LastDefinition();
// Removes the locals of the current function made after `mark` from the
// name table and marks them hidden.
void HideLocalsAfter(QccDef *mark);

// The statement forms of the other files; each starts after its keyword.
void ParseWhileLoop(bool isUntil);
void ParseDoLoop();
void ParseForLoop();
void ParseEndlessLoop();
void ParseIf();
void ParseSwitch();
void ParseCase();
void ParseDefault();
void ParseBreak();
void ParseContinue();
void ParseGoto();
// An expression statement and its ";".
void ParseExpressionStatementHere();
// A block; "{" has been consumed.
void ParseBlock();
// A label whose name has been read.
void DefineLabel(const char *name);


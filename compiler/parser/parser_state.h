// The parser's process-wide state: what one declaration statement
// collects, the per-function state shared by the body and statement
// parsers (labels, pending gotos, pending jump counts), and the entry
// points of the declaration and function-definition parsers.
#pragma once

#include <cstdint>

#include "compiler/codegen/values.h"

struct QccType;
struct QccDef;
struct QccFunction;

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
// truth-value flag are the expression parser's (g_expr, expressions.h).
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

extern ParserState g_parser;

// Parses one declaration statement at the current token (file scope or,
// inside a body, a local declaration).
void ParseDeclarationStatement();
// Parses an enum or enumflags body, from the optional value type to "}".
void ParseEnum(bool flagsMode);

// Parses the initializer of a whole definition (after "=", or at the body
// of a function) and marks it initialised.
void ParseDefinitionInitializer(QccDef *def);
// Skips an initializer without compiling it (strip and prototyping).
void SkipInitializer(const QccType *type);

// Compiles the value of a function-typed definition (a builtin number or a
// body) at the current token; returns the function record.
QccFunction *ParseFunctionBody(QccDef *def, QccType *type);
// A body met inside another function: compiled in place behind a jump
// over it; returns the function record. ParseNestedFunction(type) of the
// expression parser is the same for an anonymous function.
QccFunction *ParseNestedFunctionBody(QccDef *def, QccType *type);
// The new body of a function being wrapped ("__wrap"), in which "prior"
// calls the body it replaces; an error when the function has no body yet.
QccFunction *ParseWrappingBody(QccDef *def, QccType *type);
// A builtin declaration ("#" or ":" consumed) of a function that already
// has a body: a warning, the builtin skipped, the body's record returned.
// Null when the definition has no body.
QccFunction *SkipBuiltinAfterBody(QccDef *def);
// The builtin given with "#" or ":" (already consumed) in an initializer.
QccFunction *ParseBuiltinValue(QccDef *def, QccType *type);
// The "[ ... ]" clause at the start of a body; "[" has been consumed.
void ParseStateClause();
// One assembler statement of an "asm { ... }" block.
void ParseAsmStatement();

// Records a label at the current statement count.
void AddLabel(const char *name);
// Records a jump statement whose target is a label of this function.
void AddPendingGoto(const char *name, int32_t statement);
// Index of the function record `f` in the function table.
int32_t FunctionIndex(const QccFunction *f);

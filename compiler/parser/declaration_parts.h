// Pieces of the declaration parser shared between its source files.
#pragma once

#include <cstdint>

#include "compiler/codegen/values.h"
#include "compiler/parser/parser_state.h"

struct QccType;
struct QccDef;

// The default value of a parameter after its "=" into the parameter (the
// type parser's reader of defaults).
void ParseParamDefaultValue(QccParam *param);

// With "[" as the current token after a function declarator's name: true
// when it opens a state clause rather than an array size.
bool StateClauseFollows();
// The array size after "[" (consumed) up to and including "]". A size that
// is not constant inside a function gives -1 and its value in *count.
int32_t ParseDeclaratorArraySize(const char *name, QccValue *count);
// A local array of `count` elements: a pointer made room for on the stack.
QccDef *DeclareVariableLengthArray(QccType *elementType, const char *name,
                                   const QccValue &count, uint32_t flags);

// "typedef" has been consumed.
void ParseTypedef();

// The reacc forms: openers tried with the acc flag, the section forms at
// file scope, and "type function name(...);". Each returns false when the
// statement is not one of them (with nothing consumed that matters).
bool ParseReaccOpener();
bool ParseReaccSectionForm();
bool ParseReaccFunctionDeclaration(QccType *returnType,
                                   const DeclModifiers &mods);

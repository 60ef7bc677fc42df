// The values the declaration and body parsers read through the expression
// parser: initializer values, array sizes, assembler operands and the parts
// of a state clause, each read through the expression parser.
#pragma once

#include <cstdint>

#include "compiler/codegen/values.h"

struct QccType;
struct QccFunction;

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

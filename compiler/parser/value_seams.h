// The values the declaration and body parsers read through the expression
// parser: initializer values, array sizes, assembler operands and the parts
// of a state clause. Until the expression parser defines them, the
// stand-ins of expression_stub.cpp read one immediate or a known name.
#pragma once

#include "compiler/codegen/values.h"

struct QccType;
struct QccDef;

// The value of an initializer expression (no comma operator), read and
// converted to `expected` (null: unconverted).
QccValue ParseInitializerValue(QccType *expected);
// The value of an array size expression, read but not converted.
QccValue ParseArraySizeValue();
// The value of a term (an assembler operand, the frame of a state clause).
QccValue ParseTermValue();
// The think function of a state clause: an expression without the comma
// operator in which an unknown name becomes the definition `makeUnknown`
// makes for it.
QccValue ParseThinkValue(QccDef *(*makeUnknown)(const char *name));

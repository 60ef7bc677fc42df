// The call parser: the argument list of a call whose "(" has been consumed
// (its work is in parse_call.cpp and intrinsics.cpp).
#pragma once

#include "compiler/codegen/values.h"

// Parses the arguments of a call of `function` up to and including ")",
// emits the call and returns a reference to its result.
QccRef ParseCall(QccRef function);

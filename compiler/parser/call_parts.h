// Pieces shared by the call parser's own source files.
#pragma once

#include "compiler/codegen/values.h"

struct QccType;

// The callee of a call being parsed.
struct CallTarget {
  QccValue function;  // the function value (holds one reference)
  QccValue object;    // the entity of a method call, else empty
  QccType *type;      // the function type (a variant callee: variant)
  const char *name;   // name for messages
  bool named;         // a plain named definition (intrinsics may apply)
};

// Tries the intrinsic of the callee's name (the "(" has been consumed).
// True when it was one; *result then holds the result and ")" is consumed.
bool ParseIntrinsic(CallTarget &target, QccRef *result);

// The ordinary call: the argument list up to ")" and the call itself.
QccRef ParseOrdinaryCall(CallTarget &target);

// The text of a string constant, or null when the value is none.
const char *StringConstantText(const QccValue &value);

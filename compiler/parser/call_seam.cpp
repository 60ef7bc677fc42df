// The expression parser's call entry: a term followed by "(" is handed to
// the call parser with the callee's reference.
#include "compiler/parser/call_parts.h"
#include "compiler/parser/calls.h"

// Parses the arguments of a call and emits it.
QccRef ParseCall(QccRef function) { return ParseFullCall(function); }

// Entry points whose full work belongs to the array accessor functions and
// to the class and accessor code; until those are built they refuse with a
// clear parse error. Also the expression parser's side-effect flag.
#include "compiler/codegen/conversions.h"
#include "compiler/language/diagnostics.h"

bool g_sideEffect = false;

// Sets the side-effect flag.
void NoteSideEffect() { g_sideEffect = true; }

// Indexed array read by a variable index: not built yet.
QccValue EmitArrayRead(const QccValue &, const QccValue &, QccType *, bool) {
  ParseError(104, "array reads by a variable index are not supported yet");
}

// Indexed array write by a variable index: not built yet.
void EmitArrayWrite(const QccValue &, const QccValue &, const QccValue &,
                    QccType *) {
  ParseError(104, "array writes by a variable index are not supported yet");
}

// Accessor property read: not built yet.
QccValue ReadAccessorRef(const QccRef &) {
  ParseError(97, "accessor properties are not supported yet");
}

// Accessor property write: not built yet.
void StoreAccessorRef(const QccRef &, const QccValue &) {
  ParseError(97, "accessor properties are not supported yet");
}

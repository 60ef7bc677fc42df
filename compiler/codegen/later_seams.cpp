// Entry points whose full work belongs to the class and accessor code;
// until that is built they refuse with a clear parse error. Also the
// expression parser's side-effect flag.
#include "compiler/codegen/conversions.h"
#include "compiler/language/diagnostics.h"

bool g_sideEffect = false;

// Sets the side-effect flag.
void NoteSideEffect() { g_sideEffect = true; }

// Accessor property read: not built yet.
QccValue ReadAccessorRef(const QccRef &) {
  ParseError(97, "accessor properties are not supported yet");
}

// Accessor property write: not built yet.
void StoreAccessorRef(const QccRef &, const QccValue &) {
  ParseError(97, "accessor properties are not supported yet");
}

// A plain call of a function value: the arguments are evaluated, stored
// into the parameter globals, and the CALL instruction for their count is
// emitted; the result is the return global's content. Methods, intrinsics,
// parameter type checks and calls of more than eight arguments belong to
// the full call parser.
#include <cstring>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"
#include "compiler/parser/calls.h"
#include "compiler/parser/expression_parts.h"

namespace {

enum : int { kMaxSeamArguments = 8 };

}  // namespace

// Parses the argument list of a call and emits the call.
QccRef ParseCall(QccRef function) {
  // A method is called as a plain function here; its object is dropped.
  QccValue callee;
  if (function.kind == RefMethod) {
    ReleaseRef(function.base);
    callee = function.index;
  } else {
    callee = ReadRef(&function, true);
  }
  int kind = KindOf(callee.type);
  if (kind != kTypeFunction && kind != kTypeVariant)
    ParseError(90, "not a function");
  QccType *type = callee.type;
  QccValue args[kMaxSeamArguments];
  int count = 0;
  if (!LexCheckPunct(")")) {
    do {
      if (count == kMaxSeamArguments)
        ParseError(86, "More than %i parameters", kMaxSeamArguments);
      QccValue arg = ParseExpressionValue(kExprNoComma);
      if (kind == kTypeFunction && static_cast<uint32_t>(count) <
                                       type->paramCount) {
        QccType *param = type->params[count].type;
        if (param && KindOf(param) != KindOf(arg.type) &&
            KindOf(param) != kTypeVariant && KindOf(arg.type) != kTypeVariant)
          arg = ConvertToKind(arg, KindOf(param), false);
      }
      args[count++] = arg;
    } while (LexCheckPunct(","));
    LexExpect(")");
  }
  SaveReturnHolders(nullptr);
  for (int i = 0; i < count; i++) {
    // The slot is held for the store as a found definition would be.
    QccDef *parm = g_systemDefs.parms[i];
    parm->root->refCount++;
    StoreValue(QccValue{parm, 0, args[i].type}, args[i], args[i].type, false,
               false);
  }
  LockLiveTemps(callee.def);
  // CALL0 ... CALL8 are valid on every target.
  int op = OP_CALL0 + count;
  if (callee.def) {
    callee.def->referenced = true;
    callee.def->callCount++;
  }
  EmitStatement(op, callee, NoValue(), NoValue());
  ReleaseRef(callee);
  QccType *result = kind == kTypeFunction && type->target ? type->target
                                                          : type_variant;
  g_sideEffect = true;
  return RefFromValue(NewReturnHolder(NoValue(), result));
}

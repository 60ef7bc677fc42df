// The state clause at the start of a body: "[frame, think]" and the frame
// range forms "[++ A .. B]" / "[-- A .. B]", one CSTATE where the target
// has it and an inline frame-advance sequence otherwise.
#include <cstring>
#include <initializer_list>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/emit.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"
#include "compiler/parser/parser_internal.h"

namespace {

// A float immediate bound of a frame range; error 135 otherwise.
float ParseRangeBound() {
  if (g_lexer.tokenKind != TokenImmediate || g_lexer.immediateKind != ImmediateFloat)
    ParseError(kErrorStateType, "state type mismatch");
  float f = g_lexer.immediateValue.floatValue;
  LexNext();
  return f;
}

// A global or field that the inline sequence needs.
QccDef *RequiredGlobal(const char *name) {
  QccDef *def = LookupDef(name, nullptr, -1, kDefSilent);
  if (!def) ParseError(kErrorUnknownValue, "Unknown value \"%s\"", name);
  ReleaseRef(def);
  return def;
}

// The value of the current function, the think function of the sequence.
QccValue CurrentFunctionValue() {
  QccFunction *f = g_defs.currentFunction;
  if (!f || !f->def) ParseError(kErrorStateType, "state type mismatch");
  return QccValue{f->def, 0, f->def->type};
}

// The frame-advance sequence for targets without CSTATE: the frame goes
// from A towards B, restarting at A (and setting cycle_wrapped) once it
// passes B; a frame outside the range restarts at A.
void EmitInlineFrameRange(float a, float b) {
  QccDef *self = RequiredGlobal("self");
  QccDef *frame = RequiredGlobal("frame");
  QccDef *wrapped = LookupDef("cycle_wrapped", nullptr, -1, kDefSilent);
  if (wrapped) ReleaseRef(wrapped);
  QccValue first = FloatImmediate(a), last = FloatImmediate(b);
  QccValue zero = FloatImmediate(0), one = FloatImmediate(1);
  QccValue low = a <= b ? first : last, high = a <= b ? last : first;
  QccValue t = NewTemp(type_float), below = NewTemp(type_float);
  QccValue above = NewTemp(type_float), outside = NewTemp(type_float);
  QccValue none = NoValue();
  QccValue wrappedValue{wrapped, 0, type_float};
  EmitStatement(OP_LOADF_F, QccValue{self, 0, self->type},
                QccValue{frame, 0, frame->type}, t);
  if (wrapped) EmitStatement(OP_STORE_F, zero, wrappedValue, none);
  EmitStatement(OP_LT_F, t, low, below);
  EmitStatement(OP_GT_F, t, high, above);
  EmitStatement(OP_OR_F, below, above, outside);
  int32_t toAdvance = g_program.numStatements;
  EmitStatement(OP_IFNOT, outside, none, none);
  EmitStatement(OP_STORE_F, first, t, none);
  int32_t toEnd = g_program.numStatements;
  EmitStatement(OP_GOTO, none, none, none);
  PatchJump(toAdvance, g_program.numStatements);
  bool up = b >= a;
  EmitStatement(up ? OP_ADD_F : OP_SUB_F, t, one, t);
  EmitStatement(up ? OP_GT_F : OP_LT_F, t, last, above);
  int32_t toState = g_program.numStatements;
  EmitStatement(OP_IFNOT, above, none, none);
  EmitStatement(OP_STORE_F, first, t, none);
  if (wrapped) EmitStatement(OP_STORE_F, one, wrappedValue, none);
  PatchJump(toEnd, g_program.numStatements);
  PatchJump(toState, g_program.numStatements);
  EmitStatement(OP_STATE, t, CurrentFunctionValue(), none);
  for (const QccValue &v : {t, below, above, outside, first, last, zero, one})
    ReleaseRef(v);
}

// True for a float or integer constant whose word is 0.
bool IsZeroConstant(const QccValue &v) {
  if (!v.def || !v.def->constant || !DefValue(v.def) || !v.type) return false;
  if (v.type->kind != kTypeFloat && v.type->kind != kTypeInteger) return false;
  return DefValue(v.def)[v.def->offset + uint32_t(v.offset)] == 0;
}

// The frame as a float: integer constants become float immediates.
QccValue FrameAsFloat(QccValue v) {
  if (v.type && v.type->kind == kTypeInteger && v.def && v.def->constant && DefValue(v.def)) {
    int32_t i = int32_t(DefValue(v.def)[v.def->offset + uint32_t(v.offset)]);
    ReleaseRef(v);
    return FloatImmediate(float(i));
  }
  return v;
}

}  // namespace

// "[" has been consumed.
void ParseStateClause() {
  if (LexCheckPunct("++") || LexCheckPunct("--")) {
    float a = ParseRangeBound();
    LexExpect("..");
    float b = ParseRangeBound();
    LexExpect("]");
    int target = g_targetOption;
    if (target == TargetHexen2 || (target >= TargetJex && target <= TargetJexH2)) {
      QccValue first = FloatImmediate(a), last = FloatImmediate(b);
      EmitStatementUnchecked(OP_CSTATE, first, last, NoValue(), true);
      ReleaseRef(first);
      ReleaseRef(last);
    } else {
      EmitInlineFrameRange(a, b);
    }
    return;
  }
  QccValue frame = FrameAsFloat(ParseTermValue());
  if (!LexCheckPunct(","))
    ReportWarning(kWarnMissingPunctuation, "missing comma in state definition");
  QccFunction *f = g_defs.currentFunction;
  QccFunction *scope = f ? f->enclosing : nullptr;
  QccValue think =
      ParseThinkValue(scope, kDefConstant | (scope ? uint32_t(kDefStatic) : 0u));
  bool isFunction = think.type && (think.type == type_function ||
                                   TypesMatch(think.type, type_function));
  if (!isFunction && !IsZeroConstant(think)) {
    char have[256], want[256];
    ParseError(kErrorTypeMismatch, "Type mismatch: %s, should be %s",
               TypeName(think.type, have, sizeof have),
               TypeName(type_function, want, sizeof want));
  }
  LexExpect("]");
  EmitStatement(OP_STATE, frame, think, NoValue());
  ReleaseRef(frame);
  ReleaseRef(think);
}

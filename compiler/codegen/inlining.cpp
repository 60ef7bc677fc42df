// Inlining of calls: a builtin whose arguments are all constants is
// evaluated at compile time, and a short compiled function without
// branches has its statements copied into the caller with its parameters
// replaced by the arguments and its locals by fresh temporaries.
#include <cmath>
#include <cstring>

#include "compiler/codegen/calls.h"
#include "compiler/codegen/conversions.h"
#include "compiler/codegen/defs.h"
#include "compiler/codegen/emit.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/types.h"

namespace {

enum : int { kMaxInlineMap = 64, kMaxInlineArguments = 8 };

// A constant argument as a float (an integer is converted).
bool ConstantFloat(const QccValue &value, float *out) {
  const uint32_t *word = ConstantWords(value, 1);
  if (!word || !value.type) return false;
  if (value.type->kind == kTypeInteger) {
    *out = float(int32_t(*word));
    return true;
  }
  if (value.type->kind != kTypeFloat) return false;
  memcpy(out, word, sizeof *out);
  return true;
}

// A constant argument as an integer (a float is truncated).
bool ConstantInteger(const QccValue &value, int32_t *out) {
  const uint32_t *word = ConstantWords(value, 1);
  if (!word || !value.type) return false;
  if (value.type->kind == kTypeFloat) {
    float f;
    memcpy(&f, word, sizeof f);
    *out = f != f ? 0 : f >= 2147483648.0f ? INT32_MAX
                   : f <= -2147483648.0f  ? INT32_MIN
                                          : int32_t(f);
    return true;
  }
  if (value.type->kind != kTypeInteger) return false;
  *out = int32_t(*word);
  return true;
}

// Whole part of x + 0.5 above zero, of x - 0.5 otherwise.
float RoundHalfAway(float x) {
  return x > 0 ? std::trunc(x + 0.5f) : std::trunc(x - 0.5f);
}

// A one-argument float function of the intrinsic builtins, or null.
float (*UnaryIntrinsic(const char *name))(float) {
  struct Row {
    const char *name;
    float (*eval)(float);
  };
  static const Row kRows[] = {
      {"sin", [](float x) { return std::sin(x); }},
      {"cos", [](float x) { return std::cos(x); }},
      {"floor", [](float x) { return std::floor(x); }},
      {"ceil", [](float x) { return std::ceil(x); }},
      {"sqrt", [](float x) { return std::sqrt(x); }},
      {"log", [](float x) { return std::log(x); }},
      {"log10", [](float x) { return std::log10(x); }},
      {"fabs", [](float x) { return std::fabs(x); }},
      {"rint", RoundHalfAway},
  };
  for (const Row &row : kRows)
    if (strcmp(row.name, name) == 0) return row.eval;
  return nullptr;
}

// Compile-time evaluation of a builtin with constant arguments.
QccValue InlineBuiltin(const char *name, const QccValue *arguments,
                       int count) {
  if (!name) return NoValue();
  for (int i = 0; i < count; i++)
    if (!IsConstantValue(arguments[i])) return NoValue();
  float x, y;
  int32_t i;
  if (count == 1) {
    if (float (*eval)(float) = UnaryIntrinsic(name))
      if (ConstantFloat(arguments[0], &x)) return FloatImmediate(eval(x));
    if (strcmp(name, "ftoi") == 0 && ConstantInteger(arguments[0], &i))
      return IntegerImmediate(i);
    if (strcmp(name, "itof") == 0 && arguments[0].type &&
        arguments[0].type->kind == kTypeInteger &&
        ConstantInteger(arguments[0], &i))
      return FloatImmediate(float(i));
  }
  if (count == 2 && strcmp(name, "pow") == 0 &&
      ConstantFloat(arguments[0], &x) && ConstantFloat(arguments[1], &y))
    return FloatImmediate(std::pow(x, y));
  return NoValue();
}

// One translation of a callee definition (by its root) into the caller.
struct MapEntry {
  QccDef *from;
  QccValue to;   // value standing for word 0 of `from`
  bool owned;    // a temporary made for the copy (holds one reference)
};

// The state of one attempt to copy a compiled function.
struct InlineCopy {
  QccFunction *callee;
  const QccValue *arguments;
  int count;
  QccDef *parameters[kMaxInlineArguments];
  MapEntry map[kMaxInlineMap];
  int mapCount;
  const char *failure;
};

// Position of `root` among the callee's parameters, or -1.
int ParameterPosition(const InlineCopy &copy, const QccDef *root) {
  for (int i = 0; i < copy.count; i++)
    if (copy.parameters[i] == root) return i;
  return -1;
}

// The map entry of `root`, or null.
MapEntry *FindEntry(InlineCopy &copy, const QccDef *root) {
  for (int i = 0; i < copy.mapCount; i++)
    if (copy.map[i].from == root) return &copy.map[i];
  return nullptr;
}

// Adds (or replaces) the translation of `root`; false when the map is full.
bool SetEntry(InlineCopy &copy, QccDef *root, const QccValue &to, bool owned) {
  MapEntry *entry = FindEntry(copy, root);
  if (!entry) {
    if (copy.mapCount == kMaxInlineMap) {
      copy.failure = "too many temps";
      return false;
    }
    entry = &copy.map[copy.mapCount++];
  } else if (entry->owned) {
    ReleaseRef(entry->to);
  }
  *entry = MapEntry{root, to, owned};
  return true;
}

// True when the callee definition is private to the callee (a local or a
// temporary), so the copy needs its own storage for it.
bool IsPrivate(const InlineCopy &copy, const QccDef *root) {
  return DefScope(root) == copy.callee || IsTemp(root);
}

// Translates one operand; false (with the failure set) when impossible.
bool Translate(InlineCopy &copy, const QccValue &value, QccValue *out,
               const char *failure) {
  if (!value.def) {
    *out = value;
    return true;
  }
  QccDef *root = DefRoot(value.def) ? DefRoot(value.def) : value.def;
  int32_t within = int32_t(value.def->offset) - int32_t(root->offset) +
                   value.offset;
  int position = ParameterPosition(copy, root);
  if (position >= 0) {
    const QccValue &argument = copy.arguments[position];
    if (!argument.def) {
      copy.failure = failure;
      return false;
    }
    *out = QccValue{argument.def, argument.offset + within, value.type};
    return true;
  }
  if (!IsPrivate(copy, root)) {
    *out = value;
    return true;
  }
  MapEntry *entry = FindEntry(copy, root);
  if (!entry) {
    QccValue temp = NewTemp(root->type ? root->type : value.type);
    if (!SetEntry(copy, root, temp, true)) {
      ReleaseRef(temp);
      return false;
    }
    entry = FindEntry(copy, root);
  }
  *out = QccValue{entry->to.def, entry->to.offset + within, value.type};
  return true;
}

// Translates all three operands of a statement.
bool TranslateAll(InlineCopy &copy, const UnpackedStatement &st, QccValue *a,
                  QccValue *b, QccValue *c) {
  return Translate(copy, st.a, a, "unable to determine what a was") &&
         Translate(copy, st.b, b, "unable to determine what b was") &&
         Translate(copy, st.c, c, "unable to determine what c was");
}

// True for the rows that jump.
bool IsBranchRow(int op) {
  return op == OP_IF || op == OP_IFNOT || op == OP_GOTO ||
         (op >= OP_SWITCH_F && op <= OP_SWITCH_FNC) || op == OP_SWITCH_I ||
         op == OP_IFNOTS || op == OP_IFS || op == OP_IF_F || op == OP_IFNOT_F;
}

// True for CALL0 ... CALL8 and CALL1H ... CALL8H.
bool IsCallRow(int op) {
  return (op >= OP_CALL0 && op <= OP_CALL8) ||
         (op >= OP_CALL1H && op <= OP_CALL8H);
}

// Gives the value's root one more reference without the revival check
// (globals and immediates of the callee hold none of their own).
void Hold(const QccValue &value) {
  if (!value.def) return;
  QccDef *root = DefRoot(value.def) ? DefRoot(value.def) : value.def;
  root->refCount++;
}

// The root of an operand's definition, or null.
QccDef *RootOf(const QccValue &value) {
  if (!value.def) return nullptr;
  return DefRoot(value.def) ? DefRoot(value.def) : value.def;
}

// Before a statement writes `written` (a callee operand): a parameter may
// not be written (it stands for the caller's own variable), and a private
// definition that stands for a constant gets a temporary of its own.
bool PrepareWrite(InlineCopy &copy, const QccValue &written) {
  QccDef *root = RootOf(written);
  if (!root) return true;
  if (ParameterPosition(copy, root) >= 0) {
    copy.failure = "function writes to a parameter";
    return false;
  }
  if (!IsPrivate(copy, root)) return true;
  MapEntry *entry = FindEntry(copy, root);
  if (entry && entry->owned) return true;
  QccValue temp = NewTemp(root->type ? root->type : written.type);
  if (SetEntry(copy, root, temp, true)) return true;
  ReleaseRef(temp);
  return false;
}

// The bound check of a copied statement.
bool CopyBoundCheck(InlineCopy &copy, const UnpackedStatement &st) {
  QccValue a;
  if (!Translate(copy, st.a, &a, "unable to determine what a was"))
    return false;
  int32_t value;
  if (ConstantInteger(a, &value)) {
    if (value >= st.b.offset || value < st.c.offset)
      ReportWarning(kWarnGeneral,
                    "constant value exceeds bounds failed bounds check while "
                    "inlining\n");
    return true;
  }
  if (g_targetOption != TargetJex && g_targetOption != TargetJexDbg &&
      g_targetOption != TargetJexH2)
    ParseError(kErrorNotSupported,
               "Opcode \"%s|%s\" not valid for target. Consider the use of: "
               "#pragma target jex\n",
               "<>", "BOUNDCHECK");
  if (a.def) a.def->referenced = true;
  EmitStatementUnchecked(OP_BOUNDCHECK, a, st.b, st.c, true);
  return true;
}

// Copies one statement other than DONE and RETURN; false on failure.
bool CopyStatement(InlineCopy &copy, const UnpackedStatement &st) {
  int op = st.op;
  if (IsBranchRow(op)) {
    copy.failure = "function contains branches";
    return false;
  }
  if (op == OP_BOUNDCHECK) return CopyBoundCheck(copy, st);
  QccValue a, b, c;
  if (IsCallRow(op)) {
    if (!TranslateAll(copy, st, &a, &b, &c)) return false;
    SaveReturnHolders(nullptr);
    LockLiveTemps(a.def);
    EmitStatement(op, a, b, c);
    return true;
  }
  if (g_opcodes[op].associativity != 0 || !OpcodeTypeC(op) ||
      OpcodeTypeC(op)->kind == kTypeVoid) {
    if (OpcodeWritesB(op) && !PrepareWrite(copy, st.b)) return false;
    if (OpcodeWritesC(op) && !PrepareWrite(copy, st.c)) return false;
    if (!TranslateAll(copy, st, &a, &b, &c)) return false;
    EmitStatement(op, a, b, c);
    return true;
  }
  QccDef *target = RootOf(st.c);
  if (target && ParameterPosition(copy, target) >= 0) {
    copy.failure = "function writes to a parameter";
    return false;
  }
  if (!Translate(copy, st.a, &a, "unable to determine what a was") ||
      !Translate(copy, st.b, &b, "unable to determine what b was"))
    return false;
  Hold(a);
  Hold(b);
  QccValue result = EmitOperation(op, a, b, 0);
  if (!target) {
    ReleaseRef(result);
    return true;
  }
  int32_t within = int32_t(st.c.def->offset) - int32_t(target->offset) +
                   st.c.offset;
  QccValue to{result.def, result.offset - within, result.type};
  if (!IsPrivate(copy, target)) {
    // A result written into a global of the callee: store it there.
    bool wide = result.type && result.type->size == 3;
    Hold(st.c);
    EmitOperation(wide ? OP_STORE_V : OP_STORE_F, result, st.c, kEmitNoResult);
    return true;
  }
  if (!SetEntry(copy, target, to, true)) {
    ReleaseRef(result);
    return false;
  }
  return true;
}

// Releases the references the map holds.
void ReleaseMap(InlineCopy &copy) {
  for (int i = 0; i < copy.mapCount; i++)
    if (copy.map[i].owned) ReleaseRef(copy.map[i].to);
  copy.mapCount = 0;
}

// The result of a copy ended by RETURN or DONE.
bool CopyResult(InlineCopy &copy, const UnpackedStatement &st, QccType *returnType,
                QccValue *result) {
  bool isVoid = !returnType || returnType->kind == kTypeVoid;
  if (!st.a.def) {
    if (!isVoid) {
      copy.failure = "OP_RETURN no a";
      return false;
    }
    *result = QccValue{nullptr, 0, type_void};
    return true;
  }
  QccValue a;
  if (!Translate(copy, st.a, &a, "unable to determine what a was"))
    return false;
  QccType *type = isVoid ? type_void : returnType;
  if (a.def == g_systemDefs.returnValue || a.def == g_temps.returnGlobal) {
    // The result of an inner call: held like the result of any call.
    *result = NewReturnHolder(NoValue(), type);
    return true;
  }
  Hold(a);
  *result = Retyped(a, type);
  return true;
}

// Copies the compiled function's statements; the result, or empty.
QccValue InlineCompiled(QccDef *def, QccFunction *callee,
                        QccType *functionType, const QccValue *arguments,
                        int count) {
  InlineCopy copy{};
  copy.callee = callee;
  copy.arguments = arguments;
  copy.count = count;
  int found = 0;
  for (QccDef *d = callee->parameters; d && found < count; d = NextLocal(d))
    if (!DefRoot(d) || DefRoot(d) == d) copy.parameters[found++] = d;
  if (found < count) return NoValue();
  SaveReturnHolders(nullptr);
  int32_t start = g_program.numStatements;
  QccValue result = NoValue();
  bool done = false;
  for (int32_t i = callee->firstStatement; i < start && !copy.failure; i++) {
    const UnpackedStatement st = UnpackStatement(g_program.statements[i]);
    if (st.op == OP_DONE || st.op == OP_RETURN) {
      done = CopyResult(copy, st, functionType->target, &result);
      break;
    }
    CopyStatement(copy, st);
  }
  if (!done && !copy.failure) copy.failure = "OP_RETURN no a";
  if (copy.failure) {
    ReportWarning(kWarnGeneral, "Couldn't inline \"%s\": %s",
                  def->name ? def->name : "", copy.failure);
    g_program.numStatements = start;
    ReleaseMap(copy);
    return NoValue();
  }
  ReleaseMap(copy);
  return result;
}

}  // namespace

// Inlines the call when the callee allows it; empty otherwise.
QccValue TryInline(QccDef *def, int32_t offset, QccType *functionType,
                   const QccValue *arguments, int count) {
  if (!def || !functionType || !def->constant || def->initialised != 1)
    return NoValue();
  const uint32_t *word = ConstantWords(QccValue{def, offset, def->type}, 1);
  if (!word || *word == 0 || int32_t(*word) >= g_program.numFunctions)
    return NoValue();
  if (count > kMaxInlineArguments || def->type != functionType ||
      DefArraySize(def) != 0 || functionType->paramCount != uint32_t(count) ||
      (functionType->flags & (kTypeVariadic | kTypeNamedVariadic)))
    return NoValue();
  QccFunction *callee = &g_program.functions[*word];
  if (callee->builtin != 0 || callee->firstStatement <= 0)
    return InlineBuiltin(def->name, arguments, count);
  // A body still being compiled cannot be copied.
  if (callee == g_defs.currentFunction) return NoValue();
  return InlineCompiled(def, callee, functionType, arguments, count);
}

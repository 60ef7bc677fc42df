// Rows the output target does not accept: each is replaced by an
// equivalent row, a sequence of accepted rows, or a call of an emulation
// function that the compiled program itself defines.
#include <cstring>

#include "compiler/codegen/calls.h"
#include "compiler/codegen/defs.h"
#include "compiler/codegen/emit.h"
#include "compiler/codegen/program.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/types.h"

namespace {

// One row replaced by another, optionally with its operands exchanged.
struct RowMapping {
  int from, to;
};

// Operate-and-store rows: the plain operation with a and b exchanged.
const RowMapping kOperateAndStore[] = {
    {OP_MULSTORE_F, OP_MUL_F},     {OP_MULSTORE_VF, OP_MUL_VF},
    {OP_DIVSTORE_F, OP_DIV_F},     {OP_ADDSTORE_F, OP_ADD_F},
    {OP_ADDSTORE_V, OP_ADD_V},     {OP_SUBSTORE_F, OP_SUB_F},
    {OP_SUBSTORE_V, OP_SUB_V},     {OP_BITSET_F, OP_BITOR},
    {OP_BITSET_I, OP_BITOR_I},     {OP_DIVSTORE_I, OP_DIV_I},
    {OP_ADDSTORE_I, OP_ADD_I},     {OP_SUBSTORE_I, OP_SUB_I},
    {OP_MULSTORE_FI, OP_MUL_FI},   {OP_DIVSTORE_FI, OP_DIV_FI},
    {OP_ADDSTORE_FI, OP_ADD_FI},   {OP_SUBSTORE_FI, OP_SUB_FI},
    {OP_MULSTORE_VI, OP_MUL_VI},
};

// Rows that are the same operation as another row on the same operands.
const RowMapping kEquivalent[] = {
    {OP_STORE_I, OP_STORE_F}, {OP_STORE_P, OP_STORE_F},
    {OP_STOREP_P, OP_STOREP_I}, {OP_LOADF_I, OP_LOADF_F},
    {OP_LOADF_P, OP_LOADF_F}, {OP_EQ_P, OP_EQ_I},
    {OP_NE_P, OP_NE_I},       {OP_LE_P, OP_LE_I},
    {OP_GE_P, OP_GE_I},       {OP_LT_P, OP_LT_I},
    {OP_GT_P, OP_GT_I},
};

// Mixed rows whose integer operand b is converted first.
const RowMapping kConvertB[] = {
    {OP_ADD_FI, OP_ADD_F},       {OP_SUB_FI, OP_SUB_F},
    {OP_MUL_FI, OP_MUL_F},       {OP_DIV_FI, OP_DIV_F},
    {OP_LE_FI, OP_LE_F},         {OP_GE_FI, OP_GE_F},
    {OP_LT_FI, OP_LT_F},         {OP_GT_FI, OP_GT_F},
    {OP_EQ_FI, OP_EQ_F},         {OP_NE_FI, OP_NE_F},
    {OP_BITAND_FI, OP_BITAND},   {OP_BITOR_FI, OP_BITOR},
    {OP_MUL_VI, OP_MUL_VF},
};

// Mixed rows whose integer operand a is converted first; the integer
// comparisons convert a and continue with the mixed row.
const RowMapping kConvertA[] = {
    {OP_ADD_IF, OP_ADD_F},     {OP_SUB_IF, OP_SUB_F},
    {OP_MUL_IF, OP_MUL_F},     {OP_DIV_IF, OP_DIV_F},
    {OP_LE_IF, OP_LE_F},       {OP_GE_IF, OP_GE_F},
    {OP_LT_IF, OP_LT_F},       {OP_GT_IF, OP_GT_F},
    {OP_EQ_IF, OP_EQ_F},       {OP_NE_IF, OP_NE_F},
    {OP_BITAND_IF, OP_BITAND}, {OP_BITOR_IF, OP_BITOR},
    {OP_MUL_IV, OP_MUL_FV},    {OP_EQ_I, OP_EQ_FI},
    {OP_NE_I, OP_NE_FI},       {OP_LE_I, OP_LE_FI},
    {OP_GE_I, OP_GE_FI},       {OP_LT_I, OP_LT_FI},
    {OP_GT_I, OP_GT_FI},
};

// Integer arithmetic emulated by calls of program functions.
struct IntegerEmulation {
  int op;
  const char *function;
  const char *missing;  // message when the program lacks it
};

const IntegerEmulation kIntegerCalls[] = {
    {OP_ADD_I, "AddInt", "AddInt function not defined: cannot emulate int+int"},
    {OP_SUB_I, "SubInt", "SubInt function not defined: cannot emulate int-int"},
    {OP_BITAND_I, "BitandInt",
     "BitandInt function not defined: cannot emulate int+int"},
    {OP_BITOR_I, "BitorInt",
     "BitorInt function not defined: cannot emulate int+int"},
    {OP_MUL_I, "MulInt", "MulInt function not defined: cannot emulate int*int"},
    {OP_DIV_I, "DivInt", "DivInt function not defined: cannot emulate int/int"},
    {OP_MOD_I, "ModInt",
     "ModInt function not defined: cannot emulate int%int"},
    {OP_MOD_V, "ModVec",
     "ModVec function not defined: cannot emulate vector%vector"},
};

// The mapping of `op` in a table, or -1.
template <size_t N>
int Mapped(const RowMapping (&table)[N], int op) {
  for (const RowMapping &m : table)
    if (m.from == op) return m.to;
  return -1;
}

// One more reference to a value used twice.
QccValue Again(const QccValue &value) {
  TakeRef(value);
  return value;
}

// An intermediate step of a replacement sequence.
QccValue Step(int op, const QccValue &a, const QccValue &b) {
  return EmitOperation(op, a, b, 0);
}

// Integer to float by C_ITOF, re-entering the emitter.
QccValue Convert(const QccValue &value) {
  return Step(OP_C_ITOF, value, NoValue());
}

// The last step of a replacement: carries the caller's flags and statement
// pointer.
struct Tail {
  int flags;
  QccStatement **statementOut;

  // Emits through the emitter (with the target check and replacements).
  QccValue Emit(int op, const QccValue &a, const QccValue &b) const {
    return EmitOperation(op, a, b, flags, statementOut);
  }
  // Emits a row named as equivalent: appended as it is when the target
  // accepts it, else through the emitter so that its own replacement
  // applies and no rejected row reaches the program.
  QccValue Direct(int op, const QccValue &a, const QccValue &b) const {
    if (RowValidForTarget(op))
      return AppendOperation(op, a, b, flags, statementOut);
    return Emit(op, a, b);
  }
  // A result computed without the flags: dropped when none is wanted.
  QccValue Give(const QccValue &value) const {
    if (!(flags & kEmitNoResult)) return value;
    ReleaseRef(value);
    return NoValue();
  }
};

// Parse error 87 for a row with no replacement.
[[noreturn]] void RejectRow(int op) {
  const OpcodeInfo &row = g_opcodes[op];
  if (RowValidForTargetFormat(op, TargetJex))
    ParseError(kErrorNotSupported,
               "Opcode \"%s|%s\" not valid for target. Consider the use of: "
               "#pragma target jex",
               row.text, row.name);
  ParseError(kErrorNotSupported, "Opcode \"%s|%s\" is not supported.", row.text,
             row.name);
}

// Integer to float: a constant folds, else "itof", else the division of
// the bit pattern by the smallest denormal.
QccValue IntToFloat(const QccValue &value) {
  if (const uint32_t *word = ConstantWords(value, 1)) {
    float f = float(int32_t(*word));
    ReleaseRef(value);
    return FloatImmediate(f);
  }
  if (QccDef *function = FindEmulationFunction("itof"))
    return EmitEmulationCall(function, &value, 1, type_float);
  ReportWarning(kWarnGeneral,
                "itof emulation: denormals have limited precision");
  return Step(OP_DIV_F, value, IntegerImmediate(1));
}

// Float to integer: a constant folds, else "ftoi", else the product with
// the smallest denormal.
QccValue FloatToInt(const QccValue &value) {
  if (const uint32_t *word = ConstantWords(value, 1)) {
    float f;
    memcpy(&f, word, sizeof f);
    int32_t i = f != f                  ? 0
                : f >= 2147483648.0f    ? INT32_MAX
                : f <= -2147483648.0f   ? INT32_MIN
                                        : int32_t(f);
    ReleaseRef(value);
    return IntegerImmediate(i);
  }
  if (QccDef *function = FindEmulationFunction("ftoi"))
    return EmitEmulationCall(function, &value, 1, type_integer);
  ReportWarning(kWarnGeneral,
                "ftoi emulation: denormals have limited precision");
  return Retyped(Step(OP_MUL_F, value, IntegerImmediate(1)), type_integer);
}

// A call of the emulation function `name`, or null when it is not defined.
bool TryCall(const char *name, const QccValue *args, int count,
             QccType *resultType, const Tail &tail, QccValue *result) {
  QccDef *function = FindEmulationFunction(name);
  if (!function) return false;
  *result = tail.Give(EmitEmulationCall(function, args, count, resultType));
  return true;
}

// The words of a pointer's target, or 0 when it points at void.
uint32_t TargetWords(const QccType *pointer) {
  const QccType *target = pointer ? pointer->target : nullptr;
  if (!target || target->kind == kTypeVoid) return 0;
  return target->size;
}

// Pointer plus an index: the index scaled to words and added by ADD_PIW, or
// added as bytes to a pointer to void.
QccValue PointerAdd(const QccValue &pointer, QccValue index, bool floatIndex,
                    const Tail &tail) {
  QccType *type = pointer.type;
  if (floatIndex) index = ToInteger(index);
  if (uint32_t words = TargetWords(type)) {
    index = Step(OP_MUL_I, index, IntegerImmediate(int32_t(words)));
    return Retyped(tail.Emit(OP_ADD_PIW, pointer, index), type);
  }
  return Retyped(tail.Emit(OP_ADD_I, pointer, index), type);
}

// Pointer minus an index, the index scaled to bytes.
QccValue PointerSubtract(const QccValue &pointer, QccValue index,
                         bool floatIndex, const Tail &tail) {
  QccType *type = pointer.type;
  if (floatIndex) index = ToInteger(index);
  if (uint32_t words = TargetWords(type))
    index = Step(OP_MUL_I, index, IntegerImmediate(int32_t(words * 4)));
  return Retyped(tail.Emit(OP_SUB_I, pointer, index), type);
}

// The difference of two pointers, in elements of their target.
QccValue PointerDifference(const QccValue &a, const QccValue &b,
                           const Tail &tail) {
  if (!TypesMatch(a.type, b.type))
    ParseError(kWarnGeneral, "incompatible pointer types");
  uint32_t words = TargetWords(a.type);
  if (!words) return tail.Emit(OP_SUB_I, a, b);
  QccValue bytes = Step(OP_SUB_I, a, b);
  return tail.Emit(OP_DIV_I, bytes, IntegerImmediate(int32_t(words * 4)));
}

// a &~ b for a target with BITCLR_F: the operate-and-store row clears the
// bits in its operand b, so it is used only when the value is a temporary
// of its own; otherwise value - (value & mask).
QccValue ClearBits(int op, const QccValue &value, const QccValue &mask,
                   const Tail &tail) {
  bool isFloat = op == OP_BITCLR_F || op == OP_BITCLR_F_2;
  if (op == OP_BITCLR_F_2 && RowValidForTarget(OP_BITCLR_F) &&
      IsSoleTemp(value)) {
    TakeRef(value);
    AppendOperation(OP_BITCLR_F, mask, value, kEmitNoResult,
                    tail.statementOut);
    return tail.Give(value);
  }
  QccValue masked =
      Step(isFloat ? OP_BITAND : OP_BITAND_I, Again(value), mask);
  return tail.Emit(isFloat ? OP_SUB_F : OP_SUB_I, value, masked);
}

// The replacements that are sequences of several rows.
QccValue ReplaceSequence(int op, const QccValue &a, const QccValue &b,
                         const Tail &tail) {
  QccValue result;
  switch (op) {
    case OP_BITCLR_F:
    case OP_BITCLR_I:
      // The destination b is the cleared value, a the mask.
      return ClearBits(op, b, a, tail);
    case OP_BITCLR_F_2:
    case OP_BITCLR_I_2:
      return ClearBits(op, a, b, tail);
    case OP_C_ITOF: return tail.Give(IntToFloat(a));
    case OP_STORE_IF: return tail.Emit(OP_STORE_F, IntToFloat(a), b);
    case OP_C_FTOI: return tail.Give(FloatToInt(a));
    case OP_STORE_FI: return tail.Emit(OP_STORE_I, FloatToInt(a), b);
    case OP_MOD_F: {
      const QccValue args[2] = {a, b};
      if (TryCall("mod", args, 2, type_float, tail, &result)) return result;
      QccValue q = Step(OP_DIV_F, Again(a), Again(b));
      QccValue t = Step(OP_BITOR, Again(q), q);
      return tail.Emit(OP_SUB_F, a, Step(OP_MUL_F, b, t));
    }
    case OP_DIV_VF:
      return tail.Emit(OP_MUL_VF, a, Step(OP_DIV_F, FloatImmediate(1), b));
    case OP_ADD_PIW: {
      QccType *type = a.type;
      QccValue scaled = Step(OP_MUL_I, b, IntegerImmediate(4));
      return Retyped(tail.Emit(OP_ADD_I, a, scaled), type);
    }
    case OP_IFS:
    case OP_IFNOTS: {
      // The float 0 read as the null string.
      QccValue null = Retyped(FloatImmediate(0), type_string);
      QccValue t = Step(OP_NE_S, a, null);
      return tail.Emit(op == OP_IFS ? OP_IF : OP_IFNOT, t, b);
    }
    case OP_IF_F:
    case OP_IFNOT_F: {
      QccValue t = Step(OP_NE_F, a, FloatImmediate(0));
      return tail.Emit(op == OP_IF_F ? OP_IF : OP_IFNOT, t, b);
    }
    case OP_BITNOT_F: return tail.Emit(OP_SUB_F, FloatImmediate(-1), a);
    case OP_BITNOT_I: return tail.Emit(OP_SUB_I, IntegerImmediate(-1), a);
    case OP_BITXOR_F: {
      QccValue left = Step(OP_BITAND, Again(a), Step(OP_BITNOT_F, Again(b),
                                                     NoValue()));
      QccValue right = Step(OP_BITAND, Step(OP_BITNOT_F, a, NoValue()), b);
      return tail.Emit(OP_BITOR, left, right);
    }
    case OP_ADD_SF: {
      const QccValue args[2] = {a, b};
      if (TryCall("AddStringFloat", args, 2, type_string, tail, &result))
        return result;
      ReportWarning(kWarnGeneral, "OP_ADD_SI: string+float may be unsafe");
      return Retyped(tail.Emit(OP_ADD_I, a, ToInteger(b)), type_string);
    }
    case OP_ADD_SI:
    case OP_ADD_IS:
      ReportWarning(kWarnGeneral, "OP_ADD_SI: string+int may be unsafe");
      return Retyped(tail.Emit(OP_ADD_I, a, b), type_string);
    case OP_ADD_PF: return PointerAdd(a, b, true, tail);
    case OP_ADD_FP: return PointerAdd(b, a, true, tail);
    case OP_ADD_PI: return PointerAdd(a, b, false, tail);
    case OP_ADD_IP: return PointerAdd(b, a, false, tail);
    case OP_SUB_PF: return PointerSubtract(a, b, true, tail);
    case OP_SUB_PI: return PointerSubtract(a, b, false, tail);
    case OP_SUB_PP: return PointerDifference(a, b, tail);
    default: break;
  }
  if (op >= OP_LOADP_F && op <= OP_LOADP_I && op != OP_LOADP_V) {
    QccDef *function = FindEmulationFunction("memgetval");
    if (!function)
      ParseError(kWarnGeneral,
                 "memgetval function not defined: cannot emulate OP_LOADP_*");
    const QccValue args[2] = {a, Convert(b)};
    return tail.Give(
        EmitEmulationCall(function, args, 2, OpcodeTypeC(op)));
  }
  RejectRow(op);
}

}  // namespace

// The global function of that name, holding one reference, or null.
QccDef *FindEmulationFunction(const char *name) {
  QccDef *def = LookupDef(name, nullptr, -1, kDefSilent);
  if (!def) return nullptr;
  if (def->type && def->type->kind == kTypeFunction) return def;
  ReleaseRef(def);
  return nullptr;
}

// Replacement of a row the target does not accept.
QccValue EmitReplacement(int op, const QccValue &a, const QccValue &b,
                         int flags, QccStatement **statementOut) {
  Tail tail{flags, statementOut};
  int32_t before = g_program.numStatements;
  QccValue result;
  int to;
  if ((to = Mapped(kOperateAndStore, op)) >= 0) {
    result = tail.Direct(to, b, a);
  } else if ((to = Mapped(kEquivalent, op)) >= 0) {
    result = tail.Direct(to, a, b);
  } else if ((to = Mapped(kConvertB, op)) >= 0) {
    result = tail.Emit(to, a, Convert(b));
  } else if ((to = Mapped(kConvertA, op)) >= 0) {
    result = tail.Emit(to, Convert(a), b);
  } else if (op == OP_LSHIFT_F || op == OP_RSHIFT_F) {
    result = EmitFloatShift(op, a, b, flags, statementOut);
  } else if (op == OP_AND_ANY || op == OP_OR_ANY ||
             (op >= OP_AND_I && op <= OP_OR_FI)) {
    result = EmitLogicalOperation(op, a, b, flags, statementOut);
  } else {
    const IntegerEmulation *call = nullptr;
    for (const IntegerEmulation &e : kIntegerCalls)
      if (e.op == op) call = &e;
    if (call) {
      QccDef *function = FindEmulationFunction(call->function);
      if (!function) ParseError(kWarnGeneral, "%s", call->missing);
      const QccValue args[2] = {a, b};
      result = tail.Give(
          EmitEmulationCall(function, args, 2, OpcodeTypeC(op)));
    } else {
      result = ReplaceSequence(op, a, b, tail);
    }
  }
  // A sequence hands back its last statement when the caller asked for one.
  if (statementOut && !*statementOut && g_program.numStatements > before)
    *statementOut = &g_program.statements[g_program.numStatements - 1];
  return result;
}

// A call of a program function; the result takes the type of the row it
// stands for.
QccValue EmitEmulationCall(QccDef *function, const QccValue *arguments,
                           int count, QccType *resultType) {
  QccValue result = EmitCall(QccValue{function, 0, function->type}, NoValue(),
                             arguments, nullptr, count);
  return Retyped(result, resultType);
}

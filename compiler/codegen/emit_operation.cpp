// The emission of one operation: operand marking, the fold and merge steps
// in order, the checks on comparisons and logic, the target check, and the
// appending of the statement with its result temporary. Also the constant
// readers shared by the emitter's files and the conversion to integer.
#include <cstring>

#include "compiler/codegen/definition_notes.h"
#include "compiler/codegen/defs.h"
#include "compiler/codegen/emit.h"
#include "compiler/codegen/program.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/types.h"


namespace {

enum : int { kTypeNameBuffer = 256, kParentChainLimit = 64 };

// RowValidForTarget without the call for the rows every target accepts.
inline bool RowFitsTarget(int op) {
  return (op >= 0 && op <= kLastBasicOpcode && g_targetOption >= TargetId &&
          g_targetOption <= TargetQtest) ||
         RowValidForTarget(op);
}

// True when the definition carries a known value.
bool HasKnownValue(const QccDef *def) {
  return def && def->constant != 0 &&
         (def->initialised == 1 || def->initialised == 3);
}

// Marks an operand's definition referenced and takes the caller's extra
// reference when asked.
void MarkOperand(const QccValue &value, bool keep) {
  if (!value.def) return;
  value.def->referenced = true;
  if (keep) TakeRef(value);
}

// True when some type of a's parent chain is compatible with some type of
// b's parent chain.
bool CompatibleWithParents(const QccType *a, const QccType *b) {
  int outer = 0;
  for (const QccType *x = a; x && outer < kParentChainLimit;
       x = x->parent, ++outer) {
    int inner = 0;
    for (const QccType *y = b; y && inner < kParentChainLimit;
         y = y->parent, ++inner)
      if (TypesCompatible(x, y)) return true;
  }
  return false;
}

// The printable name of a possibly absent type.
const char *NameOfType(const QccType *type, char *buffer) {
  if (!type) return "void";
  return TypeName(type, buffer, kTypeNameBuffer);
}

// Warnings on comparisons of mismatched or constant operands and on && and
// || of identical or constant operands.
void CheckOperands(int op, const QccValue &a, const QccValue &b) {
  if (op >= OP_EQ_F && op <= OP_GT_F) {
    if (a.type && b.type && !CompatibleWithParents(a.type, b.type)) {
      char ta[kTypeNameBuffer], tb[kTypeNameBuffer];
      ReportWarning(kWarnTypeMismatch, "'%s' type mismatch: %s with %s",
                    g_opcodes[op].text, NameOfType(a.type, ta),
                    NameOfType(b.type, tb));
    }
    bool constants = IsConstantValue(a) && IsConstantValue(b) &&
                     !IsTemp(a.def) && !IsTemp(b.def);
    if (constants || SameOperand(a, b))
      ReportWarning(kWarnSuspiciousOperands,
                    "Result of comparison is constant");
  } else if (op == OP_AND_F) {
    if (SameOperand(a, b))
      ReportWarning(kWarnSuspiciousOperands,
                    "Parameter offsets for && are the same");
    if (IsConstantValue(a) && IsConstantValue(b))
      ReportWarning(kWarnSuspiciousOperands,
                    "Result of comparison is constant");
  } else if (op == OP_OR_F) {
    if (SameOperand(a, b))
      ReportWarning(kWarnSuspiciousOperands, "Parameters for || are the same");
    if (IsConstantValue(a) || IsConstantValue(b))
      ReportWarning(kWarnSuspiciousOperands,
                    "Result of comparison is constant");
  }
}

// True when the row produces a value in c.
bool RowHasResult(int op) {
  const QccType *c = OpcodeTypeC(op);
  return c && c->kind != kTypeVoid && g_opcodes[op].associativity != 1;
}

// The type of the result temporary of a row.
QccType *ResultType(int op, const QccValue &a, const QccValue &b) {
  if (op == OP_ADD_PIW && a.type) return a.type;
  if (g_opcodes[op].kindB == OperandField) {
    if (b.type && b.type->kind == kTypeVariant) return type_variant;
    QccType *target = b.type ? b.type->target : nullptr;
    if (!target) return OpcodeTypeC(op);
    // The address of a field's value points at it; every load yields the
    // value itself.
    if (op == OP_FLDADDRESS) return PointerTo(target);
    return target;
  }
  return OpcodeTypeC(op);
}

// The internal check that an operand of the new statement was marked.
void CheckReferenced(const QccValue &value, const char *message) {
  if (!value.type || !value.def || value.def->referenced) return;
  ReportWithDefinitionNote(kWarnGeneral, value.def, "%s", message);
}

// The result handed back for a fold: empty when none is wanted.
QccValue FoldResult(const QccValue &result, int flags) {
  if (!(flags & kEmitNoResult)) return result;
  ReleaseRef(result);
  return NoValue();
}

}  // namespace

// The operand's constant words, or null when it is not a known constant.
const uint32_t *ConstantWords(const QccValue &value, int words) {
  QccDef *def = value.def;
  if (!HasKnownValue(def) || value.offset < 0) return nullptr;
  uint32_t *block = DefValue(def);
  if (!block) return nullptr;
  const QccDef *root = DefRoot(def) ? DefRoot(def) : def;
  int64_t start = int64_t(def->offset) - int64_t(root->offset) + value.offset;
  int64_t limit = root->storageSize ? root->storageSize : 1;
  if (start < 0 || start + words > limit) return nullptr;
  def->referenced = true;
  return block + start;
}

// True for a float or integer constant whose value is 0.
bool ConstantIsZero(const QccValue &value) {
  if (!value.type) return false;
  int kind = value.type->kind;
  if (kind != kTypeFloat && kind != kTypeInteger) return false;
  const uint32_t *word = ConstantWords(value, 1);
  if (!word) return false;
  if (kind == kTypeInteger) return *word == 0;
  float f;
  memcpy(&f, word, sizeof f);
  return f == 0.0f;
}

// True for a float constant that is -0 (a zero that keeps its sign).
bool ConstantIsNegativeZero(const QccValue &value) {
  if (!value.type || value.type->kind != kTypeFloat) return false;
  const uint32_t *word = ConstantWords(value, 1);
  return word && *word == 0x80000000u;
}

// True for a temporary whose root holds exactly one reference.
bool IsSoleTemp(const QccValue &value) {
  if (!IsTemp(value.def)) return false;
  const QccDef *root = DefRoot(value.def) ? DefRoot(value.def) : value.def;
  return root->refCount == 1;
}

// Appends the statement of a row without a target check and makes its
// result.
QccValue AppendOperation(int op, const QccValue &a, const QccValue &b,
                         int flags, QccStatement **statementOut) {
  if (!g_defs.currentFunction)
    ParseError(kErrorNotSupported,
               "Unable to generate statements at global scope.\n");
  bool hasResult = RowHasResult(op);
  if (hasResult) {
    ReleaseRef(a);
    ReleaseRef(b);
  } else {
    ReleaseRef(b);
    if (flags & kEmitNoResult) ReleaseRef(a);
  }
  if (statementOut) SaveReturnHolders(nullptr);
  // The temporary is handed out before the statement is appended so that it
  // is stamped with the index of the statement that writes it.
  QccValue c = hasResult ? NewTemp(ResultType(op, a, b)) : NoValue();
  // Every caller hands a row of the table (EmitOperation checks it).
  QccStatement *statement = AppendStatement(op, a, b, c);
  CheckReferenced(b, "INTERNAL: var_b was not referenced");
  CheckReferenced(a, "INTERNAL: var_a was not referenced");
  if (statementOut) *statementOut = statement;
  if (hasResult) {
    if (!(flags & kEmitNoResult)) return c;
    ReleaseRef(c);
    return NoValue();
  }
  return (flags & kEmitNoResult) ? NoValue() : a;
}

// The one operation through which every instruction is emitted.
QccValue EmitOperation(int op, const QccValue &operandA,
                       const QccValue &operandB, int flags,
                       QccStatement **statementOut) {
  QccValue a = operandA, b = operandB;
  if (statementOut) *statementOut = nullptr;
  if (op < 0 || op >= kOpcodeCount)
    ParseError(kErrorNotSupported, "Opcode \"%s|%s\" is not supported.", "<>",
               OpcodeName(op));
  MarkOperand(a, flags & kEmitKeepA);
  MarkOperand(b, flags & kEmitKeepB);
  int rest = flags & ~(kEmitKeepA | kEmitKeepB | kEmitStoreMergeTried);

  QccValue result;
  bool folding =
      OptimisationOn(OptConstantarithmatic) || !g_defs.currentFunction;
  // Every fold needs a constant a.
  if (folding && a.def && a.def->constant && TryFoldOperation(op, a, b, &result))
    return FoldResult(result, rest);

  if ((op == OP_STORE_V || op == OP_STOREP_V) && IsConstantZero(a)) {
    ReleaseRef(a);
    a = VectorImmediate(0, 0, 0);
    MarkOperand(a, false);
  }
  CheckOperands(op, a, b);
  if (!(flags & kEmitStoreMergeTried) && MayMergeWithLast(op) &&
      g_program.numStatements > 1 &&
      TryMergeWithLast(&op, &a, &b, rest, &result))
    return result;
  if (!RowFitsTarget(op))
    return EmitReplacement(op, a, b, rest, statementOut);
  return AppendOperation(op, a, b, rest, statementOut);
}

// Implicit conversion to integer.
QccValue ToInteger(const QccValue &value) {
  const QccType *type = AccessorBase(value.type);
  if (!type) return value;
  bool fromFloat = type->kind == kTypeFloat;
  bool fromFloatPointer = type->kind == kTypePointer && type->target &&
                          type->target->kind == kTypeFloat;
  if (!fromFloat && !fromFloatPointer) return value;
  if (FlagOn(FlagTypeexplicit))
    ParseError(kErrorTypeMismatch, "Implicit type mismatch. Needed %s, got %s.",
               TypeKindName(kTypeInteger), TypeKindName(type->kind));
  return EmitOperation(fromFloat ? OP_C_FTOI : OP_CP_FTOI, value, NoValue(),
                       0);
}

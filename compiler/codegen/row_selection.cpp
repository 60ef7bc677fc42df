// Choice of the instruction row for an operator by the operand types: each
// row of the operator is scored by how each operand fits the row's operand
// type; an exact fit is taken at once, otherwise the lowest score wins.
#include <climits>
#include <cstring>

#include "compiler/codegen/conversions.h"
#include "compiler/codegen/definition_notes.h"
#include "compiler/codegen/defs.h"
#include "compiler/codegen/emit.h"
#include "compiler/driver/option_tables.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/types.h"

namespace {

enum : int {
  kUnfit = -1,
  kFitExact = 0,
  kFitField = 1,
  kFitZero = 2,
  kFitVariant = 3,
  kFitVectorForFloat = 8,
  kTypeNameBuffer = 256
};

// True when a vector operand stands where the row wants a float.
bool VectorForFloat(const QccType *operand, const QccType *wanted) {
  return operand && wanted && operand->kind == kTypeVector &&
         wanted->kind == kTypeFloat;
}

// How one operand fits a row's operand type (the lowest class that
// applies), or kUnfit.
int OperandFit(const QccValue &operand, const QccType *wanted) {
  const QccType *type = operand.type;
  if (type && type->kind == kTypeAccessor) type = LookThroughAccessor(operand.type);
  if (!wanted) return type ? kUnfit : kFitExact;
  if (type && type->kind == wanted->kind) return kFitExact;
  if (g_defs.currentClass && type && type->kind == kTypeField &&
      type->target && type->target->kind == wanted->kind)
    return kFitField;
  if (IsConstantZero(operand)) return kFitZero;
  if ((type && type->kind == kTypeVariant) || wanted->kind == kTypeVariant)
    return kFitVariant;
  if (VectorForFloat(type, wanted)) return kFitVectorForFloat;
  return kUnfit;
}

// The score of a row for the operands, or kUnfit.
int RowScore(int op, const QccValue &left, const QccValue &right) {
  const QccType *wantedA = OpcodeTypeA(op);
  int rightFit = OperandFit(right, OpcodeTypeB(op));
  if (rightFit == kUnfit) return kUnfit;
  if (g_opcodes[op].associativity != 0) {
    // Stores and operate-and-store rows want the left operand exactly.
    const QccType *type = left.type;
    if (!type || !wantedA || type->kind != wantedA->kind) return kUnfit;
    if (type->kind == kTypePointer) {
      const QccType *t = type->target, *w = wantedA->target;
      if (!t || !w || t->kind != w->kind) return kUnfit;
    }
    return rightFit;
  }
  int leftFit = OperandFit(left, wantedA);
  if (leftFit == kUnfit) return kUnfit;
  return leftFit + rightFit;
}

// For the field load operator: the row's result kind must be the kind of
// the field's value type (a void value type fits every row).
bool FieldRowFits(int op, const QccValue &right) {
  const QccType *target = right.type ? right.type->target : nullptr;
  if (!target) return false;
  if (target->kind == kTypeVoid) return true;
  const QccType *c = OpcodeTypeC(op);
  return c && c->kind == target->kind;
}

// The printable name of a possibly absent type.
const char *NameOfType(const QccType *type, char *buffer) {
  if (!type) return "void";
  return TypeName(type, buffer, kTypeNameBuffer);
}

// No row fits: the mismatch report with both definition sites.
void ReportNoRow(const char *text, const QccValue &left,
                 const QccValue &right) {
  WarningId id = FlagOn(FlagLax) ? kWarnLaxTypeMismatch : kErrorTypeMismatch;
  char ta[kTypeNameBuffer], tb[kTypeNameBuffer];
  ReportWithDefinitionNotes(
      id, left.def, right.def, "type mismatch for %s (%s and %s)", text,
      NameOfType(left.type, ta), NameOfType(right.type, tb));
}

// True for an operand type whose exact fit is simply the row's kind: present,
// and neither an accessor (looked through) nor a pointer (whose target
// counts too).
inline bool IsPlainType(const QccType *type) {
  return type && type->kind != kTypeAccessor && type->kind != kTypePointer;
}

// The row the scoring picks with a score of 0 when both operands have plain
// types: the first of the rows sharing the operator's text (its storage)
// whose operand kinds are both the operands' own. -1 when the operands are
// not plain, or no such row comes before a row of another text storage.
int FirstExactRow(const QccValue &left, const QccValue &right,
                  const int32_t *candidates, const char *text) {
  if (!IsPlainType(left.type) || !IsPlainType(right.type)) return -1;
  for (int i = 0; candidates[i] >= 0; ++i) {
    int op = candidates[i];
    if (op >= kOpcodeCount || g_opcodes[op].text != text) return -1;
    const QccType *a = OpcodeTypeA(op), *b = OpcodeTypeB(op);
    if (a && b && a->kind == left.type->kind && b->kind == right.type->kind)
      return op;
  }
  return -1;
}

}  // namespace

// The row to emit for an operator and its operands.
int SelectRow(const QccValue &left, const QccValue &right,
              const int32_t *candidates) {
  if (!candidates || candidates[0] < 0 || candidates[0] >= kOpcodeCount)
    return -1;
  const char *text = g_opcodes[candidates[0]].text;
  bool fieldLoad = text[0] == '.' && text[1] == 0;
  // Most operations have a row with both operands of its kinds: found
  // without the scoring.
  if (!fieldLoad) {
    int exact = FirstExactRow(left, right, candidates, text);
    if (exact >= 0) return exact;
  }
  int best = -1;
  int bestScore = INT_MAX;
  for (int i = 0; candidates[i] >= 0; ++i) {
    int op = candidates[i];
    // Rows of one operator mostly share the text's storage: compare the
    // pointers before the texts.
    if (op < 0 || op >= kOpcodeCount ||
        (g_opcodes[op].text != text && strcmp(g_opcodes[op].text, text) != 0))
      break;
    if (fieldLoad && !FieldRowFits(op, right)) continue;
    int score = RowScore(op, left, right);
    if (score == kUnfit || score >= bestScore) continue;
    best = op;
    bestScore = score;
    if (score == 0) break;
  }
  if (best < 0) {
    ReportNoRow(text, left, right);
    return candidates[0];
  }
  if (bestScore > 3) {
    char from[kTypeNameBuffer], to[kTypeNameBuffer];
    if (VectorForFloat(left.type, OpcodeTypeA(best)))
      ReportWarning(
          kWarnImplicitConversion, "Implicit conversion from %s to %s",
          NameOfType(left.type, from), NameOfType(OpcodeTypeA(best), to));
    else if (VectorForFloat(right.type, OpcodeTypeB(best)))
      ReportWarning(
          kWarnImplicitConversion, "Implicit conversion from %s to %s",
          NameOfType(right.type, from), NameOfType(OpcodeTypeB(best), to));
  }
  return best;
}

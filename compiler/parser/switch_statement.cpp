// "switch ( value ) statement" with case, case ranges and default: a jump
// to the dispatch code after the body, which is either the target's SWITCH
// and CASE instructions or a chain of comparisons and conditional jumps.
#include <cstdlib>
#include <cstring>

#include "compiler/codegen/conversions.h"
#include "compiler/codegen/emit.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/growable_array.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"
#include "compiler/parser/parser_internal.h"

namespace {

// The SWITCH row for the value's type, or -1 when the type has none.
int SwitchRow(const QccType *type) {
  // A null type counts as kind -1 and takes the default. Any kind without a row here ends up in
  // the comparison chain.
  switch (type ? type->kind : -1) {
    case kTypeString: return OP_SWITCH_S;
    case kTypeFloat: return OP_SWITCH_F;
    case kTypeVector: return OP_SWITCH_V;
    case kTypeEntity: return OP_SWITCH_E;
    case kTypeFunction: return OP_SWITCH_FNC;
    default: return -1;
  }
}

// The equality row for a comparison chain on the value's type.
int EqualityRow(const QccType *type) {
  int kind = type ? type->kind : -1;
  // A null type, kind -1, is rejected here too, so the switch below sees only kinds from string to
  // integer; those without a case of their own use the function row.
  if (kind < kTypeString || kind > kTypeInteger)
    ParseError(kErrorBadSwitchType, "Bad switch type");
  switch (kind) {
    case kTypeString: return OP_EQ_S;
    case kTypeFloat: return OP_EQ_F;
    case kTypeVector: return OP_EQ_V;
    case kTypeEntity: return OP_EQ_E;
    case kTypePointer: return OP_EQ_P;
    case kTypeInteger: return OP_EQ_I;
    default: return OP_EQ_FNC;
  }
}

// Appends a case entry, growing the list as needed.
void AddCase(const CaseEntry &entry) {
  CaseList &list = g_statements.cases;
  GrowForItem(list.entries, list.count, list.capacity, "case labels");
  list.entries[list.count++] = entry;
  // This count moves in step with the list: DropCases takes one off for each entry it drops.
  ++g_parser.pendingCases;
}

// The value converted to the switch value's type.
QccValue CaseValueFor(const QccValue &value, QccType *type) {
  if (!value.type || value.type == type) return value;
  return ConvertForAssignment(nullptr, value, type, true);
}

// A conditional jump (row `op` on the value, kept) landing on `target`.
void EmitCaseJump(int op, const QccValue &value, int flags, int32_t target) {
  // The pointer stays null if the emitter hands back no statement, and then there is nothing to
  // patch. The dispatch follows the body, so the target is an earlier, already known position.
  QccStatement *st = nullptr;
  EmitOperation(op, value, NoValue(), kEmitNoResult | flags, &st);
  if (st) PatchJump(int32_t(st - g_program.statements), target);
}

// The dispatch of one entry with the target's CASE instructions.
void EmitSwitchCase(CaseEntry &entry, QccType *type) {
  QccStatement *st = nullptr;
  QccValue low = CaseValueFor(entry.value, type);
  // The reference has been passed on, so the entry is emptied; otherwise DropCases would release
  // it a second time.
  entry.value = NoValue();
  if (!entry.isRange) {
    EmitOperation(OP_CASE, low, NoValue(), kEmitNoResult, &st);
  } else {
    QccValue high = CaseValueFor(entry.high, type);
    entry.high = NoValue();
    EmitOperation(OP_CASERANGE, low, high, kEmitNoResult, &st);
  }
  if (st) PatchJump(int32_t(st - g_program.statements), entry.position);
}

// The dispatch of one entry as comparisons of the switch value.
void EmitComparisonCase(CaseEntry &entry, const QccValue &value) {
  QccType *type = value.type;
  QccValue low = CaseValueFor(entry.value, type);
  entry.value = NoValue();
  if (entry.isRange) {
    QccValue high = CaseValueFor(entry.high, type);
    entry.high = NoValue();
    int kind = type ? type->kind : -1;
    // A range needs an ordered type. For other kinds the entry gets a warning and no jump, and
    // both bounds are released because no instruction takes them.
    if (kind != kTypeFloat && kind != kTypeInteger) {
      ReportWarning(kWarnBadCaseRange,
                    "switch caserange MUST be a float or integer");
      ReleaseRef(low);
      ReleaseRef(high);
      return;
    }
    bool isFloat = kind == kTypeFloat;
    // Both bounds are inclusive. For "case 3 .. 7", a value of 5 passes both tests and jumps,
    // while 8 passes the first and fails the second. The switch value is kept each time because
    // later entries compare it again.
    QccValue above = EmitOperation(isFloat ? OP_GE_F : OP_GE_I, value, low, kEmitKeepA);
    QccValue below = EmitOperation(isFloat ? OP_LE_F : OP_LE_I, value, high, kEmitKeepA);
    QccValue both = EmitOperation(isFloat ? OP_AND_F : OP_AND_I, above, below, 0);
    EmitCaseJump(OP_IF, both, 0, entry.position);
    return;
  }
  // Zero needs no comparison: IFNOT on the switch value itself jumps when it is zero.
  if (IsConstantZero(low)) {
    ReleaseRef(low);
    EmitCaseJump(OP_IFNOT, value, kEmitKeepA, entry.position);
    return;
  }
  QccValue equal = EmitOperation(EqualityRow(type), value, low, kEmitKeepA);
  EmitCaseJump(OP_IF, equal, 0, entry.position);
}

// Drops the case entries from `first` on, releasing their values.
void DropCases(int32_t first) {
  CaseList &list = g_statements.cases;
  for (int32_t i = first; i < list.count; ++i) {
    ReleaseRef(list.entries[i].value);
    ReleaseRef(list.entries[i].high);
    --g_parser.pendingCases;
  }
  if (list.count > first) list.count = first;
}

// Restores the enclosing switch's case state, also on errors.
struct SwitchScope {
  // The members are initialised before the constructor body runs, so the outer base is saved
  // before it is replaced. If the outer switch has 2 entries so far, the inner one starts at 2,
  // and leaving it cuts the list back to 2.
  int32_t savedBase = g_statements.switchBase;
  int32_t first = g_statements.cases.count;
  SwitchScope() { g_statements.switchBase = first; }
  ~SwitchScope() {
    DropCases(first);
    g_statements.switchBase = savedBase;
  }
};

}  // namespace

// The switch statement; "switch" has been consumed.
void ParseSwitch() {
  QccValue value = ParseParenthesisedCondition();
  QccType *type = value.type;
  int row = SwitchRow(type);
  // The SWITCH form needs both a row for the type and a target that has it; otherwise a plain GOTO
  // leads to the comparisons.
  bool useSwitch = row >= 0 && RowValidForTarget(row);
  QccStatement *firstSt = nullptr;
  if (useSwitch)
    EmitOperation(row, value, NoValue(), kEmitNoResult | kEmitKeepA, &firstSt);
  else
    firstSt = EmitGoto();
  int32_t firstJump = firstSt ? int32_t(firstSt - g_program.statements)
                              : g_program.numStatements - 1;
  // The dispatch is emitted after the body but belongs to the switch line, so that line is saved
  // for it here.
  int32_t line = StatementLine(g_program.statements[firstJump]);
  SwitchScope scope;
  // Breaks from this count on belong to this switch. Earlier ones wait for an enclosing construct,
  // and continues are left to an enclosing loop.
  int32_t breaks = g_statements.breaks.count;
  int32_t bodyStart = g_program.numStatements;
  ParseStatement();
  int32_t endJump = -1;
  // Without this jump, a body that runs off its end would fall into the dispatch and be dispatched
  // again. It is also needed when a label or jump lands just past the body, even if the last
  // statement leaves.
  if (g_program.numStatements == bodyStart || !LastStatementLeaves(bodyStart) ||
      IsJumpTargetHere(g_program.numStatements))
    endJump = EmitGotoAt();
  PatchJump(firstJump, g_program.numStatements);
  int32_t dispatch = g_program.numStatements;
  int32_t defaultPosition = -1;
  CaseList &list = g_statements.cases;
  // Entries are dispatched in source order. The default is only remembered, so it is tried last
  // wherever it stands in the body.
  for (int32_t i = scope.first; i < list.count; ++i) {
    CaseEntry &entry = list.entries[i];
    if (entry.isDefault) {
      defaultPosition = entry.position;
      continue;
    }
    if (useSwitch)
      EmitSwitchCase(entry, type);
    else
      EmitComparisonCase(entry, value);
  }
  // Reached when no case matched; without a default, control simply runs on to the end.
  if (defaultPosition >= 0) PatchJump(EmitGotoAt(), defaultPosition);
  for (int32_t i = dispatch; i < g_program.numStatements; ++i)
    SetStatementLine(&g_program.statements[i], line);
  int32_t end = g_program.numStatements;
  if (endJump >= 0) PatchJump(endJump, end);
  g_parser.pendingBreaks -= PatchPendingJumps(&g_statements.breaks, breaks, end);
  // The emitted tests kept the value, so its reference is released once, after the last of them.
  ReleaseRef(value);
}

// "case value :" and "case low .. high :".
void ParseCase() {
  int32_t before = g_program.numStatements;
  CaseEntry entry{};
  entry.position = before;
  entry.value = ParseExpressionValue(kExprNoComma);
  if (LexCheckPunct("..")) {
    entry.isRange = true;
    entry.high = ParseExpressionValue(kExprNoComma);
    // This conversion comes before the statement count is checked, so one that emits code is
    // rejected as well.
    if (entry.high.type != entry.value.type && entry.value.type)
      entry.high = ConvertForAssignment(nullptr, entry.high, entry.value.type, true);
  }
  // Anything emitted here would sit in the body, where the dispatch jumps past it, so a label's
  // value must need no code.
  if (g_program.numStatements != before)
    ParseError(kErrorBadCase, "Case statements may not use formulas\n");
  if (entry.isRange && IsConstantValue(entry.value) && IsConstantValue(entry.high) &&
      entry.value.type) {
    const uint32_t *low = ConstantWords(entry.value, 1);
    const uint32_t *high = ConstantWords(entry.high, 1);
    bool backwards = false;
    if (low && high && entry.value.type->kind == kTypeInteger) {
      // Equal bounds count as backwards: "3 .. 7" is accepted, "7 .. 3" and "5 .. 5" are errors.
      // Bounds that are not constants skip this test.
      backwards = int32_t(*low) >= int32_t(*high);
    } else if (low && high && entry.value.type->kind == kTypeFloat) {
      float l, h;
      memcpy(&l, low, sizeof l);
      memcpy(&h, high, sizeof h);
      backwards = h <= l;
    }
    if (backwards)
      ParseError(kErrorBadCase, "Caserange statement uses backwards range\n");
  }
  LexExpect(":");
  AddCase(entry);
}

// "default :".
void ParseDefault() {
  LexExpect(":");
  // Only the innermost switch's entries are searched, so a nested switch may have its own default.
  // With no switch open the base is -1 and the search is skipped.
  if (g_statements.switchBase >= 0) {
    CaseList &list = g_statements.cases;
    for (int32_t i = g_statements.switchBase; i < list.count; ++i)
      if (list.entries[i].isDefault)
        ParseError(kErrorDuplicateDefault, "Duplicated default case");
  }
  CaseEntry entry{};
  entry.position = g_program.numStatements;
  entry.isDefault = true;
  AddCase(entry);
}

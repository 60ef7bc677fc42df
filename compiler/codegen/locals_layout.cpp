// Locals that may be read before they are written, and the locals decision
// of a function: whether its locals keep storage of their own or may share
// the locals area with the locals of other functions.
#include <cstring>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/emit.h"
#include "compiler/codegen/flow_checks.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"

namespace {

// Nesting of branches followed before a path is taken as a read.
enum : int { kMaxScanDepth = 2000 };

// The local and word range one scan looks for.
struct ScanTarget {
  const QccDef *local;
  uint32_t low, high;
  int32_t end;  // end of the function's statements
};

// The root of a definition's storage.
const QccDef *RootOf(const QccDef *d) { return DefRoot(d) ? DefRoot(d) : d; }

// True when the operand, read or written as `type`, covers a word of the
// target range.
bool Names(const QccStatement &st, int slot, const QccType *type, const ScanTarget &t) {
  const QccDef *def = OperandDef(StatementOperand(st, slot));
  if (!def || !type || RootOf(def) != t.local) return false;
  int64_t word = int64_t(def->offset) - int64_t(t.local->offset) + OperandOffset(st, slot);
  int64_t size = type->size ? type->size : 1;
  return word < int64_t(t.high) && word + size > int64_t(t.low);
}

// True when the row stores into its operand b (a plain store; the stores
// through a pointer and the operate-and-store rows read b).
bool StoresIntoB(int op) {
  if (!OpcodeWritesB(op) || g_opcodes[op].associativity == 2) return false;
  return !strstr(g_opcodes[op].name, "STOREP") && op != OP_LOADP_C;
}

int32_t ScanRange(int32_t from, int32_t to, const ScanTarget &t, int depth);

// A conditional jump at `i` to `target`: its branches, then what follows.
// Sets *resume to the statement scanning continues at (or `to` when the
// path left the range); returns a read, kFlowWritten, or kFlowNothingFound
// to go on.
int32_t ScanBranches(int32_t i, int32_t target, int32_t to, const ScanTarget &t, int depth,
                     int32_t *resume) {
  int32_t elseGoto = target - 1;
  if (g_program.statements[i].op != OP_GOTO && elseGoto > i &&
      g_program.statements[elseGoto].op == OP_GOTO &&
      JumpTarget(elseGoto, 0) > elseGoto) {
    int32_t after = JumpTarget(elseGoto, 0);
    int32_t first = ScanRange(i + 1, elseGoto, t, depth + 1);
    if (first > 0) return first;
    int32_t second = ScanRange(target, after < to ? after : to, t, depth + 1);
    if (second > 0) return second;
    if (first == kFlowWritten && second == kFlowWritten) return kFlowWritten;
    *resume = after;
    return kFlowNothingFound;
  }
  int32_t inner = ScanRange(i + 1, target < to ? target : to, t, depth + 1);
  if (inner > 0) return inner;
  *resume = target;
  return kFlowNothingFound;
}

// Follows the statements of [from, to): a read, a code, or nothing found.
int32_t ScanRange(int32_t from, int32_t to, const ScanTarget &t, int depth) {
  if (depth > kMaxScanDepth) return from < to ? from : kFlowNothingFound;
  for (int32_t i = from; i < to; ++i) {
    QccStatement *st = &g_program.statements[i];
    int op = st->op;
    if (op == OP_RETURN || op == OP_DONE)
      return op == OP_RETURN && Names(*st, 0, OpcodeTypeA(op), t) ? i : kFlowNotRead;
    if (op == OP_GLOBALADDRESS && OperandDef(st->a) && RootOf(OperandDef(st->a)) == t.local)
      return kFlowWritten;
    if (Names(*st, 0, OpcodeTypeA(op), t)) return i;
    if (int slot = JumpDistanceSlot(op); slot >= 0) {
      int32_t target = JumpTarget(i, slot);
      if (target <= i) return kFlowNotRead;
      if (Names(*st, 1, OpcodeTypeB(op), t) || Names(*st, 2, OpcodeTypeC(op), t)) return i;
      int32_t resume = to;
      int32_t result = ScanBranches(i, target, to, t, depth, &resume);
      if (result != kFlowNothingFound) return result;
      if (resume >= to) return kFlowNothingFound;
      i = resume - 1;
      continue;
    }
    if (Names(*st, 1, OpcodeTypeB(op), t)) return StoresIntoB(op) ? kFlowWritten : i;
    if (Names(*st, 2, OpcodeTypeC(op), t)) return OpcodeWritesC(op) ? kFlowWritten : i;
  }
  return kFlowNothingFound;
}

// The number of words the function's parameters hold.
uint32_t ParameterRoots(const QccFunction *f) {
  return f && f->type && f->type->kind == kTypeFunction ? f->type->paramCount : 0;
}

// True when any word of the definition's storage is not zero.
bool HasInitialValue(const QccDef *d) {
  if (!DefValue(d)) return false;
  for (uint32_t w = 0; w < d->storageSize; ++w)
    if (DefValue(d)[w]) return true;
  return false;
}

// The defining file of a definition.
const char *DefinitionFileName(const QccDef *d) {
  if (!g_program.strings || d->file < 0 || d->file >= g_program.stringsSize) return "";
  return g_program.strings + d->file;
}

// Reports the locals that cannot share storage; true when there is one.
bool ReportUnshareableLocals(QccDef *chain) {
  bool found = false;
  for (QccDef *d = chain; d; d = NextLocal(d)) {
    if (RootOf(d) != d || TempSlotOf(d)) continue;
    if (d->constant) {
      ReportWarningAt(kErrorGeneral, DefinitionFileName(d), d->line,
                      "Marshaling const %s", d->name);
      found = true;
    } else if (HasInitialValue(d)) {
      ReportWarningAt(kErrorGeneral, DefinitionFileName(d), d->line,
                      "Marshaling non-const initialised %s", d->name);
      found = true;
    }
  }
  return found;
}

}  // namespace

// A statement that may read the word range of `local` before it is
// written, or a code.
int32_t FindReadBeforeWrite(int32_t first, int32_t end, const QccDef *local, uint32_t lowWord,
                            uint32_t highWord) {
  if (!local || first >= end) return kFlowNothingFound;
  ScanTarget t{local, lowWord, highWord, end};
  return ScanRange(first, end, t, 0);
}

// Warning 8 for every local that may be read before it is written.
bool CheckUninitialisedLocals(int32_t first, int32_t end) {
  if (g_diag.errorCount) return true;
  const QccFunction *f = g_defs.currentFunction;
  uint32_t parameters = ParameterRoots(f);
  uint32_t roots = 0;
  bool found = false;
  for (QccDef *d = NextLocal(g_program.defHead); d; d = NextLocal(d)) {
    if (RootOf(d) != d) continue;
    if (roots++ < parameters || d->constant || TempSlotOf(d) || !d->type) continue;
    uint32_t words = d->type->size * uint32_t(DefArraySize(d) > 0 ? DefArraySize(d) : 1);
    int32_t read = FindReadBeforeWrite(first, end, d, 0, words ? words : 1);
    if (read <= 0) continue;
    ReportWarningAt(kWarnUninitialised,
                    f && f->fileName ? f->fileName : g_lexer.fileName,
                    StatementLine(g_program.statements[read]),
                    "Potentially uninitialised variable %s", d->name);
    found = true;
  }
  return found;
}

// The locals decision of function `f`, then the hand-over of the chain.
void LayoutLocals(QccFunction *f, int32_t first, int32_t end) {
  QccDef *head = g_program.defHead;
  QccDef *chain = head ? NextLocal(head) : nullptr;
  if (!chain) return;
  QccFunction *saved = g_defs.currentFunction;
  g_defs.currentFunction = f;
  bool apart = true;
  if (OptimisationOn(OptLocalsOverlapping)) {
    apart = CheckUninitialisedLocals(first, end);
    if (!apart) apart = ReportUnshareableLocals(chain);
  } else if (WarningState(kWarnUninitialised)) {
    CheckUninitialisedLocals(first, end);
  }
  g_defs.currentFunction = saved;
  if (!apart) ++g_session.optres.localsOverlapping;
  f->localsApart = f->localsApart || apart;
  f->parameters = chain;
  SetNextLocal(head, nullptr);
  g_program.localTail = head;
}

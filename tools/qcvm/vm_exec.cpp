// The execution loop: statement steps, calls with locals saved and restored, returns, jumps and faults.
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "tools/qcvm/ops.h"
#include "tools/qcvm/vm.h"

namespace {

// Words of saved locals allowed across the whole call chain.
constexpr size_t kMaxLocalStackWords = 1u << 22;
// Entity field storage allowed in words; the entity limit is lowered to fit.
constexpr uint64_t kMaxEntityWords = 1u << 24;

// Finds a global by name, or -1 when absent or outside the globals.
int32_t FindGlobal(const QcvmVm& vm, const char* name, uint32_t words) {
  const QcvmDef* d = FindProgsDef(*vm.progs, vm.progs->globalDefs, name);
  if (!d || uint64_t(d->offset) + words > vm.numGlobals) return -1;
  return int32_t(d->offset);
}

// Finds a field by name, or -1 when absent or outside the entity fields.
int32_t FindField(const QcvmVm& vm, const char* name, uint32_t words) {
  const QcvmDef* d = FindProgsDef(*vm.progs, vm.progs->fieldDefs, name);
  if (!d || uint64_t(d->offset) + words > vm.fieldWords) return -1;
  return int32_t(d->offset);
}

// Runs statements until the entry function returns or the hook pauses; a resumed run first executes the
// statement it paused before without asking the hook again.
QcvmResult RunLoop(QcvmVm& vm, bool resuming) {
  try {
    if (resuming && vm.running) StepStatement(vm);
    while (vm.running) {
      if (vm.hook && !vm.hook(vm, vm.statement, vm.hookData)) return QcvmPaused;
      StepStatement(vm);
    }
  } catch (const QcvmFaultSignal& signal) {
    vm.running = false;
    vm.message = signal.message;
    return signal.programError ? QcvmStopped : QcvmFault;
  }
  return QcvmFinished;
}

// The "in FUNCTION at statement N (line L)" tail of messages.
std::string WhereText(const QcvmVm& vm) {
  char buf[192];
  const int32_t line = VmStatementLine(vm, vm.current);
  if (line > 0)
    std::snprintf(buf, sizeof buf, " in %s at statement %d (line %d)", ProgsFunctionName(*vm.progs, vm.function),
                  vm.current, line);
  else
    std::snprintf(buf, sizeof buf, " in %s at statement %d", ProgsFunctionName(*vm.progs, vm.function), vm.current);
  return buf;
}

}  // namespace

// Prepares a VM for a loaded program (which must outlive it).
void InitVm(QcvmVm& vm, const QcvmProgs& progs, const QcvmOptions& options) {
  vm = QcvmVm{};
  vm.progs = &progs;
  vm.options = options;
  vm.numGlobals = uint32_t(progs.globals.size());
  vm.fieldWords = progs.entityFields;
  vm.pushBase = vm.numGlobals;
  vm.pushTop = vm.pushBase;
  vm.entityBase = vm.pushBase + options.pushWords;
  uint64_t maxEntities = options.maxEntities < 1 ? 1 : uint64_t(options.maxEntities);
  if (vm.fieldWords && maxEntities * vm.fieldWords > kMaxEntityWords) maxEntities = kMaxEntityWords / vm.fieldWords;
  if (maxEntities < 1) maxEntities = 1;
  vm.maxEntities = int32_t(maxEntities);
  vm.mem.assign(size_t(vm.entityBase) + vm.fieldWords, 0);  // world's storage comes with the globals
  std::memcpy(vm.mem.data(), progs.globals.data(), progs.globals.size() * 4);
  vm.numEntities = 1;
  vm.entityFree.assign(1, 0);
  vm.random = options.seed ? options.seed : 1;
  InitVmStrings(vm);
  vm.gSelf = FindGlobal(vm, "self", 1);
  vm.gOther = FindGlobal(vm, "other", 1);
  vm.gTime = FindGlobal(vm, "time", 1);
  vm.gForward = FindGlobal(vm, "v_forward", 3);
  vm.gRight = FindGlobal(vm, "v_right", 3);
  vm.gUp = FindGlobal(vm, "v_up", 3);
  vm.gCycleWrapped = FindGlobal(vm, "cycle_wrapped", 1);
  vm.fFrame = FindField(vm, "frame", 1);
  vm.fNextThink = FindField(vm, "nextthink", 1);
  vm.fThink = FindField(vm, "think", 1);
  vm.fWeaponFrame = FindField(vm, "weaponframe", 1);
  vm.fOrigin = FindField(vm, "origin", 3);
  vm.fMins = FindField(vm, "mins", 3);
  vm.fMaxs = FindField(vm, "maxs", 3);
  vm.fSize = FindField(vm, "size", 3);
  vm.fModel = FindField(vm, "model", 1);
}

// Starts running a function by index and runs until it returns, stops, faults or pauses.
QcvmResult RunVmFunction(QcvmVm& vm, int32_t function) {
  vm.frames.clear();
  vm.localStack.clear();
  vm.executed = 0;
  vm.message.clear();
  vm.function = 0;
  vm.current = 0;
  vm.running = true;
  try {
    VmCall(vm, uint32_t(function), 0);
    if (vm.frames.empty()) vm.running = false;  // a builtin entry has already finished
  } catch (const QcvmFaultSignal& signal) {
    vm.running = false;
    vm.message = signal.message;
    return signal.programError ? QcvmStopped : QcvmFault;
  }
  return RunLoop(vm, false);
}

// Resumes a paused run.
QcvmResult ContinueVm(QcvmVm& vm) { return vm.running ? RunLoop(vm, true) : QcvmFinished; }

// Executes exactly one statement (the hook is not consulted); throws QcvmFaultSignal.
void StepStatement(QcvmVm& vm) {
  const int32_t st = vm.statement;
  vm.current = st;
  if (st <= 0 || size_t(st) >= vm.progs->statements.size())
    VmFault(vm, "statement %d is outside the program", st);
  if (++vm.executed > vm.options.instructionBudget)
    VmFault(vm, "runaway loop: instruction budget of %llu used up",
            static_cast<unsigned long long>(vm.options.instructionBudget));
  const QcvmStatement& s = vm.progs->statements[size_t(st)];
  vm.statement = st + 1;
  g_qcvmOps[s.op].exec(vm, s);
}

// Stops execution with a fault message (printf-style).
void VmFault(QcvmVm& vm, const char* fmt, ...) {
  char buf[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  throw QcvmFaultSignal{std::string(buf) + WhereText(vm), false};
}

// Stops execution because the program asked to (error, objerror).
void VmProgramError(QcvmVm& vm, const std::string& text) {
  throw QcvmFaultSignal{"program error: " + text + WhereText(vm), true};
}

// Appends program output.
void VmPrint(QcvmVm& vm, const char* text) {
  if (vm.capture) {
    vm.capture->append(text);
  } else {
    std::fputs(text, stdout);
  }
}

// Calls a function: enters a compiled function or runs a builtin.
void VmCall(QcvmVm& vm, uint32_t function, int argc) {
  const QcvmProgs& p = *vm.progs;
  if (function == 0 || function >= p.functions.size()) {
    if (function == 0) VmFault(vm, "call of a null function");
    VmFault(vm, "call of function %u, beyond the %u functions", function, unsigned(p.functions.size()));
  }
  const QcvmFunction& f = p.functions[function];
  if (f.firstStatement <= 0) {
    if (f.firstStatement == INT32_MIN) VmFault(vm, "unknown builtin #2147483648 (%s)", ProgsFunctionName(p, int32_t(function)));
    vm.argc = argc;
    VmCallBuiltin(vm, -f.firstStatement, int32_t(function));
    return;
  }
  if (vm.frames.size() >= size_t(vm.options.maxDepth))
    VmFault(vm, "call chain deeper than %d calling %s", vm.options.maxDepth, ProgsFunctionName(p, int32_t(function)));
  if (vm.localStack.size() + size_t(f.locals) > kMaxLocalStackWords)
    VmFault(vm, "local stack overflow calling %s", ProgsFunctionName(p, int32_t(function)));
  vm.frames.push_back(QcvmFrame{vm.function, vm.statement, uint32_t(vm.localStack.size()), vm.pushTop});
  // Save the callee's locals (they may belong to an active call), then copy the parameters in.
  vm.localStack.insert(vm.localStack.end(), vm.mem.begin() + f.parmStart, vm.mem.begin() + f.parmStart + f.locals);
  uint32_t to = uint32_t(f.parmStart);
  for (int i = 0; i < f.numParms; i++)
    for (uint32_t j = 0; j < f.parmSize[i]; j++) {
      const uint32_t from = kQcvmOfsParm0 + uint32_t(i) * 3 + j;
      vm.mem[to++] = from < vm.numGlobals ? vm.mem[from] : 0;
    }
  vm.function = int32_t(function);
  vm.statement = f.firstStatement;
}

// Leaves the running function after its RETURN or DONE.
void VmReturn(QcvmVm& vm) {
  const QcvmFrame frame = vm.frames.back();
  vm.frames.pop_back();
  const QcvmFunction& f = vm.progs->functions[size_t(vm.function)];
  if (f.locals > 0)
    std::memcpy(vm.mem.data() + f.parmStart, vm.localStack.data() + frame.localsBase, size_t(f.locals) * 4);
  vm.localStack.resize(frame.localsBase);
  vm.pushTop = frame.pushTop;
  vm.function = frame.function;
  vm.statement = frame.returnStatement;
  if (vm.frames.empty()) vm.running = false;
}

// Moves to the statement at distance from the current one, checking it.
void VmJump(QcvmVm& vm, int32_t distance) {
  const int64_t target = int64_t(vm.current) + distance;
  if (target <= 0 || target >= int64_t(vm.progs->statements.size()))
    VmFault(vm, "jump by %d leaves the program", distance);
  vm.statement = int32_t(target);
}

// Checked memory access through a byte pointer: the word index of words words at pointer.
uint32_t VmPointerWord(QcvmVm& vm, uint32_t pointer, uint32_t words) {
  if (pointer & 3) VmFault(vm, "misaligned pointer %u", pointer);
  const uint32_t w = pointer >> 2;
  if (uint64_t(w) + words > vm.mem.size()) VmFault(vm, "pointer %u is outside memory", pointer);
  return w;
}

// Checked global access by a computed index (arrays): the word index.
uint32_t VmGlobalIndex(QcvmVm& vm, int64_t index, uint32_t words) {
  if (index < 0 || index + words > int64_t(vm.numGlobals)) VmFault(vm, "array access to global %lld is outside the globals", static_cast<long long>(index));
  return uint32_t(index);
}

// Checked entity field access: the word index of field of entity.
uint32_t VmFieldWord(QcvmVm& vm, uint32_t entity, uint32_t field, uint32_t words) {
  if (entity >= uint32_t(vm.numEntities)) VmFault(vm, "entity %u does not exist", entity);
  if (uint64_t(field) + words > vm.fieldWords) VmFault(vm, "field %u is outside the %u entity fields", field, vm.fieldWords);
  return vm.entityBase + entity * vm.fieldWords + field;
}

// Float to integer without undefined behaviour: NaN gives 0, out-of-range values are clamped.
int32_t SafeFloatToInt(float f) {
  if (std::isnan(f)) return 0;
  if (f >= 2147483647.0f) return INT32_MAX;
  if (f <= -2147483648.0f) return INT32_MIN;
  return int32_t(f);
}

// The source line of a statement, or 0.
int32_t VmStatementLine(const QcvmVm& vm, int32_t statement) {
  if (statement < 0 || size_t(statement) >= vm.progs->lines.size()) return 0;
  return vm.progs->lines[size_t(statement)];
}

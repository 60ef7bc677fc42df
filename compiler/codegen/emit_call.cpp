// Call emission: argument stores (or the operands of the Hexen II calls),
// the CALL row for the argument count, method calls that put the object
// into self for the call, the argument count of named-variadic callees,
// the locking of values that must survive the call, inout copies on both
// sides of a call, and the return-value holder of the result.
#include <cstdio>

#include "compiler/codegen/calls.h"
#include "compiler/codegen/conversions.h"
#include "compiler/codegen/definition_notes.h"
#include "compiler/codegen/defs.h"
#include "compiler/codegen/emit.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/types.h"

namespace {

// The global named `name` of `type`, found or made (holding no reference).
QccDef *RunGlobalDef(QccType *type, const char *name, uint32_t flags) {
  QccDef *def = LookupDef(name, nullptr, -1, kDefSilent);
  if (!def) {
    def = FindOrCreateDef(type, HunkStrdup(name), nullptr, kDefCreate, 0,
                          flags);
    ReleaseRef(def);
  }
  return def;
}

// The return global's definition.
QccDef *ReturnGlobalDef() {
  if (g_temps.returnGlobal) return g_temps.returnGlobal;
  return g_systemDefs.returnValue;
}

// True when `value` is a pending return-value holder that still stands for
// the return global and holds exactly one reference.
bool IsFreshHolder(const QccValue &value) {
  if (!value.def || value.def->refCount != 1) return false;
  for (ReturnHolder *h = g_temps.pending; h; h = NextPendingHolder(h))
    if (&h->def == value.def) return StandsFor(h) == ReturnGlobalDef();
  return false;
}

// Gives the consuming store a reference to the slot, which may hold none
// (argument slots are not reference counted between calls).
void HoldSlot(QccDef *slot) {
  QccDef *root = DefRoot(slot) ? DefRoot(slot) : slot;
  root->refCount++;
}

// The global "self", found or made.
QccDef *SelfDef() {
  QccDef *self = FindOrCreateDef(nullptr, "self", nullptr, kDefLookup, 0, 0);
  if (!self) {
    self = FindOrCreateDef(type_entity, "self", nullptr, kDefCreate, 0, 0);
    ReleaseRef(self);
  }
  return self;
}

// True when the value is self itself.
bool IsSelf(const QccValue &value, const QccDef *self) {
  return value.def == self && value.offset == 0;
}

// The store row of an inout copy-back of a value of `type`.
int WriteBackRow(const QccType *type) {
  switch (type ? type->kind : kTypeFloat) {
    case kTypeString: return OP_STORE_S;
    case kTypeVector: return OP_STORE_V;
    case kTypeEntity: return OP_STORE_ENT;
    case kTypeField: return OP_STORE_FLD;
    case kTypeFunction: return OP_STORE_FNC;
    case kTypePointer: return OP_STORE_P;
    case kTypeInteger: return OP_STORE_I;
    default: return OP_STORE_F;
  }
}

// The method-call swap: self saved in a temporary, the object put in.
struct SelfSwap {
  QccDef *self;
  QccValue saved;  // empty when self was not replaced
};

// Puts the object into self for a method call; arguments that are self are
// redirected to the saved copy.
SelfSwap BeginSelfSwap(const QccValue &object, QccValue *arguments, int count) {
  SelfSwap swap{SelfDef(), NoValue()};
  if (IsSelf(object, swap.self)) return swap;
  QccType *selfType = g_defs.currentClass ? g_defs.currentClass : type_entity;
  swap.saved = NewTemp(selfType);
  QccValue self{swap.self, 0, swap.self->type};
  AppendDirect(OP_STORE_ENT, self, swap.saved, NoValue());
  AppendDirect(OP_STORE_ENT, object, self, NoValue());
  for (int i = 0; i < count; i++) {
    if (!IsSelf(arguments[i], swap.self)) continue;
    ReleaseRef(arguments[i]);
    TakeRef(swap.saved);
    arguments[i] = Retyped(swap.saved, arguments[i].type);
  }
  return swap;
}

// Puts the saved self back after the call.
void EndSelfSwap(const SelfSwap &swap) {
  if (!swap.saved.def) return;
  QccValue self{swap.self, 0, swap.self->type};
  AppendDirect(OP_STORE_ENT, swap.saved, self, NoValue());
  ReleaseRef(swap.saved);
}

// True when the argument at `position` is an inout parameter of the type.
bool IsOutParameter(const QccType *type, int position) {
  return type && type->kind == kTypeFunction &&
         uint32_t(position) < type->paramCount && type->params[position].out;
}

// Checks the arguments of inout parameters; a constant or a temporary is
// reported and loses its copy-back. copyBack[i] says whether argument i is
// copied back after the call.
void CheckOutArguments(const QccType *type, const QccValue *arguments,
                       int count, bool *copyBack) {
  for (int i = 0; i < count; i++) {
    copyBack[i] = false;
    if (!IsOutParameter(type, i)) continue;
    if (IsConstantValue(arguments[i]) ||
        (arguments[i].def && arguments[i].def->constant)) {
      ReportWarning(kErrorBadArgument, "Constant passed as out argument\n");
    } else if (IsTemp(arguments[i].def)) {
      ReportWarning(kErrorBadArgument, "Temp passed as out argument\n");
    } else if (arguments[i].def) {
      copyBack[i] = true;
    }
  }
}

// Stores argument `i` into its slot (the reference is consumed unless
// `keep`).
void StoreArgument(int i, const QccValue &argument, QccType *type, bool keep) {
  QccDef *slot = ArgumentSlotDef(i);
  slot->referenced = true;
  HoldSlot(slot);  // the store consumes its destination's reference
  int row = ArgumentStoreRow(type);
  if (row != OP_STORE_V) g_session.optres.nonvecParms++;
  EmitOperation(row, Retyped(argument, argument.type ? argument.type : type),
                QccValue{slot, 0, slot->type},
                kEmitNoResult | (keep ? kEmitKeepA : 0));
}

}  // namespace

// True for hexen2, dp, jex, jexdbg and jexh2.
bool TargetHasCallH() {
  return g_targetOption == TargetHexen2 || g_targetOption == TargetDp ||
         g_targetOption == TargetJex || g_targetOption == TargetJexDbg ||
         g_targetOption == TargetJexH2;
}

// STORE_V, or the store of the type's own kind with nonvec_parms.
int ArgumentStoreRow(const QccType *type) {
  if (!OptimisationOn(OptNonvecParms) || !type || type->size == 3)
    return OP_STORE_V;
  // A struct or union of two words needs the three-word store.
  if ((type->kind == kTypeStruct || type->kind == kTypeUnion) && type->size > 1)
    return OP_STORE_V;
  switch (type->kind) {
    case kTypeString: return OP_STORE_S;
    case kTypeEntity: return OP_STORE_ENT;
    case kTypeField: return OP_STORE_FLD;
    case kTypeFunction: return OP_STORE_FNC;
    default: return OP_STORE_F;
  }
}

// parm0 ... parm7, then "$parm%u".
QccDef *ArgumentSlotDef(int position) {
  if (position >= 0 && position < 8 && g_systemDefs.parms[position])
    return g_systemDefs.parms[position];
  char name[32];
  snprintf(name, sizeof name, position < 8 ? "parm%u" : "$parm%u",
           unsigned(position));
  return RunGlobalDef(type_vector, name, position < 8 ? 0u : kDefStrip);
}

// Emits a call and returns the holder of its result.
QccValue EmitCall(const QccValue &function, const QccValue &object,
                  const QccValue *argumentsIn, QccType *const *parameterTypes,
                  int count) {
  if (function.def) function.def->called = true;
  int kind = function.type ? function.type->kind : kTypeVoid;
  if (kind != kTypeFunction && kind != kTypeVariant) {
    ParseErrorDef(kErrorNotAFunction, function.def, "not a function");
  }
  if (!object.def && function.def && function.def->constant &&
      function.def->isInline) {
    QccValue inlined = TryInline(function.def, function.offset, function.type,
                                 argumentsIn, count);
    if (inlined.def || inlined.type) {
      function.def->referenced = true;
      g_session.optres.inlines++;
      ReleaseRef(function);
      for (int i = 0; i < count; i++) ReleaseRef(argumentsIn[i]);
      return inlined;
    }
  }
  // The arguments and their store types, in hunk-free scratch storage.
  enum : int { kMaxArguments = 136 };
  if (count > kMaxArguments) count = kMaxArguments;
  QccValue arguments[kMaxArguments];
  QccType *types[kMaxArguments];
  bool copyBack[kMaxArguments];
  for (int i = 0; i < count; i++) {
    arguments[i] = argumentsIn[i];
    types[i] = parameterTypes && parameterTypes[i] ? parameterTypes[i]
                                                   : argumentsIn[i].type;
  }
  QccType *functionType = kind == kTypeFunction ? function.type : nullptr;
  bool callH = TargetHasCallH() && count > 0;
  SelfSwap swap{nullptr, NoValue()};
  if (object.def) swap = BeginSelfSwap(object, arguments, count);
  CheckOutArguments(functionType, arguments, count, copyBack);

  for (int i = 0; i < count; i++) {
    if (callH && i < 2) {
      if (arguments[i].def) arguments[i].def->referenced = true;
      ArgumentSlotDef(i)->referenced = true;
      continue;
    }
    if (arguments[i].def == ArgumentSlotDef(i) && arguments[i].offset == 0) {
      // Already in its slot (written there by the caller).
      if (!copyBack[i]) ReleaseRef(arguments[i]);
      continue;
    }
    StoreArgument(i, arguments[i], types[i], copyBack[i]);
  }
  if (functionType && (functionType->flags & kTypeNamedVariadic)) {
    QccDef *counter = RunGlobalDef(type_float, "__va_count", 0);
    HoldSlot(counter);
    EmitOperation(OP_STORE_F, FloatImmediate(float(count)),
                  QccValue{counter, 0, type_float}, kEmitNoResult);
  }
  // An earlier result still in the return global is read from there by
  // the call itself; its holder is given up.
  bool fromReturn[2] = {false, false};
  if (callH) {
    for (int i = 0; i < count && i < 2; i++) {
      if (!IsFreshHolder(arguments[i])) continue;
      QccType *type = arguments[i].type;
      int32_t offset = arguments[i].offset;  // a component of the result
      ReleaseRef(arguments[i]);
      arguments[i] = QccValue{ReturnGlobalDef(), offset, type};
      fromReturn[i] = true;
    }
  }
  SaveReturnHolders(ReturnGlobalDef());
  SaveReturnHolders(nullptr);
  // Arguments carried in the call statement are read by the call itself,
  // so their storage need not survive it.
  if (callH)
    for (int i = 0; i < count && i < 2; i++)
      if (!copyBack[i] && !fromReturn[i]) ReleaseRef(arguments[i]);
  LockLiveTemps(function.def);

  int n = count > 8 ? 8 : count;
  int op = n == 0 ? OP_CALL0 : (callH ? OP_CALL1H : OP_CALL1) + n - 1;
  QccStatement *statement = nullptr;
  EmitOperation(op, function, NoValue(), kEmitNoResult, &statement);
  if (callH && statement) {
    PackOperandAt(statement, 1, arguments[0]);
    if (count > 1) PackOperandAt(statement, 2, arguments[1]);
  }
  EndSelfSwap(swap);
  if (object.def) ReleaseRef(object);

  for (int i = 0; i < count; i++) {
    if (!copyBack[i]) continue;
    // The copy writes the argument's own width: a three-word store into a
    // one-word variable would overwrite its neighbours.
    QccDef *slot = ArgumentSlotDef(i);
    HoldSlot(slot);
    QccType *type = types[i];
    if (type && (type->kind == kTypeStruct || type->kind == kTypeUnion)) {
      StoreValue(arguments[i], QccValue{slot, 0, type}, type, false, false);
      continue;
    }
    EmitOperation(WriteBackRow(type), QccValue{slot, 0, type}, arguments[i],
                  kEmitNoResult);
  }
  QccType *result = type_variant;
  if (functionType) result = functionType->target ? functionType->target
                                                  : type_void;
  return NewReturnHolder(NoValue(), result);
}

// EmitCall with one argument.
QccValue EmitCall1(const QccValue &function, const QccValue &object,
                   const QccValue &argument, QccType *parameterType) {
  QccType *types[1] = {parameterType};
  return EmitCall(function, object, &argument, types, 1);
}

// Stores every inout parameter's local into its argument slot.
void WriteBackInout() {
  QccFunction *f = g_defs.currentFunction;
  if (!f || !f->type || f->type->kind != kTypeFunction) return;
  QccType *type = f->type;
  for (uint32_t i = 0; i < type->paramCount; i++) {
    const QccParam &p = type->params[i];
    if (!p.out || !p.type || !p.name || !p.name[0]) continue;
    QccDef *local = LookupDef(p.name, f, -1, kDefSilent);
    if (!local) continue;
    QccDef *slot = ArgumentSlotDef(int(i));
    slot->referenced = true;
    int kind = p.type->kind;
    if (kind == kTypeStruct || kind == kTypeUnion) {
      uint32_t word = 0;
      for (; word + 3 <= p.type->size; word += 3)
        AppendDirect(OP_STORE_V, QccValue{local, int32_t(word), type_vector},
                     QccValue{slot, int32_t(word), type_vector}, NoValue());
      for (; word < p.type->size; word++)
        AppendDirect(OP_STORE_F, QccValue{local, int32_t(word), type_float},
                     QccValue{slot, int32_t(word), type_float}, NoValue());
      continue;
    }
    AppendDirect(WriteBackRow(p.type), QccValue{local, 0, p.type},
                 QccValue{slot, 0, p.type}, NoValue());
  }
}

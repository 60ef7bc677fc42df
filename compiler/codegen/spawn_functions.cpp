// The generated bodies of "spawnfunc_" functions: the new entity's
// classname, its method slots, and the constructors of its class and of
// every parent class.
#include <cstdio>

#include "compiler/codegen/asm_listing.h"
#include "compiler/codegen/calls.h"
#include "compiler/codegen/conversions.h"
#include "compiler/codegen/defs.h"
#include "compiler/codegen/emit.h"
#include "compiler/codegen/flow_checks.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/types.h"

namespace {

// Builds a function body statement by statement, without source text to parse.
// GenerateSpawnFunction opens the function record and makes it current, then the helpers append
// their statements in the order they will run: classname, method slots, constructor calls. Once
// the closing OP_DONE is in place, the finished statement range goes through temp resolution,
// locals layout and listing.
enum : int { kMaxClassDepth = 256 };

// self.classname = "<class name>", when the field exists.
void StoreClassname(const QccValue &self, QccType *classType) {
  QccDef *field = FindOrCreateDef(nullptr, "classname", nullptr, kDefLookup,
                                  0, kDefSilent);
  if (!field) return;
  if (!field->type || field->type->kind != kTypeField) {
    ReleaseRef(field);
    return;
  }
  // EmitOperation without keep flags uses up its operands' references, so self gets an extra one
  // here; the caller still needs it for the method slots.
  TakeRef(self);
  QccValue pointer =
      EmitOperation(OP_FLDADDRESS, self, QccValue{field, 0, field->type}, 0);
  QccValue name = StringImmediate(classType->name ? classType->name : "");
  EmitOperation(OP_STOREP_S, name, pointer, kEmitNoResult);
}

// The constructor "<class>::<class>", or null.
QccDef *FindConstructor(const QccType *classType) {
  if (!classType->name) return nullptr;
  char name[600];
  snprintf(name, sizeof name, "%s::%s", classType->name, classType->name);
  QccDef *ctor = FindOrCreateDef(nullptr, name, nullptr, kDefLookup, 0, 0);
  // Only the record's address is needed from here on, so the lookup's reference is given back at
  // once.
  if (ctor) ReleaseRef(ctor);
  return ctor;
}

// The constructor calls, derived class first (root first with the
// rootconstructor flag).
void CallConstructors(QccType *classType) {
  QccDef *ctors[kMaxClassDepth];
  int count = 0;
  // Classes without a constructor leave no gap in the array; the walk ends at the first non-entity
  // ancestor or after 256 constructors.
  for (QccType *t = classType; t && count < kMaxClassDepth; t = t->parent) {
    if (t->kind != kTypeEntity) break;
    if (QccDef *ctor = FindConstructor(t)) ctors[count++] = ctor;
  }
  bool rootFirst = FlagOn(FlagRootconstructor);
  for (int i = 0; i < count; i++) {
    // With C derived from B derived from A, ctors holds C, B, A; rootFirst turns i = 0 into index
    // 2, so A runs first.
    QccDef *ctor = ctors[rootFirst ? count - 1 - i : i];
    ctor->referenced = true;
    ctor->called = true;
    AppendDirect(OP_CALL0, QccValue{ctor, 0, ctor->type}, NoValue(),
                 NoValue());
  }
}

}  // namespace

// The body of a bodiless spawn function.
void GenerateSpawnFunction(QccDef *function, QccType *classType) {
  if (g_program.numFunctions >= g_session.limits.maxFunctions)
    FatalError(kErrorGeneral, "Too many function defs");
  QccFunction *saved = g_defs.currentFunction;
  QccFunction *f = NewFunctionForBody(function, function->type);
  function->initialised = 1;
  // A function's value is its index in the function table, here the new record's distance from the
  // table's start.
  if (DefValue(function)) DefValue(function)[0] = uint32_t(f - g_program.functions);
  g_defs.currentFunction = f;
  QccDef *selfDef = FindOrCreateDef(nullptr, "self", nullptr, kDefLookup, 0, 0);
  if (!selfDef)
    selfDef = FindOrCreateDef(type_entity, "self", nullptr, kDefCreate, 0, 0);
  QccValue self{selfDef, 0, selfDef->type};
  StoreClassname(self, classType);
  FillMethodSlots(self, classType);
  CallConstructors(classType);
  ReleaseRef(self);
  EmitStatement(OP_DONE, NoValue(), NoValue(), NoValue());
  // Read after OP_DONE is emitted, so the half-open range from first to end includes it.
  int32_t first = f->firstStatement, end = g_program.numStatements;
  ResolveLockedTemps(first, end);
  LayoutLocals(f, first, end);
  ListFunction(f, first);
  g_defs.currentFunction = saved;
}

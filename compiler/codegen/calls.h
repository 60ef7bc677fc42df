// Calls: the argument slots, the CALL instructions of each target, method
// calls that swap self, variadic counts, inout copies on both sides,
// inlining of short functions and constant builtins, and the generated
// bodies of spawn functions.
#pragma once

#include <cstdint>

#include "compiler/codegen/values.h"

struct QccDef;
struct QccType;

// Calls the function value with `count` arguments (references consumed).
// `object`, when it has a definition, is the entity whose method is called;
// `parameterTypes` (may be null, entries may be null) gives the type each
// argument is stored as. The result is a return-value holder of the
// function's return type.
QccValue EmitCall(const QccValue &function, const QccValue &object,
                  const QccValue *arguments, QccType *const *parameterTypes,
                  int count);
// EmitCall with exactly one argument.
QccValue EmitCall1(const QccValue &function, const QccValue &object,
                   const QccValue &argument, QccType *parameterType);

// Evaluates a constant call of an intrinsic builtin, or copies a short
// compiled function without branches into the caller. Returns the result,
// or an empty value (no definition and no type) when nothing was inlined.
QccValue TryInline(QccDef *function, int32_t offset, QccType *functionType,
                   const QccValue *arguments, int count);

// Copies the current function's inout parameters back into their slots.
void WriteBackInout();

// Gives the bodiless "spawnfunc_" function `function` its body for the
// entity type `classType`.
void GenerateSpawnFunction(QccDef *function, QccType *classType);
// Fills the method slots of a new object of `classType` into `self`: each
// virtual method's field gets the most derived implementation.
void FillMethodSlots(const QccValue &self, QccType *classType);

// The global carrying argument position `position`: parm0 ... parm7, then
// the "$parm%u" vector globals made on first use.
QccDef *ArgumentSlotDef(int position);

// True when the current target has the CALLnH instructions, which take the
// first two arguments in the call statement.
bool TargetHasCallH();

// The store row of a value of `type` into an argument slot: STORE_V unless
// the type is not three words wide and nonvec_parms is on.
int ArgumentStoreRow(const QccType *type);

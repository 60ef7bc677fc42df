// The call parser: the callee (a function value, a method of an entity or
// a variant), the argument list with its checks against the parameter
// types and the implicit conversions calls allow, too many and too few
// arguments, the recording of precached and used names, and the call.
#include <cstring>

#include "compiler/codegen/calls.h"
#include "compiler/codegen/conversions.h"
#include "compiler/codegen/definition_notes.h"
#include "compiler/codegen/defs.h"
#include "compiler/codegen/emit.h"
#include "compiler/codegen/precache_names.h"
#include "compiler/codegen/program.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"
#include "compiler/parser/parser_internal.h"

namespace {

enum : int {
  kMaxCallArguments = 136,
  kEngineArguments = 8,
  kTypeTextSize = 256,
};

// The arguments gathered for one call. Entries past `count` are never read,
// so a list is not zero-filled (it is about 4.5 KiB, made for every call).
struct ArgumentList {
  QccValue values[kMaxCallArguments];
  QccType *types[kMaxCallArguments];
  bool wholeVector[kMaxCallArguments];  // the argument is a vector immediate
  int count;
};

// True when `name` begins with `prefix`.
bool Begins(const char *name, const char *prefix) {
  return strncmp(name, prefix, strlen(prefix)) == 0;
}

// The name of the callee for messages.
const char *CalleeName(const QccValue &function) {
  if (!function.def) return "TEMP";
  if (IsTemp(function.def))
    return function.type && function.type->name ? function.type->name
                                                : "TEMP";
  return function.def->name ? function.def->name : "TEMP";
}

// True when a pointer or field target is void or variant.
bool IsLooseTarget(const QccType *type) {
  return !type || type->kind == kTypeVoid || type->kind == kTypeVariant;
}

// Checks argument `j` against its parameter type and applies the implicit
// conversion; returns the type the argument is passed as.
QccType *CheckArgument(QccValue *arg, QccType *param, int j) {
  QccType *argType = arg->type;
  if (!param || !argType || TypesCompatible(param, argType)) return param;
  int pk = param->kind, ak = argType->kind;
  bool zero = IsConstantZero(*arg);
  if ((pk == kTypeString || pk == kTypeEntity || pk == kTypeField ||
       pk == kTypeFunction || pk == kTypePointer) &&
      zero)
    return param;
  if (pk == kTypeFloat && ak == kTypeInteger) {
    *arg = ConvertToKind(*arg, kTypeFloat, false);
    return param;
  }
  if (pk == kTypeInteger && ak == kTypeFloat) {
    *arg = ToInteger(*arg);
    return param;
  }
  if ((pk == kTypePointer || pk == kTypeField) && pk == ak &&
      (IsLooseTarget(param->target) || IsLooseTarget(argType->target)))
    return param;
  if (pk == kTypeAccessor && param->parent &&
      TypesCompatible(param->parent, argType))
    return param;
  if (ak == kTypeAccessor && argType->parent &&
      TypesCompatible(param, argType->parent))
    return param;
  if (pk == kTypeVector && zero) {
    ReleaseRef(*arg);
    *arg = VectorImmediate(0, 0, 0);
    return param;
  }
  if (pk == kTypeVariant || ak == kTypeVariant) return param;
  if (pk == kTypeEntity && ak == kTypeEntity && ClassDerivesFrom(argType, param))
    return param;
  char argText[kTypeTextSize], paramText[kTypeTextSize];
  TypeName(argType, argText, sizeof argText);
  TypeName(param, paramText, sizeof paramText);
  bool lax = FlagOn(FlagLax) || (pk == kTypeFunction && ak == kTypeFunction);
  ReportWarning(lax ? kWarnLaxTypeMismatch : kErrorBadArgument,
                "type mismatch on parm %i: %s should be %s", j + 1, argText,
                paramText);
  return argType;
}

// Records the names the precache functions, setmodel and sound name.
void RecordNamedFiles(const char *callee, int j, const QccValue &arg) {
  const char *text = StringConstantText(arg);
  if (!text) return;
  if (j == 0 && Begins(callee, "precache_")) {
    if (Begins(callee, "precache_sound"))
      RecordPrecacheSound(text, callee[14]);
    else if (Begins(callee, "precache_model"))
      RecordPrecacheModel(text, callee[14]);
    else if (Begins(callee, "precache_texture"))
      RecordPrecacheTexture(text, callee[16]);
    else if (Begins(callee, "precache_file"))
      RecordPrecacheFile(text, callee[13]);
  } else if (j == 1 && strcmp(callee, "setmodel") == 0) {
    RecordUsedModel(text);
  } else if (j == 2 && strcmp(callee, "sound") == 0) {
    RecordUsedSound(text);
  }
}

// The callee's definition for the note after a warning about the call, or
// null when the callee is a temporary.
const QccDef *CalleeDefinition(const CallTarget &target) {
  const QccDef *def = target.function.def;
  return def && !IsTemp(def) ? def : nullptr;
}

// Parses the arguments up to and including ")".
void ParseArguments(CallTarget &target, ArgumentList &list) {
  QccType *type = target.type;
  bool isFunction = type && type->kind == kTypeFunction;
  uint32_t params = isFunction ? type->paramCount : 0;
  bool variadic = isFunction && (type->flags & kTypeVariadic);
  bool namedVariadic = isFunction && (type->flags & kTypeNamedVariadic);
  if (LexCheckPunct(")")) return;
  for (int j = 0;; j++) {
    if (j == kMaxCallArguments)
      ParseError(kErrorTooManyParameters, "More than %i parameters",
                 kMaxCallArguments);
    if (isFunction && j == kEngineArguments && variadic && !namedVariadic) {
      ReportWithDefinitionNote(kWarnTooManyVarargs, CalleeDefinition(target),
                               "More than %i parameters on varargs function",
                               kEngineArguments);
    }
    if (isFunction && !variadic && uint32_t(j) == params) {
      ReportWithDefinitionNote(kWarnTooManyParameters, CalleeDefinition(target),
                               "too many parameters on call to %s",
                               target.name);
    }
    bool vectorToken = g_lexer.tokenKind == TokenImmediate &&
                       g_lexer.immediateKind == ImmediateVector;
    int32_t statements = g_program.numStatements;
    QccValue arg = ParseExpressionValue(kExprNoComma);
    list.wholeVector[j] = vectorToken && j < kEngineArguments &&
                          statements == g_program.numStatements &&
                          arg.type && arg.type->kind == kTypeVector &&
                          IsConstantValue(arg);
    RecordNamedFiles(target.name, j, arg);
    QccType *param =
        isFunction && uint32_t(j) < params ? type->params[j].type : nullptr;
    QccType *passAs = CheckArgument(&arg, param, j);
    list.values[j] = arg;
    list.types[j] = passAs ? passAs : arg.type;
    list.count = j + 1;
    if (!LexCheckPunct(",")) break;
  }
  LexExpect(")");
}

// The defaults of the parameters left out, as far as each has one.
void PassDefaults(const QccType *type, ArgumentList &list) {
  for (uint32_t i = uint32_t(list.count);
       i < type->paramCount && list.count < kMaxCallArguments; i++) {
    const QccParam &param = type->params[i];
    if (!param.defaultDef) return;
    TakeRef(param.defaultDef);
    list.values[list.count] =
        QccValue{param.defaultDef, param.defaultOffset, param.type};
    list.types[list.count] = param.type;
    list.wholeVector[list.count] = false;
    list.count++;
  }
}

// Too few arguments: optional parameters may be left out; makestatic and
// ai_charge get their one missing argument supplied.
void CheckMissingArguments(CallTarget &target, ArgumentList &list) {
  QccType *type = target.type;
  if (!type || type->kind != kTypeFunction) return;
  if (uint32_t(list.count) >= type->paramCount) return;
  PassDefaults(type, list);
  if (uint32_t(list.count) >= type->paramCount) return;
  int missing = 0;
  for (uint32_t i = uint32_t(list.count); i < type->paramCount; i++)
    if (!type->params[i].optional) missing++;
  if (missing == 0) return;
  if (missing == 1 && type->paramCount - uint32_t(list.count) == 1) {
    QccType *param = type->params[list.count].type;
    if (strcmp(target.name, "makestatic") == 0) {
      ReportWarning(kWarnBuiltinMismatch,
                    "too few parameters on call to %s. Passing 'self'.",
                    target.name);
      QccDef *self =
          FindOrCreateDef(nullptr, "self", nullptr, kDefLookup, 0, 0);
      if (!self)
        self = FindOrCreateDef(type_entity, "self", nullptr, kDefCreate, 0, 0);
      list.values[list.count] = QccValue{self, 0, self->type};
      list.types[list.count++] = param;
      return;
    }
    if (strcmp(target.name, "ai_charge") == 0) {
      ReportWarning(kWarnBuiltinMismatch,
                    "too few parameters on call to %s. Passing 0.",
                    target.name);
      list.values[list.count] = FloatImmediate(0);
      list.types[list.count++] = param;
      return;
    }
  }
  ReportWithDefinitionNote(kWarnTooFewParameters, CalleeDefinition(target),
                           "too few parameters on call to %s", target.name);
}

// vectorcalls: a vector immediate argument is written into its parameter
// slot as three float immediates, and the slot is passed. The stores come
// after every argument is evaluated, so no call among the arguments can
// overwrite them; a callee that may be inlined reads its arguments later
// and keeps the immediates.
void StoreVectorArguments(const CallTarget &target, ArgumentList &list) {
  if (!OptimisationOn(OptVectorcalls)) return;
  if (target.function.def && target.function.def->isInline) return;
  for (int j = 0; j < list.count && j < kEngineArguments; j++) {
    if (!list.wholeVector[j]) continue;
    const uint32_t *words = ConstantWords(list.values[j], 3);
    if (!words) continue;
    QccDef *slot = ArgumentSlotDef(j);
    for (int k = 0; k < 3; k++) {
      float f;
      memcpy(&f, &words[k], sizeof f);
      QccDef *root = DefRoot(slot) ? DefRoot(slot) : slot;
      root->refCount++;  // held for the store, which consumes it
      EmitOperation(OP_STORE_F, FloatImmediate(f),
                    QccValue{slot, k, type_float}, kEmitNoResult);
    }
    ReleaseRef(list.values[j]);
    QccDef *root = DefRoot(slot) ? DefRoot(slot) : slot;
    root->refCount++;
    list.values[j] = QccValue{slot, 0, type_vector};
  }
}

// The callee of a reference: a method of an entity, or a function value.
CallTarget ReadCallee(QccRef *ref) {
  CallTarget target{NoValue(), NoValue(), nullptr, "TEMP", false};
  if (ref->kind == RefMethod) {
    target.object = ref->base;
    target.function = ref->index;
    if (ref->type) target.function.type = ref->type;
  } else if (ref->kind == RefField && ref->index.def && ref->index.def->name &&
             strstr(ref->index.def->name, "::")) {
    target.object = ref->base;
    TakeRef(target.object);
    target.function = ReadRef(ref, true);
  } else {
    target.named = ref->kind == RefValue && ref->base.def &&
                   !IsTemp(ref->base.def) && ref->base.def->name;
    target.function = ReadRef(ref, true);
  }
  int kind = target.function.type ? target.function.type->kind : kTypeVoid;
  if (kind != kTypeFunction && kind != kTypeVariant) {
    if (target.function.def && !IsTemp(target.function.def))
      ParseErrorDef(kErrorNotAFunction, target.function.def, "not a function");
    ParseError(kErrorNotAFunction, "not a function");
  }
  target.type = target.function.type;
  target.name = CalleeName(target.function);
  return target;
}

// precache_file("name") in main with the precache_file optimisation: the
// name is recorded and no call is made.
bool ParseStrippedPrecacheFile(CallTarget &target, QccRef *result) {
  if (!OptimisationOn(OptPrecacheFile) ||
      !Begins(target.name, "precache_file"))
    return false;
  QccFunction *f = g_defs.currentFunction;
  if (!f || !f->name || strcmp(f->name, "main") != 0) return false;
  if (g_lexer.tokenKind != TokenImmediate ||
      g_lexer.immediateKind != ImmediateString)
    return false;
  QccValue name = ParseImmediate();
  const char *text = StringConstantText(name);
  if (!LexCheckPunct(")")) {
    // Not a lone string: an ordinary call with this first argument.
    ArgumentList list;
    list.values[0] = name;
    list.types[0] = name.type;
    list.count = 1;
    if (text) RecordPrecacheFile(text, target.name[13]);
    LexExpect(")");
    *result = RefFromValue(EmitCall(target.function, target.object,
                                    list.values, list.types, list.count));
    return true;
  }
  if (text) {
    g_session.optres.precacheFile += int(strlen(text));
    RecordPrecacheFile(text, target.name[13]);
  }
  ReleaseRef(name);
  ReleaseRef(target.function);
  *result = RefFromValue(FloatImmediate(0));
  return true;
}

}  // namespace

// The text of a string constant, or null.
const char *StringConstantText(const QccValue &value) {
  if (!value.type || value.type->kind != kTypeString) return nullptr;
  const uint32_t *word = ConstantWords(value, 1);
  if (!word || int32_t(*word) < 0 || int32_t(*word) >= g_program.stringsSize)
    return nullptr;
  return g_program.strings + *word;
}

// Parses the arguments and emits the call.
QccRef ParseOrdinaryCall(CallTarget &target) {
  ArgumentList args;
  args.count = 0;
  ParseArguments(target, args);
  CheckMissingArguments(target, args);
  StoreVectorArguments(target, args);
  g_sideEffect = true;
  return RefFromValue(EmitCall(target.function, target.object, args.values,
                               args.types, args.count));
}

// The whole call after "(".
QccRef ParseCall(QccRef function) {
  CallTarget target = ReadCallee(&function);
  QccRef result;
  if (target.named && target.type->kind == kTypeFunction) {
    if (target.type->paramCount == 0 && ParseIntrinsic(target, &result))
      return result;
    if (ParseStrippedPrecacheFile(target, &result)) return result;
  }
  return ParseOrdinaryCall(target);
}

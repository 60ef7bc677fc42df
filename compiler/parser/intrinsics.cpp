// The intrinsic functions the compiler expands itself: sizeof, alloca, _,
// va_arg, random, randomv, spawn with named fields, used_sound,
// used_model, autocvar and entnum.
#include <cstdio>
#include <cstring>

#include "compiler/codegen/calls.h"
#include "compiler/codegen/conversions.h"
#include "compiler/codegen/defs.h"
#include "compiler/codegen/emit.h"
#include "compiler/codegen/precache_names.h"
#include "compiler/codegen/program.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"
#include "compiler/parser/parser_internal.h"

namespace {

// Turns a call to a compiler-known name into constants or emitted statements while its arguments
// are parsed. ParseIntrinsic filters the callee's name, marks the definition where needed and lets
// ExpandIntrinsic pick the parser for that name; the opening parenthesis is already consumed, and
// each parser reads through the closing one. References decide the order of work: EmitOperation
// and EmitCall consume their operands, so a value used twice needs an extra TakeRef. The callee's
// own reference is dropped once per expansion, by ExpandIntrinsic or, for random, randomv and
// spawn, by their parsers.
enum : int { kNameSize = 512 };

// Marks the callee referenced, and provisional when it has no value yet.
void MarkIntrinsicUsed(CallTarget &target) {
  QccDef *def = target.function.def;
  if (!def) return;
  def->referenced = true;
  // StoreInitializerValue treats 3 like 0, so a real initializer that comes later still fills the
  // storage instead of being compared with it.
  if (!def->initialised) def->initialised = 3;
}

// True when the current token starts a type name.
bool AtTypeName() {
  // A leading dot begins a field type, so it counts as a type although the token is punctuation.
  if (g_lexer.tokenKind == TokenPunct)
    return strcmp(g_lexer.tokenText, ".") == 0 ||
           strcmp(g_lexer.tokenText, "..") == 0;
  return g_lexer.tokenKind == TokenName && FindNamedType(g_lexer.tokenText);
}

// sizeof(type) or sizeof(expression): bytes as an integer immediate.
QccValue ParseSizeof() {
  if (AtTypeName()) {
    // Type sizes are in 4-byte words, so sizeof(vector) is 3 * 4 = 12.
    QccType *type = ParseType(false, false);
    LexExpect(")");
    return IntegerImmediate(int32_t(type ? type->size * 4 : 0));
  }
  // The expression is parsed for its type alone; the statement count is kept so that the code it
  // emits can be dropped again.
  int32_t statements = g_program.numStatements;
  QccRef ref = ParseExpression(kExprNoComma);
  LexExpect(")");
  int64_t count = 1;
  QccType *element = ref.type;
  // A reference to a whole array counts all its elements: ten floats give 4 * 10 * 1 = 40 bytes.
  // An array size of 0 or less counts as one element.
  if (ref.kind == RefArray && ref.base.def) {
    count = DefArraySize(ref.base.def) > 0 ? DefArraySize(ref.base.def) : 1;
    element = ref.base.def->type;
  }
  ReleaseRefValues(ref);
  // Winding the count back discards whatever the operand emitted, so a call inside sizeof does not
  // run.
  g_program.numStatements = statements;
  int64_t bytes = 4 * count * (element ? element->size : 0);
  return IntegerImmediate(int32_t(bytes));
}

// alloca(bytes): (bytes + 3) / 4 words reserved by PUSH.
QccValue ParseAlloca() {
  QccValue bytes = ToInteger(ParseExpressionValue(kExprNoComma));
  LexExpect(")");
  // Adding 3 before the integer division rounds up to whole words: 10 bytes become 13 / 4 = 3
  // words, and 8 bytes become 11 / 4 = 2.
  QccValue rounded = EmitOperation(OP_ADD_I, bytes, IntegerImmediate(3), 0);
  QccValue words = EmitOperation(OP_DIV_I, rounded, IntegerImmediate(4), 0);
  QccValue pointer = NewTemp(PointerTo(type_variant));
  EmitStatement(OP_PUSH, words, NoValue(), pointer);
  // The raw EmitStatement leaves the operand's reference with the caller, unlike the EmitOperation
  // calls above, so it is released by hand.
  ReleaseRef(words);
  return pointer;
}

// _("text"): the translatable string.
QccValue ParseTranslation() {
  if (g_lexer.tokenKind != TokenImmediate ||
      g_lexer.immediateKind != ImmediateString)
    ParseError(kErrorBadArgument,
               "_() intrinsic accepts only a string immediate");
  // The text must be copied before LexNext, which replaces the token it belongs to.
  char *text = HunkStrdup(g_lexer.tokenText);
  LexNext();
  LexExpect(")");
  return TranslatableString(text);
}

// va_arg(index, type): element `index` of the variable arguments.
QccValue ParseVaArg() {
  QccFunction *f = g_defs.currentFunction;
  // Outside a function there is no list to look up. The code below uses the list without another
  // test, so it relies on ParseError not returning.
  QccDef *list = f ? LookupDef("__va_list", f, -1, kDefSilent) : nullptr;
  if (!list)
    ParseError(kErrorBadArgument,
               "va_arg() intrinsic only works inside varadic functions");
  QccValue index = ToFloat(ParseExpressionValue(kExprNoComma));
  LexExpect(",");
  QccType *type = ParseType(false, false);
  LexExpect(")");
  // Each variable argument takes three words whatever its type, so argument 2 starts at word 6.
  QccValue words = EmitOperation(OP_MUL_F, index, FloatImmediate(3), 0);
  QccValue array{list, 0, list->type};
  int32_t word;
  // A constant index that fits the list becomes a direct operand with no read emitted. In a
  // 12-word list a vector at index 3 ends at 9 + 3 = 12 and fits; a float at index 4 would end at
  // 13 and takes the indexed read below. Testing for a negative word first keeps the unsigned sum
  // meaningful.
  if (ConstantIndexWords(words, array, false, &word) && word >= 0 &&
      uint32_t(word) + (type ? type->size : 1) <= list->storageSize) {
    ReleaseRef(words);
    TakeRef(array);
    return QccValue{list, word, type};
  }
  TakeRef(array);
  return EmitArrayRead(array, words, type, false);
}

// Up to `most` arguments of `kind` (float or vector); the count read.
int ParseRandomArguments(QccValue *args, int most, int kind) {
  int count = 0;
  if (LexCheckPunct(")")) return 0;
  do {
    // Testing before the next argument is parsed keeps the write below inside the caller's array,
    // which must hold `most` values.
    if (count == most)
      ParseError(kErrorTooManyParameters, "More than %i parameters", most);
    QccValue v = ParseExpressionValue(kExprNoComma);
    int k = v.type ? v.type->kind : kTypeVoid;
    // Integers are converted for float parameters, while a vector parameter needs an exact match.
    // A value without a type counts as void and is rejected.
    if (kind == kTypeFloat && (k == kTypeFloat || k == kTypeInteger))
      v = ToFloat(v);
    else if (k != kind)
      ParseError(kErrorBadArgument, "type mismatch on parm %i", count + 1);
    args[count++] = v;
  } while (LexCheckPunct(","));
  LexExpect(")");
  return count;
}

// A RAND or RANDV row with the return global as its third operand, so the
// value is right on an engine that writes the return slot and on one that
// writes the operand alike. Earlier results still in the return global are
// saved first; the result is a return holder, saved in turn before any
// later call or random row overwrites the return global.
QccValue EmitRandomRow(int op, const QccValue &a, const QccValue &b,
                       QccType *type) {
  SaveReturnHolders(nullptr);
  QccDef *slot = ReturnGlobal();
  slot->referenced = true;
  // The shorter forms pass NoValue() for operands they lack, so the definition is tested before it
  // is marked.
  if (a.def) a.def->referenced = true;
  if (b.def) b.def->referenced = true;
  ReleaseRef(a);
  ReleaseRef(b);
  EmitStatement(op, a, b, QccValue{slot, 0, type});
  return NewReturnHolder(NoValue(), type);
}

// A CALL0 of the random builtin itself; the result holder.
QccValue CallRandom(CallTarget &target) {
  // EmitCall consumes one reference; the extra one leaves the caller's intact, which lets randomv
  // call the builtin three times.
  TakeRef(target.function);
  return EmitCall(target.function, NoValue(), nullptr, nullptr, 0);
}

// random(), random(max), random(min, max).
QccValue ParseRandom(CallTarget &target) {
  QccValue args[2];
  int count = ParseRandomArguments(args, 2, kTypeFloat);
  // The validity of RAND0 decides for the whole RAND group. With these rows the builtin is not
  // called, so its reference is simply released.
  if (RowValidForTarget(OP_RAND0)) {
    ReleaseRef(target.function);
    if (count == 0)
      return EmitRandomRow(OP_RAND0, NoValue(), NoValue(), type_float);
    if (count == 1)
      return EmitRandomRow(OP_RAND1, args[0], NoValue(), type_float);
    return EmitRandomRow(OP_RAND2, args[0], args[1], type_float);
  }
  QccValue r = CallRandom(target);
  ReleaseRef(target.function);
  if (count == 0) return r;
  if (count == 1) return EmitOperation(OP_MUL_F, r, args[0], 0);
  // The minimum is used by both the subtraction and the final addition. For random(2, 5) a call
  // result of 0.5 gives 0.5 * 3 + 2 = 3.5.
  TakeRef(args[0]);
  QccValue range = EmitOperation(OP_SUB_F, args[1], args[0], 0);
  QccValue scaled = EmitOperation(OP_MUL_F, r, range, 0);
  return EmitOperation(OP_ADD_F, scaled, args[0], 0);
}

// The `random` builtin, called for each component of randomv where the
// target has no RANDV rows.
CallTarget RandomBuiltin() {
  QccDef *def = LookupDef("random", nullptr, -1, kDefSilent);
  if (!def || !def->type || def->type->kind != kTypeFunction)
    ParseError(kWarnGeneral, "the random builtin is not defined");
  CallTarget random{};
  random.function = QccValue{def, 0, def->type};
  random.type = def->type;
  random.name = def->name;
  def->referenced = true;
  // This reference belongs to the caller; ParseRandomVector releases it after its last call.
  TakeRef(random.function);
  return random;
}

// randomv(), randomv(max), randomv(min, max).
QccValue ParseRandomVector(CallTarget &target) {
  QccValue args[2];
  int count = ParseRandomArguments(args, 2, kTypeVector);
  if (RowValidForTarget(OP_RANDV0)) {
    ReleaseRef(target.function);
    if (count == 0)
      return EmitRandomRow(OP_RANDV0, NoValue(), NoValue(), type_vector);
    if (count == 1)
      return EmitRandomRow(OP_RANDV1, args[0], NoValue(), type_vector);
    return EmitRandomRow(OP_RANDV2, args[0], args[1], type_vector);
  }
  // The scale stays empty for randomv(), is the maximum for one argument, and is maximum minus
  // minimum for two: '1 1 1' and '3 5 7' give '2 4 6'.
  QccValue scale = NoValue();
  if (count == 1) scale = args[0];
  if (count == 2) {
    TakeRef(args[0]);
    scale = EmitOperation(OP_SUB_V, args[1], args[0], 0);
  }
  CallTarget random = RandomBuiltin();
  QccValue result = NewTemp(type_vector);
  for (int i = 0; i < 3; i++) {
    QccValue part = CallRandom(random);
    if (scale.def) {
      // Each multiplication consumes a reference to the scale, so one is taken per component and
      // the original is released after the loop.
      TakeRef(scale);
      part = EmitOperation(OP_MUL_F, part,
                           QccValue{scale.def, scale.offset + i, type_float},
                           0);
    }
    // Keeping operand B holds on to the result temporary, which the next components and the return
    // still need.
    EmitOperation(OP_STORE_F, part,
                  QccValue{result.def, result.offset + i, type_float},
                  kEmitNoResult | kEmitKeepB);
  }
  ReleaseRef(random.function);
  ReleaseRef(target.function);
  if (scale.def) ReleaseRef(scale);
  if (count == 2) return EmitOperation(OP_ADD_V, result, args[0], 0);
  return result;
}

// spawn(Class, field: value, ...): a new entity of the class with the named
// fields set, then its spawn function run on it.
QccValue ParseClassSpawn(CallTarget &target) {
  char className[kNameSize];
  // The name is copied before LexNext moves on, as both the error message and the spawn function's
  // name need it later.
  snprintf(className, sizeof className, "%.*s", int(kNameSize - 1),
           g_lexer.tokenText);
  QccType *cls = g_lexer.tokenKind == TokenName ? FindNamedType(className)
                                                : nullptr;
  if (!cls || cls->kind != kTypeEntity)
    ParseError(kErrorBadTypeDefinition,
               "Spawn operator with undefined class: %s", className);
  LexNext();
  QccValue entity = EmitCall(target.function, NoValue(), nullptr, nullptr, 0);
  while (LexCheckPunct(",")) {
    // Passing the class lets the member name be resolved as one of its fields.
    QccRef member = ParseTerm(cls, false);
    QccValue field = ReadRef(&member, true);
    if (!field.type || field.type->kind != kTypeField)
      ParseError(kWarnGeneral, "Named field is not a field.");
    if (LexCheckPunct("="))
      ReportWarning(kWarnGeneral, "That = should be a :");
    else
      LexExpect(":");
    QccValue value = ParseExpressionValue(kExprNoComma);
    // FLDADDRESS consumes the entity, which is still needed for later fields, the spawn function
    // and the result.
    TakeRef(entity);
    QccValue pointer = EmitOperation(OP_FLDADDRESS, entity, field, 0);
    // A three-word field needs the vector store; other fields are stored as one word.
    bool wide = field.type->target && field.type->target->size == 3;
    EmitOperation(wide ? OP_STOREP_V : OP_STOREP_F, value, pointer,
                  kEmitNoResult);
  }
  LexExpect(")");
  char spawnName[kNameSize + 16];
  snprintf(spawnName, sizeof spawnName, "spawnfunc_%s", className);
  // The definition is created if absent, so the spawn function's body may follow later in the
  // source. Its name is copied because the buffer is local.
  QccDef *spawnfunc = FindOrCreateDef(type_function, HunkStrdup(spawnName),
                                      nullptr, kDefCreate, 0, kDefConstant);
  spawnfunc->referenced = true;
  TakeRef(entity);
  QccValue done = EmitCall(QccValue{spawnfunc, 0, spawnfunc->type}, entity,
                           nullptr, nullptr, 0);
  ReleaseRef(done);
  return Retyped(entity, cls);
}

// used_sound("name") / used_model("name").
QccValue ParseUsedName(bool model) {
  QccValue name = ParseExpressionValue(kExprNoComma);
  LexExpect(")");
  const char *text = StringConstantText(name);
  if (!text) {
    ReportWarning(kErrorNotConstant,
                  model ? "Argument to used_model intrinsic was not a "
                          "string immediate."
                        : "Argument to used_sound intrinsic was not a "
                          "string immediate.");
    // A name that is not constant draws a warning and goes unrecorded, but the call still yields
    // its argument.
    return name;
  }
  if (model)
    RecordUsedModel(text);
  else
    RecordUsedSound(text);
  return name;
}

// autocvar(name, default [, "description"]).
QccValue ParseAutocvar() {
  char cvar[kNameSize];
  snprintf(cvar, sizeof cvar, "autocvar_%s", LexParseName());
  LexExpect(",");
  QccValue value = ParseExpressionValue(kExprNoComma);
  const char *description = nullptr;
  if (LexCheckPunct(",")) {
    QccValue text = ParseExpressionValue(kExprNoComma);
    description = StringConstantText(text);
    ReleaseRef(text);
  }
  LexExpect(")");
  QccType *type = value.type ? value.type : type_float;
  QccDef *def = FindOrCreateDef(type, HunkStrdup(cvar), nullptr, kDefCreate,
                                0, kDefUsed);
  if (description && !DefComment(def)) SetDefComment(def, HunkStrdup(description));
  // The first constant default is copied into the global. A later use must repeat the same words:
  // a default of 1 given twice passes, while 1 and then 2 is an error.
  const uint32_t *words = ConstantWords(value, int(type->size));
  if (!words) {
    ReportWarning(kErrorNotConstant, "autocvar default value is not constant");
  } else if (!def->initialised && DefValue(def)) {
    memcpy(DefValue(def), words, sizeof(uint32_t) * type->size);
    def->initialised = 1;
  } else if (DefValue(def) &&
             memcmp(DefValue(def), words, sizeof(uint32_t) * type->size) != 0) {
    // Skipping 9 characters drops the "autocvar_" prefix, so the message shows the name as
    // written.
    ParseError(kErrorIncompatibleRedeclaration,
               "autocvar %s was already initialised with another value",
               cvar + 9);
  }
  ReleaseRef(value);
  return QccValue{def, 0, def->type};
}

// entnum(e): the entity's number, from its raw offset and the offset of
// the entity after world.
QccValue ParseEntnum() {
  QccValue entity = ParseExpressionValue(kExprNoComma);
  LexExpect(")");
  QccDef *nextent = FindOrCreateDef(nullptr, "nextent", nullptr, kDefLookup,
                                    0, 0);
  if (!nextent) ParseError(kWarnGeneral, "the nextent builtin is not defined");
  // Both operands are integer bits read as floats. Below 2^24 such a word n reads as n * 2^-149,
  // so dividing by the word 1 turns it into the float n; this needs an engine that keeps denormal
  // floats.
  QccValue offset = EmitOperation(OP_DIV_F, Retyped(entity, type_float),
                                  Retyped(IntegerImmediate(1), type_float), 0);
  QccValue world = Retyped(IntegerImmediate(0), type_entity);
  QccValue first = EmitCall1(QccValue{nextent, 0, nextent->type}, NoValue(),
                             world, type_entity);
  // The entity after world lies one entity size from offset 0, so its offset is the stride. With a
  // stride of 560, offset 2240 gives entity 4.
  QccValue stride = EmitOperation(OP_DIV_F, Retyped(first, type_float),
                                  Retyped(IntegerImmediate(1), type_float), 0);
  return EmitOperation(OP_DIV_F, offset, stride, 0);
}

// The intrinsics that mark the callee used.
bool IsMarkingIntrinsic(const char *name) {
  static const char *const kNames[] = {"sizeof", "alloca", "_",     "va_arg",
                                       "...",    "random", "randomv",
                                       "entnum"};
  for (const char *n : kNames)
    if (strcmp(n, name) == 0) return true;
  return false;
}

// Expands the intrinsic `name`; false when the name is none.
bool ExpandIntrinsic(CallTarget &target, const char *name, QccValue *out) {
  if (strcmp(name, "sizeof") == 0) {
    *out = ParseSizeof();
  } else if (strcmp(name, "alloca") == 0) {
    *out = ParseAlloca();
  } else if (strcmp(name, "_") == 0) {
    *out = ParseTranslation();
  } else if (strcmp(name, "va_arg") == 0 || strcmp(name, "...") == 0) {
    *out = ParseVaArg();
  } else if (strcmp(name, "random") == 0) {
    *out = ParseRandom(target);
    // Returns early because ParseRandom has already released the callee; reaching the shared
    // release below would drop it twice.
    return true;
  } else if (strcmp(name, "randomv") == 0) {
    *out = ParseRandomVector(target);
    return true;
  } else if (strcmp(name, "spawn") == 0) {
    // A bare spawn() is left to the ordinary call path, and no token or reference has been
    // consumed by then.
    if (TokenIs(")"))
      return false;
    *out = ParseClassSpawn(target);
    return true;
  } else if (strcmp(name, "used_sound") == 0) {
    *out = ParseUsedName(false);
  } else if (strcmp(name, "used_model") == 0) {
    *out = ParseUsedName(true);
  } else if (strcmp(name, "autocvar") == 0) {
    *out = ParseAutocvar();
  } else if (strcmp(name, "entnum") == 0) {
    *out = ParseEntnum();
  } else {
    return false;
  }
  ReleaseRef(target.function);
  return true;
}

// False when `name` is none of the names IsMarkingIntrinsic and
// ExpandIntrinsic test, so most calls skip their comparisons.
bool MayBeIntrinsic(const char *name) {
  // A new intrinsic must be added here as well as in ExpandIntrinsic, or its name is turned away
  // before expansion is tried.
  static const char *const kNames[] = {
      "sizeof", "alloca", "_",          "va_arg",     "...",      "random",
      "randomv", "spawn", "used_sound", "used_model", "autocvar", "entnum"};
  for (const char *n : kNames)
    if (n[0] == name[0] && strcmp(n, name) == 0) return true;
  return false;
}

}  // namespace

// Tries the intrinsic of the callee's name.
bool ParseIntrinsic(CallTarget &target, QccRef *result) {
  const char *name = target.name;
  if (!name || !MayBeIntrinsic(name)) return false;
  if (IsMarkingIntrinsic(name)) MarkIntrinsicUsed(target);
  QccValue value;
  if (!ExpandIntrinsic(target, name, &value)) return false;
  // Set for every expansion, even one such as sizeof that yields a constant.
  g_sideEffect = true;
  *result = RefFromValue(value);
  return true;
}

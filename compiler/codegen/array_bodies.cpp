// The generated bodies of the array accessors: a bounds check, then a
// binary search on the index that ends in one return (getters) or one
// store (setters) per element; large one-word arrays are read three words
// at a time through a vector-group getter.
#include <cstring>
#include <vector>

#include "compiler/codegen/array_accessors.h"
#include "compiler/codegen/asm_listing.h"
#include "compiler/codegen/calls.h"
#include "compiler/codegen/conversions.h"
#include "compiler/codegen/definition_notes.h"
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

enum : int32_t { kVectorGroupThreshold = 15, kFastPathThreshold = 6 };

// The compile state a generated body replaces while it is made.
struct SavedState {
  QccFunction *function;
  ReportFunction diagFunction;
  int line, previousLine;
  QccDef *chain, *tail;
};

// One binary search: the tested local and what each leaf does.
struct Search {
  QccValue index;
  QccDef *array;
  int32_t stride;  // words per element
  QccType *type;   // type of one element as returned or stored
  bool setter;
  QccValue value;  // the setter's value parameter
};

// The value of element `i` of the searched array.
QccValue Element(const Search &s, int32_t i) {
  return QccValue{s.array, i * s.stride, s.type};
}

// Sets the distance of the jump at statement `jump` to land at the next
// statement to be emitted.
void LandHere(int32_t jump) {
  PatchJump(jump, g_program.numStatements);
}

// A conditional jump on `condition` (consumed); returns its index.
int32_t JumpIf(const QccValue &condition, bool whenTrue) {
  QccStatement *st = whenTrue ? EmitJumpIfTrue(condition, false) : EmitJumpIfFalse(condition, false);
  return int32_t(st - g_program.statements);
}

// index < bound (or the other comparison `op`), as a new value.
QccValue Compare(int op, const QccValue &index, float bound) {
  return EmitOperation(op, index, FloatImmediate(bound), kEmitKeepA);
}

// One leaf of the search: return or store element `i`.
void EmitLeaf(const Search &s, int32_t i) {
  if (!s.setter) {
    int32_t jump = JumpIf(Compare(OP_LT_F, s.index, float(i) + 0.5f), false);
    EmitStatement(OP_RETURN, Element(s, i), NoValue(), NoValue());
    LandHere(jump);
    return;
  }
  int32_t jump = JumpIf(Compare(OP_EQ_F, s.index, float(i)), false);
  int store = s.type->kind == kTypeVector ? OP_STORE_V : OP_STORE_F;
  EmitStatement(store, s.value, Element(s, i), NoValue());
  EmitStatement(OP_RETURN, NoValue(), NoValue(), NoValue());
  LandHere(jump);
}

// The search over elements [lo, hi): halves split by a test when the range
// is longer than four, shorter ranges tested one by one.
void EmitSearch(const Search &s, int32_t lo, int32_t hi) {
  if (hi - lo <= 0) return;
  if (hi - lo == 1) {
    EmitLeaf(s, lo);
    return;
  }
  int32_t mid = lo + (hi - lo) / 2;
  int32_t split = -1;
  if (hi - lo > 4)
    split = JumpIf(Compare(OP_LT_F, s.index, s.setter ? float(mid) : float(mid) + 0.5f), false);
  EmitSearch(s, lo, mid);
  if (split >= 0) LandHere(split);
  EmitSearch(s, mid, hi);
}

// Starts the body of `accessor` for `array`: the function record and the
// compile state of a function made at the array's definition.
QccFunction *BeginBody(QccDef *accessor, QccDef *array, SavedState *saved) {
  *saved = SavedState{g_defs.currentFunction, g_diag.currentFunction, g_lexer.line,
                      g_lexer.previousTokenLine, NextLocal(g_program.defHead), g_program.localTail};
  QccFunction *f = NewFunctionForBody(accessor, accessor->type);
  accessor->initialised = 1;
  if (DefValue(accessor)) DefValue(accessor)[0] = uint32_t(f - g_program.functions);
  f->fileOffset = array->file;
  if (g_program.strings && array->file >= 0 && array->file < g_program.stringsSize)
    f->fileName = g_program.strings + array->file;
  f->line = array->line;
  // The locals of a local array's accessor would otherwise share storage
  // with the array they read.
  if (DefScope(array)) f->localsApart = true;
  g_defs.currentFunction = f;
  SetReportFunction(accessor);
  g_lexer.line = g_lexer.previousTokenLine = array->line;
  SetNextLocal(g_program.defHead, nullptr);
  g_program.localTail = g_program.defHead;
  return f;
}

// Ends a generated body: its locals are laid out and the state restored.
void EndBody(QccFunction *f, const SavedState &saved) {
  int32_t first = f->firstStatement, end = g_program.numStatements;
  ResolveLockedTemps(first, end);
  LayoutLocals(f, first, end);
  ListFunction(f, first);
  g_defs.currentFunction = saved.function;
  g_diag.currentFunction = saved.diagFunction;
  g_lexer.line = saved.line;
  g_lexer.previousTokenLine = saved.previousLine;
  SetNextLocal(g_program.defHead, saved.chain);
  g_program.localTail = saved.tail;
}

// Fatal error 68 when no function record is left.
void CheckFunctionRoom() {
  if (g_program.numFunctions >= g_session.limits.maxFunctions)
    FatalError(kErrorGeneral, "Too many function defs");
}

// A float local of the body being generated, holding one reference.
QccValue BodyLocal(const char *name, QccType *type) {
  QccDef *d = FindOrCreateDef(type, name, g_defs.currentFunction, kDefCreate, 0, 0);
  d->referenced = true;
  d->used = true;
  return QccValue{d, 0, type};
}

// Truncates a float local in place (BITAND with itself).
void Truncate(const QccValue &v) { AppendDirect(OP_BITAND, v, v, v); }

// The bounds-check failure: the program's "error" called with a message
// (through "sprintf" with the index and bound when the program has it).
void EmitErrorTail(const QccValue *index, float bound) {
  QccDef *error = FindEmulationFunction("error");
  if (!error) return;
  QccDef *format = index ? FindEmulationFunction("sprintf") : nullptr;
  QccValue message;
  if (format) {
    TakeRef(*index);
    QccValue arguments[3] = {StringImmediate("bounds check failed (0 <= %g < %g is false)\n"),
                             *index, FloatImmediate(bound)};
    message = EmitCall(QccValue{format, 0, format->type}, NoValue(), arguments, nullptr, 3);
  } else {
    message = StringImmediate("bounds check failed\n");
  }
  ReleaseRef(EmitCall1(QccValue{error, 0, error->type}, NoValue(), message, type_string));
}

// Lands every jump of `jumps` here.
void LandAll(const std::vector<int32_t> &jumps) {
  for (int32_t j : jumps) LandHere(j);
}

// The vector-group getter: the three words of group index/3 as a vector.
void GenerateVectorGroupGetter(QccDef *accessor, QccDef *array, int32_t words) {
  CheckFunctionRoom();
  SavedState saved;
  QccFunction *f = BeginBody(accessor, array, &saved);
  QccValue index = BodyLocal("index___", type_float);
  QccValue div3 = BodyLocal("div3___", type_float);
  AppendDirect(OP_DIV_F, index, FloatImmediate(3), div3);
  Truncate(div3);
  Search s{div3, array, 3, type_vector, false, NoValue()};
  EmitSearch(s, 0, (words + 2) / 3);
  EmitStatement(OP_RETURN, VectorImmediate(0, 0, 0), NoValue(), NoValue());
  EmitStatement(OP_DONE, NoValue(), NoValue(), NoValue());
  ReleaseRef(index);
  ReleaseRef(div3);
  EndBody(f, saved);
}

// The getter's search through the vector-group getter: the group, then
// the word within it. Returns the vector-group getter.
QccDef *EmitVectorGroupRead(QccDef *array, const QccValue &index) {
  QccDef *group = FindOrDeclareAccessor(array, "ArrayGetVec*", kAccessorVectorGroup, type_vector,
                                        type_float, nullptr);
  QccValue div3 = BodyLocal("div3___", type_float);
  QccValue intdiv3 = BodyLocal("intdiv3___", type_float);
  AppendDirect(OP_DIV_F, index, FloatImmediate(3), div3);
  AppendDirect(OP_BITAND, div3, div3, intdiv3);
  TakeRef(index);
  TakeRef(group);  // one reference for the call, one for the caller
  QccValue vector = EmitCall1(QccValue{group, 0, group->type}, NoValue(), index, type_float);
  QccValue base = EmitOperation(OP_MUL_F, intdiv3, FloatImmediate(3), kEmitKeepA);
  AppendDirect(OP_SUB_F, index, base, index);
  ReleaseRef(base);
  for (int k = 0; k < 3; ++k) {
    int32_t jump = JumpIf(Compare(OP_LT_F, index, float(k) + 0.5f), false);
    EmitStatement(OP_RETURN, QccValue{vector.def, vector.offset + k, type_float}, NoValue(),
                  NoValue());
    LandHere(jump);
  }
  ReleaseRef(vector);
  ReleaseRef(div3);
  ReleaseRef(intdiv3);
  return group;
}

}  // namespace

// True for the getter and setter names the finish generates.
bool IsArrayAccessorName(const char *name) {
  return name && (!strncmp(name, "ArrayGet*", 9) || !strncmp(name, "ArraySet*", 9));
}

// The body of a getter of `array`.
void GenerateArrayGetter(QccDef *accessor, QccDef *array) {
  bool vectorArray = array->type->kind == kTypeVector;
  int32_t count = DefArraySize(array) > 0 ? DefArraySize(array) : 1;
  int32_t words = vectorArray ? count : count * int32_t(array->type->size ? array->type->size : 1);
  bool grouped = !vectorArray && words >= kVectorGroupThreshold;
  bool checks = !FlagOn(FlagNoboundchecks);
  SavedState saved;
  QccFunction *f = BeginBody(accessor, array, &saved);
  QccValue index = BodyLocal("__indexg", type_float);
  std::vector<int32_t> failures;
  if (checks) failures.push_back(JumpIf(Compare(OP_LT_F, index, 0), true));
  if (grouped && checks) failures.push_back(JumpIf(Compare(OP_GE_F, index, float(words)), true));
  Truncate(index);
  int32_t stride = vectorArray ? 3 : 1;
  QccType *type = AccessorWordType(array->type);
  QccDef *group = nullptr;
  if (grouped) {
    group = EmitVectorGroupRead(array, index);
  } else {
    EmitSearch(Search{index, array, stride, type, false, NoValue()}, 0, words);
  }
  if (!failures.empty()) {
    LandAll(failures);
    EmitErrorTail(&index, float(words));
  }
  EmitStatement(OP_RETURN, QccValue{array, (words - 1) * stride, type}, NoValue(), NoValue());
  EmitStatement(OP_DONE, NoValue(), NoValue(), NoValue());
  ReleaseRef(index);
  array->referenced = true;
  EndBody(f, saved);
  // Made after the getter's body, so that the two bodies' statements stay
  // apart.
  if (group && !group->initialised) GenerateVectorGroupGetter(group, array, words);
  if (group) ReleaseRef(group);
}

// The body of a setter of `array`.
void GenerateArraySetter(QccDef *accessor, QccDef *array) {
  CheckFunctionRoom();
  bool vectorArray = array->type->kind == kTypeVector;
  int32_t count = DefArraySize(array) > 0 ? DefArraySize(array) : 1;
  int32_t words = vectorArray ? count : count * int32_t(array->type->size ? array->type->size : 1);
  bool checks = !FlagOn(FlagNoboundchecks);
  QccType *type = AccessorWordType(array->type);
  SavedState saved;
  QccFunction *f = BeginBody(accessor, array, &saved);
  QccValue index = BodyLocal("indexs___", type_float);
  QccValue value = BodyLocal("value___", type);
  if (words > kFastPathThreshold && FlagOn(FlagFastarrays)) {
    QccDef *flag = FindOrCreateDef(type_float, "__ext__fasttrackarrays", nullptr, kDefCreate, 0, 0);
    int32_t skip = g_program.numStatements;
    EmitStatementUnchecked(OP_IFNOT, QccValue{flag, 0, type_float}, NoValue(), NoValue(), true);
    ReleaseRef(flag);
    QccValue asInteger = Retyped(index, type_integer);
    EmitStatementUnchecked(OP_C_FTOI, index, NoValue(), asInteger, true);
    if (checks)
      EmitStatementUnchecked(OP_BOUNDCHECK, asInteger, QccValue{nullptr, words, nullptr},
                             QccValue{nullptr, 0, nullptr}, true);
    if (vectorArray)
      EmitStatementUnchecked(OP_MUL_I, asInteger, IntegerImmediate(3), asInteger, true);
    QccValue pointer = Retyped(index, PointerTo(type));
    EmitStatementUnchecked(OP_GLOBALADDRESS, QccValue{array, 0, array->type}, asInteger, pointer,
                           true);
    EmitStatementUnchecked(vectorArray ? OP_STOREP_V : OP_STOREP_F, value, pointer, NoValue(), true);
    EmitStatementUnchecked(OP_RETURN, NoValue(), NoValue(), NoValue(), true);
    LandHere(skip);
  }
  Truncate(index);
  std::vector<int32_t> failures;
  if (checks) {
    failures.push_back(JumpIf(Compare(OP_LT_F, index, 0), true));
    failures.push_back(JumpIf(Compare(OP_GT_F, index, float(words - 1)), true));
  }
  EmitSearch(Search{index, array, vectorArray ? 3 : 1, type, true, value}, 0, words);
  if (!failures.empty()) {
    LandAll(failures);
    EmitErrorTail(nullptr, 0);
  }
  EmitStatement(OP_DONE, NoValue(), NoValue(), NoValue());
  ReleaseRef(index);
  ReleaseRef(value);
  array->referenced = true;
  EndBody(f, saved);
}

// Gives a bodiless getter or setter its body.
void GenerateArrayAccessor(QccDef *accessor) {
  QccDef *array = AccessorArray(accessor);
  if (!array && accessor->name && strlen(accessor->name) > 9) {
    array = LookupDef(accessor->name + 9, DefScope(accessor), -1, kDefSilent);
    if (array) ReleaseRef(array);
  }
  if (!array || !array->type || DefArraySize(array) <= 0) {
    ReportWarningAt(kErrorUndefinedFunction, nullptr, 0,
                    "function %s has no body", accessor->name);
    return;
  }
  if (!strncmp(accessor->name, "ArraySet*", 9)) GenerateArraySetter(accessor, array);
  else GenerateArrayGetter(accessor, array);
}

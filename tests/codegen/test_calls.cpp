// Call emission: argument slots and CALL rows per target, Hexen II calls
// with their operands in the statement, nonvec_parms, method calls, the
// variadic count, holders of earlier results, inout arguments, constant
// builtins and spawn function bodies.
#include <gtest/gtest.h>

#include <cctype>
#include <initializer_list>
#include <string>
#include <vector>

#include "compiler/codegen/calls.h"
#include "compiler/driver/option_tables.h"
#include "tests/codegen/codegen_fixture.h"

namespace {

// A function type returning `ret` with the parameters; `outMask` marks
// inout parameters by position.
QccType *FunctionType(QccType *ret, std::initializer_list<QccType *> params,
                      uint8_t flags = 0, uint32_t outMask = 0) {
  QccType *t = NewType("f", kTypeFunction, false);
  t->target = ret;
  t->flags = flags;
  t->paramCount = uint32_t(params.size());
  t->params = static_cast<QccParam *>(
      HunkAlloc(sizeof(QccParam) * (params.size() ? params.size() : 1)));
  uint32_t i = 0;
  for (QccType *p : params) {
    t->params[i].type = p;
    t->params[i].out = (outMask >> i) & 1;
    t->params[i].name = "";
    i++;
  }
  return InternType(t);
}

// A builtin function constant `name` of `type` (number `builtin`).
QccValue Builtin(const char *name, QccType *type, int builtin = 1,
                 bool isInline = false) {
  QccDef *def = FindOrCreateDef(type, name, nullptr, kDefCreate, 0,
                                kDefConstant | (isInline ? uint32_t(kDefInline) : 0u));
  QccFunction *f = NewFunction(def, builtin);
  def->initialised = 1;
  DefValue(def)[0] = uint32_t(f - g_program.functions);
  return QccValue{def, 0, type};
}

class CallsTest : public CodegenTest {
 protected:
  // Restarts inside function "caller" for `target`.
  void Start(TargetFormat target) {
    EndCodegenSession();
    StartCodegenSession(target);
    BeginTestFunction("caller");
    first_ = g_program.numStatements;
  }
  void SetUp() override { Start(TargetId); }
  // Reference counts must balance: nothing is freed twice or revived.
  void TearDown() override {
    EXPECT_EQ(CodegenPrinted().find("fully freed"), std::string::npos) << CodegenPrinted();
    EXPECT_EQ(CodegenPrinted().find("over-freed"), std::string::npos)
        << CodegenPrinted();
    CodegenTest::TearDown();
  }

  // The statements since the start (or the last Mark).
  std::string Emitted() const { return StatementsFrom(first_); }
  void Mark() { first_ = g_program.numStatements; }

  int32_t first_ = 0;
};

// The argument stores and the CALL row on each kind of target.
TEST_F(CallsTest, ArgumentSlotsAndCallRowsPerTarget) {
  struct Case {
    TargetFormat target;
    int count;
    bool nonvec;
    const char *expected;
  };
  const Case cases[] = {
      {TargetId, 0, false, "CALL0 f, -, -"},
      {TargetId, 2, false,
       "STORE_V a0, parm0, -; STORE_V a1, parm1, -; CALL2 f, -, -"},
      {TargetJex, 2, false, "CALL2H f, a0, a1"},
      {TargetHexen2, 3, false, "STORE_V a2, parm2, -; CALL3H f, a0, a1"},
      {TargetQtest, 1, false, "STORE_V a0, parm0, -; CALL1 f, -, -"},
      {TargetId, 2, true,
       "STORE_F a0, parm0, -; STORE_F a1, parm1, -; CALL2 f, -, -"},
      {TargetId, 9, false,
       "STORE_V a0, parm0, -; STORE_V a1, parm1, -; STORE_V a2, parm2, -; "
       "STORE_V a3, parm3, -; STORE_V a4, parm4, -; STORE_V a5, parm5, -; "
       "STORE_V a6, parm6, -; STORE_V a7, parm7, -; STORE_V a8, $parm8, -; "
       "CALL8 f, -, -"},
  };
  for (const Case &c : cases) {
    Start(c.target);
    SetOptimisation(OptNonvecParms, c.nonvec);
    QccValue f = MakeGlobal(FunctionType(type_void, {}), "f");
    std::vector<QccValue> args;
    for (int i = 0; i < c.count; i++)
      args.push_back(MakeGlobal(type_float, ("a" + std::to_string(i)).c_str()));
    Mark();
    QccValue result = EmitCall(f, NoValue(), args.data(), nullptr, c.count);
    EXPECT_EQ(Emitted(), c.expected) << "target " << c.target << ", "
                                     << c.count << " arguments";
    ReleaseRef(result);
  }
}

// nonvec_parms picks the store of each argument's own kind; vectors stay
// three words wide.
TEST_F(CallsTest, NonvecParmsStoresByKind) {
  SetOptimisation(OptNonvecParms, true);
  QccValue f = MakeGlobal(FunctionType(type_void, {}), "f");
  QccValue args[] = {MakeGlobal(type_string, "s"), MakeGlobal(type_entity, "e"),
                     MakeGlobal(type_vector, "v"),
                     MakeGlobal(type_function, "fn")};
  ReleaseRef(EmitCall(f, NoValue(), args, nullptr, 4));
  EXPECT_EQ(Emitted(),
            "STORE_S s, parm0, -; STORE_ENT e, parm1, -; STORE_V v, parm2, -; "
            "STORE_FNC fn, parm3, -; CALL4 f, -, -");
}

// A method call on another entity swaps self around the call; on self it
// does not, and an argument that is self reads the saved copy.
TEST_F(CallsTest, MethodCallsSwapSelf) {
  QccValue self = MakeGlobal(type_entity, "self");
  QccValue ent = MakeGlobal(type_entity, "ent");
  QccValue m = MakeGlobal(FunctionType(type_void, {type_entity}), "m");
  Mark();
  TakeRef(self);
  TakeRef(m);
  ReleaseRef(EmitCall1(m, ent, self, type_entity));
  EXPECT_EQ(NormaliseTemps(Emitted()),
            "STORE_ENT self, t1, -; STORE_ENT ent, self, -; "
            "STORE_V t1, parm0, -; CALL1 m, -, -; STORE_ENT t1, self, -");
  Mark();
  TakeRef(self);
  QccValue x = MakeGlobal(type_float, "x");
  ReleaseRef(EmitCall1(m, self, x, nullptr));
  EXPECT_EQ(Emitted(), "STORE_V x, parm0, -; CALL1 m, -, -");
}

// A named-variadic callee receives the argument count in __va_count.
TEST_F(CallsTest, NamedVariadicCount) {
  QccValue f = MakeGlobal(
      FunctionType(type_void, {type_float}, kTypeVariadic | kTypeNamedVariadic),
      "f");
  QccValue args[] = {MakeGlobal(type_float, "a"), MakeGlobal(type_float, "b")};
  ReleaseRef(EmitCall(f, NoValue(), args, nullptr, 2));
  EXPECT_EQ(Emitted(),
            "STORE_V a, parm0, -; STORE_V b, parm1, -; "
            "STORE_F 2f, __va_count, -; CALL2 f, -, -");
}

// f() + g(): the first result is saved before the second call; on a target
// with CALLnH an earlier result passed as argument 0 is read straight from
// the return global.
TEST_F(CallsTest, EarlierResultsAreSavedOrPassedOn) {
  QccType *ft = FunctionType(type_float, {});
  QccValue f = MakeGlobal(ft, "f"), g = MakeGlobal(ft, "g");
  QccValue r1 = EmitCall(f, NoValue(), nullptr, nullptr, 0);
  QccValue r2 = EmitCall(g, NoValue(), nullptr, nullptr, 0);
  ReleaseRef(EmitOperation(OP_ADD_F, r1, r2, 0));
  EXPECT_EQ(NormaliseTemps(Emitted()),
            "CALL0 f, -, -; STORE_F return+0, t1, -; CALL0 g, -, -; "
            "ADD_F t1, return, t2");

  Start(TargetJex);  // a new run: the first run's types are gone with its hunk
  ft = FunctionType(type_float, {});
  QccValue h = MakeGlobal(ft, "h");
  QccValue k = MakeGlobal(FunctionType(type_void, {type_float}), "k");
  QccValue r = EmitCall(h, NoValue(), nullptr, nullptr, 0);
  ReleaseRef(EmitCall1(k, NoValue(), r, type_float));
  EXPECT_EQ(Emitted(), "CALL0 h, -, -; CALL1H k, return+0, -");
}

// inout: a variable is copied back after the call in its own width; a
// constant or a temporary is an error and copies nothing back.
TEST_F(CallsTest, InoutArguments) {
  QccValue f = MakeGlobal(FunctionType(type_void, {type_float}, 0, 1), "f");
  QccValue x = MakeGlobal(type_float, "x");
  TakeRef(f);
  ReleaseRef(EmitCall1(f, NoValue(), x, type_float));
  EXPECT_EQ(Emitted(),
            "STORE_V x, parm0, -; CALL1 f, -, -; STORE_F parm0+0, x, -");
  EXPECT_EQ(g_diag.errorCount, 0);

  Mark();
  ReleaseRef(EmitCall1(f, NoValue(), FloatImmediate(3), type_float));
  EXPECT_EQ(Emitted(), "STORE_V 3f, parm0, -; CALL1 f, -, -");
  EXPECT_NE(CodegenPrinted().find("Constant passed as out argument"),
            std::string::npos);
  EXPECT_EQ(g_diag.errorCount, 1);
}

// The callee side copies inout locals back into their slots.
TEST_F(CallsTest, WriteBackInoutStoresByType) {
  QccType *t = FunctionType(type_void, {type_float, type_vector, type_string},
                            0, 0b101);
  t->params[0].name = "a";
  t->params[1].name = "b";
  t->params[2].name = "c";
  QccDef *def = MakeDef(t, "callee", nullptr, 0, nullptr, 0, true, 0);
  QccFunction *fn = NewFunctionForBody(def, t);
  g_defs.currentFunction = fn;
  ReleaseRef(MakeLocal(type_float, "a"));
  ReleaseRef(MakeLocal(type_vector, "b"));
  ReleaseRef(MakeLocal(type_string, "c"));
  Mark();
  WriteBackInout();
  EXPECT_EQ(Emitted(), "STORE_F a, parm0+0, -; STORE_S c, parm2+0, -");
}

// Builtins marked inline fold with constant arguments; anything else is
// an ordinary call.
TEST_F(CallsTest, IntrinsicBuiltinsFold) {
  struct Case {
    const char *name;
    int argc;
    float a, b;
    std::string expected;
  };
  const Case cases[] = {
      {"sqrt", 1, 16, 0, "4f"},     {"fabs", 1, -2.5f, 0, "2.5f"},
      {"rint", 1, -2.5f, 0, "-3f"}, {"rint", 1, 2.4f, 0, "2f"},
      {"floor", 1, 1.5f, 0, "1f"},  {"pow", 2, 2, 10, "1024f"},
  };
  for (const Case &c : cases) {
    Start(TargetId);
    QccType *t = c.argc == 1 ? FunctionType(type_float, {type_float})
                             : FunctionType(type_float, {type_float, type_float});
    QccValue f = Builtin(c.name, t, 1, true);
    QccValue args[] = {FloatImmediate(c.a), FloatImmediate(c.b)};
    QccValue r = EmitCall(f, NoValue(), args, nullptr, c.argc);
    EXPECT_EQ(OperandText(r), c.expected) << c.name;
    EXPECT_EQ(Emitted(), "") << c.name;
    ReleaseRef(r);
  }
  Start(TargetId);
  QccValue f = Builtin("sqrt", FunctionType(type_float, {type_float}), 1, true);
  QccValue x = MakeGlobal(type_float, "x");
  ReleaseRef(EmitCall1(f, NoValue(), x, nullptr));
  EXPECT_EQ(Emitted(), "STORE_V x, parm0, -; CALL1 sqrt, -, -");
  Start(TargetId);
  QccValue plain = Builtin("sqrt", FunctionType(type_float, {type_float}), 1);
  ReleaseRef(EmitCall1(plain, NoValue(), FloatImmediate(16), nullptr));
  EXPECT_EQ(Emitted(), "STORE_V 16f, parm0, -; CALL1 sqrt, -, -");
}

// A call of something that is not a function is parse error 90.
TEST_F(CallsTest, NotAFunction) {
  QccValue x = MakeGlobal(type_float, "x");
  EXPECT_TRUE(ThrowsParseError(
      [&] { EmitCall(x, NoValue(), nullptr, nullptr, 0); }));
  EXPECT_NE(CodegenPrinted().find("not a function"), std::string::npos);
}

// A spawn function of a plain entity type sets the classname and calls the
// constructor.
TEST_F(CallsTest, SpawnFunctionBody) {
  ReleaseRef(MakeGlobal(type_entity, "self"));
  ReleaseRef(MakeGlobal(FieldOf(type_string), "classname"));
  QccType *cls = NewType("monster", kTypeEntity, true);
  ReleaseRef(MakeGlobal(type_function, "monster::monster"));
  QccDef *spawn = MakeDef(type_function, "spawnfunc_monster", nullptr, 0,
                          nullptr, 0, true, kDefConstant);
  g_defs.currentFunction = nullptr;
  Mark();
  GenerateSpawnFunction(spawn, cls);
  EXPECT_EQ(spawn->initialised, 1);
  const QccFunction &f = g_program.functions[DefValue(spawn)[0]];
  EXPECT_EQ(f.firstStatement, first_);
  EXPECT_EQ(NormaliseTemps(Emitted()),
            "FLDADDRESS self, classname, t1; STOREP_S \"monster\", t1, -; "
            "CALL0 monster::monster, -, -; DONE -, -, -");
}

}  // namespace

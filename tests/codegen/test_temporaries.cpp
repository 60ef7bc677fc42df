// Temporaries, reference counting, locking across calls, storage of
// temporaries and return-value holders.
#include <cstring>

#include "tests/codegen/opcodes_test_setup.h"

namespace {

class TemporariesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartOpcodesTestRun();
    functionA_ = NewFunctionInTest("fa");
    functionB_ = NewFunctionInTest("fb");
    g_defs.currentFunction = functionA_;
  }
  void TearDown() override { ResetTemps(); }

  // A function record with a definition of its own.
  static QccFunction *NewFunctionInTest(const char *name) {
    QccDef *def = MakeDef(type_function, name, nullptr, 0, nullptr, 0, true, 0);
    return NewFunctionForBody(def, type_function);
  }

  QccFunction *functionA_ = nullptr;
  QccFunction *functionB_ = nullptr;
};

// Without overlaptemps every temporary of the program keeps its own storage.
TEST_F(TemporariesTest, WithoutOverlapEveryTempGetsItsOwnStorage) {
  QccValue f1 = NewTemp(type_float);
  QccValue v = NewTemp(type_vector);
  EXPECT_EQ(f1.def->refCount, 1);
  EXPECT_EQ(f1.offset, 0);
  EXPECT_EQ(f1.type, type_float);
  EXPECT_STREQ(f1.def->name, "temp");
  EXPECT_TRUE(f1.def->referenced);
  EXPECT_EQ(v.def->offset, 1u);  // slot index until storage is assigned
  ReleaseRef(f1);
  ReleaseRef(v);
  g_defs.currentFunction = functionB_;
  QccValue f2 = NewTemp(type_float);
  EXPECT_NE(f2.def, f1.def);
  EXPECT_EQ(g_temps.used, 5);

  g_program.numGlobals = 100;
  AssignTempStorage();
  EXPECT_EQ(f1.def->offset, 100u);
  EXPECT_EQ(v.def->offset, 101u);
  EXPECT_EQ(f2.def->offset, 104u);
  EXPECT_EQ(g_program.numGlobals, 105);
  EXPECT_EQ(g_session.optres.overlaptemps, 0);
}

// With overlaptemps a freed temporary of the same size is handed out again,
// in any function; live ones and ones of another size are not.
TEST_F(TemporariesTest, OverlapReusesFreedTempsOfTheSameSize) {
  SetOptimisation(OptOverlaptemps, true);
  QccValue live = NewTemp(type_float);
  QccValue vec = NewTemp(type_vector);
  QccValue f1 = NewTemp(type_float);
  ReleaseRef(vec);
  ReleaseRef(f1);

  g_defs.currentFunction = functionB_;
  g_program.numStatements = 7;
  QccValue f2 = NewTemp(type_entity);
  EXPECT_EQ(f2.def, f1.def);
  EXPECT_EQ(f2.def->type, type_entity);
  EXPECT_EQ(f2.def->refCount, 1);
  EXPECT_EQ(TempSlotOf(f2.def)->function, functionB_);
  EXPECT_EQ(TempSlotOf(f2.def)->createdAt, 7);
  QccValue v2 = NewTemp(type_vector);
  EXPECT_EQ(v2.def, vec.def);
  QccValue f3 = NewTemp(type_float);
  EXPECT_NE(f3.def, live.def);
  EXPECT_NE(f3.def, f1.def);
  EXPECT_EQ(g_session.optres.overlaptemps, 4);
  EXPECT_EQ(g_temps.used, 6);
}

// The table grows past its 64-slot chunks without moving slots.
TEST_F(TemporariesTest, TableGrowthKeepsSlotsInPlace) {
  QccValue first = NewTemp(type_float);
  TempSlot *slot = TempSlotOf(first.def);
  for (int i = 0; i < 200; i++) NewTemp(i % 2 ? type_vector : type_float);
  EXPECT_EQ(TempSlotOf(first.def), slot);
  EXPECT_EQ(TempSlotAt(0), slot);
  EXPECT_EQ(g_temps.used, 1 + 100 + 300);
  EXPECT_EQ(TempSlotOf(TempSlotAt(400)->def), TempSlotAt(400));
}

// The two internal reference-count warnings; neither stops the compile.
TEST_F(TemporariesTest, RefCountInconsistenciesWarn) {
  QccValue t = NewTemp(type_float);
  ReleaseRef(t);
  EXPECT_EQ(OpcodesTestPrinted().find("INTERNAL"), std::string::npos);
  TakeRef(t);
  EXPECT_NE(OpcodesTestPrinted().find("INTERNAL: temp was already fully freed."),
            std::string::npos)
      << OpcodesTestPrinted();
  EXPECT_EQ(t.def->refCount, 1);
  ReleaseRef(t);
  ReleaseRef(t);
  EXPECT_NE(OpcodesTestPrinted().find("INTERNAL: over-freed refcount to temp"),
            std::string::npos)
      << OpcodesTestPrinted();
  EXPECT_EQ(t.def->refCount, -1);
  TakeRef(NoValue());  // nothing happens without a definition
  ReleaseRef(NoValue());
}

// A temporary live across a call becomes a "locked_%i" local of the
// function; the one holding the called function is left alone.
TEST_F(TemporariesTest, TempLiveAcrossCallBecomesLockedLocal) {
  QccDef *x = MakeDef(type_float, "x", nullptr, 0, nullptr, 0, true, 0);
  QccValue dead = NewTemp(type_float);
  ReleaseRef(dead);
  QccValue sum = NewTemp(type_vector);  // slots 1-3
  QccValue fn = NewTemp(type_function);
  int32_t first = g_program.numStatements;
  EmitStatement(OP_ADD_V, ValueOf(x), ValueOf(x), sum);
  LockLiveTemps(fn.def);
  EXPECT_TRUE(TempSlotOf(sum.def)->locked);
  EXPECT_FALSE(TempSlotOf(fn.def)->locked);
  EXPECT_FALSE(TempSlotOf(dead.def)->locked);
  EmitStatement(OP_CALL0, fn, NoValue(), NoValue());
  EmitStatement(OP_STORE_F, QccValue{sum.def, 2, type_float}, ValueOf(x),
                NoValue());
  int32_t end = g_program.numStatements;
  EmitStatement(OP_STORE_V, sum, sum, NoValue());  // outside the range

  ResolveLockedTemps(first, end);
  QccDef *local = OperandDef(g_program.statements[first].c);
  ASSERT_NE(local, sum.def);
  EXPECT_STREQ(local->name, "locked_1");
  EXPECT_EQ(DefScope(local), functionA_);
  EXPECT_EQ(DefArraySize(local), 3);
  EXPECT_TRUE(local->referenced);
  EXPECT_EQ(OperandDef(g_program.statements[first + 1].a), fn.def);
  EXPECT_EQ(OperandDef(g_program.statements[first + 2].a), local);
  EXPECT_EQ(OperandOffset(g_program.statements[first + 2], 0), 2);
  EXPECT_EQ(OperandDef(g_program.statements[end].a), sum.def);
  EXPECT_FALSE(TempSlotOf(sum.def)->locked);
  EXPECT_EQ(g_temps.lockedWords, 3);
}

// f() + g(): f's result is saved by a STORE_F before g is called; statements
// already emitted keep reading the return global.
TEST_F(TemporariesTest, HolderIsSavedBeforeTheNextCall) {
  QccDef *returnGlobal =
      MakeDef(type_vector, "return", nullptr, 0, nullptr, 0, true, 0);
  QccDef *f = MakeDef(type_function, "f", nullptr, 0, nullptr, 0, true, 0);
  QccDef *x = MakeDef(type_float, "x", nullptr, 0, nullptr, 0, true, 0);
  EmitStatement(OP_CALL0, ValueOf(f), NoValue(), NoValue());
  QccValue fResult = NewReturnHolder(NoValue(), type_float);
  EXPECT_STREQ(fResult.def->name, "return");
  EXPECT_TRUE(fResult.def->notWritten);
  int32_t readAt = g_program.numStatements;
  EmitStatement(OP_STORE_F, fResult, ValueOf(x), NoValue());
  TakeRef(fResult);  // still needed for the addition after g()

  LockLiveTemps(nullptr);  // the call of g saves the holders first
  const QccStatement &store = g_program.statements[g_program.numStatements - 1];
  EXPECT_EQ(store.op, OP_STORE_F);
  EXPECT_EQ(OperandDef(store.a), returnGlobal);
  EXPECT_TRUE(IsTemp(OperandDef(store.b)));
  EXPECT_EQ(OperandDef(g_program.statements[readAt].a), returnGlobal);
  EXPECT_EQ(DefRoot(fResult.def), OperandDef(store.b));
  EXPECT_EQ(OperandDef(store.b)->refCount, 2);  // the holder's references moved over
  EXPECT_TRUE(IsTemp(fResult.def));
  // The holder's links are where other definitions keep their storage
  // block, scope, locals link and array size: those read as none.
  EXPECT_EQ(DefValue(fResult.def), nullptr);
  EXPECT_EQ(DefScope(fResult.def), nullptr);
  EXPECT_EQ(NextLocal(fResult.def), nullptr);
  EXPECT_EQ(DefArraySize(fResult.def), 0);
  EXPECT_THROW(SetDefScope(fResult.def, functionB_), FatalCompileError);
  EXPECT_EQ(DefRoot(fResult.def), OperandDef(store.b));

  // Saving again does nothing: the chain is empty.
  int32_t count = g_program.numStatements;
  SaveReturnHolders(nullptr);
  EXPECT_EQ(g_program.numStatements, count);

  g_program.numGlobals = 50;
  AssignTempStorage();
  EXPECT_EQ(fResult.def->offset, OperandDef(store.b)->offset);
  EXPECT_EQ(g_temps.holderCount, 0);
}

// Every holder of a long run (more than are fetched ahead of the one being
// placed) takes the offset of what it stands for, the saved ones their
// temporary's; a later assignment places only the holders made since.
TEST_F(TemporariesTest, EveryHolderOfALongRunIsPlaced) {
  enum { kHolders = 21 };
  QccValue held[kHolders];
  for (int i = 0; i < kHolders; ++i) {
    held[i] = NewReturnHolder(NoValue(), type_float);
    if (i % 3 == 0) SaveReturnHolders(nullptr);
  }
  g_program.numGlobals = 40;
  AssignTempStorage();
  // Saving saves every holder made so far: the last two stay in the
  // return global, every other one has a temporary of its own.
  for (int i = 0; i < kHolders; ++i) {
    SCOPED_TRACE(i);
    bool saved = i < kHolders - 2;
    ASSERT_EQ(IsTemp(held[i].def), saved);
    EXPECT_EQ(held[i].def->offset, saved ? DefRoot(held[i].def)->offset : 1u);
    EXPECT_GE(held[i].def->offset, saved ? 40u : 1u);
  }
  EXPECT_EQ(g_temps.holderCount, 0);

  held[0].def->offset = 999;  // placed already: left alone from now on
  QccValue late = NewReturnHolder(NoValue(), type_float);
  AssignTempStorage();
  EXPECT_EQ(late.def->offset, 1u);
  EXPECT_EQ(held[0].def->offset, 999u);
}

// A holder saved in one function keeps its temporary when another function
// reuses and locks the same slot.
TEST_F(TemporariesTest, LockInLaterFunctionLeavesEarlierHolderAlone) {
  SetOptimisation(OptOverlaptemps, true);
  QccDef *x = MakeDef(type_float, "x", nullptr, 0, nullptr, 0, true, 0);
  QccValue held = NewReturnHolder(NoValue(), type_float);
  SaveReturnHolders(nullptr);
  QccDef *savedTemp = DefRoot(held.def);
  ASSERT_TRUE(IsTemp(savedTemp));
  EmitStatement(OP_STORE_F, held, ValueOf(x), NoValue());
  ReleaseRef(held);
  ResolveLockedTemps(1, g_program.numStatements);

  g_defs.currentFunction = functionB_;
  int32_t first = g_program.numStatements;
  QccValue reused = NewTemp(type_float);
  ASSERT_EQ(reused.def, savedTemp);
  LockLiveTemps(nullptr);
  EmitStatement(OP_STORE_F, ValueOf(x), reused, NoValue());
  ResolveLockedTemps(first, g_program.numStatements);
  EXPECT_STREQ(OperandDef(g_program.statements[first].b)->name, "locked_0");
  EXPECT_EQ(DefScope(OperandDef(g_program.statements[first].b)), functionB_);

  g_program.numGlobals = 60;
  AssignTempStorage();
  EXPECT_EQ(held.def->offset, savedTemp->offset);
  EXPECT_STREQ(held.def->name, "temp");
}

// A holder nobody references any more is dropped without a store; one that
// stands for another definition is left on the chain.
TEST_F(TemporariesTest, UnreferencedHolderIsDropped) {
  QccDef *other = MakeDef(type_vector, "other", nullptr, 0, nullptr, 0, true, 0);
  QccValue unused = NewReturnHolder(NoValue(), type_vector);
  ReleaseRef(unused);
  QccValue kept = NewReturnHolder(NoValue(), type_vector);
  int32_t count = g_program.numStatements;
  SaveReturnHolders(other);
  EXPECT_EQ(g_program.numStatements, count);
  SaveReturnHolders(nullptr);
  EXPECT_EQ(g_program.numStatements, count + 1);
  EXPECT_EQ(g_program.statements[count].op, OP_STORE_V);
  EXPECT_EQ(OperandDef(g_program.statements[count].b), DefRoot(kept.def));
  // The stand-in return global sits at global offset 1.
  EXPECT_EQ(OperandDef(g_program.statements[count].a)->offset, 1u);
}

// Running out of global storage while placing temporaries is fatal error 79,
// worded by the two optimisations.
TEST_F(TemporariesTest, GlobalStorageOverflowIsFatal) {
  const char *shortForm = "numpr_globals exceeded MAX_REGS";
  const char *longForm =
      "numpr_globals exceeded MAX_REGS - you'll need to use more optimisations";
  const struct {
    bool overlap, localsOverlapping, longForm;
  } cases[] = {{true, true, false}, {true, false, true}, {false, true, true}};
  for (const auto &c : cases) {
    StartOpcodesTestRun();
    SetOptimisation(OptOverlaptemps, c.overlap);
    SetOptimisation(OptLocalsOverlapping, c.localsOverlapping);
    g_session.limits.maxRegs = 40;
    g_program.numGlobals = 36;
    NewTemp(type_vector);
    NewTemp(type_float);
    EXPECT_THROW(AssignTempStorage(), FatalCompileError);
    EXPECT_NE(OpcodesTestPrinted().find(shortForm), std::string::npos)
        << OpcodesTestPrinted();
    EXPECT_EQ(OpcodesTestPrinted().find(longForm) != std::string::npos,
              c.longForm)
        << OpcodesTestPrinted();
  }
  StartOpcodesTestRun();
  g_session.limits.maxRegs = 40;
  g_program.numGlobals = 36;
  NewTemp(type_vector);
  EXPECT_NO_THROW(AssignTempStorage());
  EXPECT_EQ(g_program.numGlobals, 39);
}

// The definition-site text of a temporary names the statement that last
// wrote it in the current function.
TEST_F(TemporariesTest, DescribeTempNamesTheLastWrite) {
  QccDef *a = MakeDef(type_float, "a", nullptr, 0, nullptr, 0, true, 0);
  QccDef *b = MakeDef(type_float, "b", nullptr, 0, nullptr, 0, true, 0);
  QccValue t = NewTemp(type_float);
  char text[256];
  EXPECT_FALSE(DescribeTemp(t.def, text, sizeof text));
  EmitStatement(OP_MUL_F, ValueOf(a), ValueOf(b), t);
  EmitStatement(OP_STORE_F, ValueOf(b), t, NoValue());
  EmitStatement(OP_ADD_F, ValueOf(b), t, ValueOf(a));
  ASSERT_TRUE(DescribeTemp(t.def, text, sizeof text));
  EXPECT_STREQ(text, "b = temp_0+0");
  g_defs.currentFunction = functionB_;
  EXPECT_FALSE(DescribeTemp(t.def, text, sizeof text));
  EXPECT_STREQ(text, "");
  EXPECT_FALSE(DescribeTemp(a, text, sizeof text));
}

}  // namespace

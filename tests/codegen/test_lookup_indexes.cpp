// The lookup indexes behind the vector immediate search and type interning:
// each must give what a walk of the whole list or table gives, also for
// entries whose state changes after they are made.
#include <cmath>
#include <cstring>
#include <limits>

#include "tests/codegen/opcodes_test_setup.h"

namespace {

class LookupIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartOpcodesTestRun();
    // A definition keeps its function as a hunk reference.
    functions_ = static_cast<QccFunction *>(HunkAlloc(2 * sizeof(QccFunction)));
  }
  void TearDown() override {
    g_defs.currentFunction = nullptr;
    ResetTemps();
  }
  // A local of `scope`, as a declaration makes it.
  static QccDef *Local(const char *name, QccFunction *scope,
                       QccType *type) {
    QccDef *d = FindOrCreateDef(type, name, scope, kDefCreateUnique, 0, 0);
    ReleaseRef(d);
    return d;
  }
  // Gives a vector definition a value and makes it an initialised constant.
  static void MakeConstant(QccDef *d, float x, float y, float z) {
    const float v[3] = {x, y, z};
    std::memcpy(DefValue(d) + d->offset, v, sizeof v);
    d->initialised = 1;
    d->constant = 1;
  }
  static QccDef *Vector(float x, float y, float z) {
    QccValue v = VectorImmediate(x, y, z);
    ReleaseRef(v);
    return v.def;
  }

  QccFunction *functions_ = nullptr;
};

// The first serving definition of the list wins, wherever it is kept: a
// global made constant after later immediates, the constant local of a
// finished function, a stored NaN, and -0 apart from 0.
TEST_F(LookupIndexTest, VectorSearchKeepsTheFirstServingDefinition) {
  QccDef *early = MakeDef(type_vector, "early", nullptr, 0, nullptr, 0, true, 0);
  QccDef *first = Vector(4, 5, 6);
  EXPECT_NE(first, early);
  EXPECT_EQ(Vector(4, 5, 6), first);
  MakeConstant(early, 4, 5, 6);
  EXPECT_EQ(Vector(4, 5, 6), early);

  QccFunction *f = &functions_[0];
  g_defs.currentFunction = f;
  QccDef *local = Local("v", f, type_vector);
  QccDef *seven = Vector(7, 7, 7);
  MakeConstant(local, 7, 7, 7);
  EXPECT_EQ(Vector(7, 7, 7), local);  // made before the immediate
  g_defs.currentFunction = &functions_[1];
  EXPECT_EQ(Vector(7, 7, 7), local);
  g_defs.currentFunction = nullptr;
  EXPECT_EQ(Vector(7, 7, 7), local);
  EXPECT_NE(seven, local);

  QccDef *zero = Vector(0, 0, 0);
  QccDef *negativeZero = Vector(-0.0f, 0, -0.0f);
  EXPECT_NE(negativeZero, zero);
  EXPECT_EQ(Vector(-0.0f, 0, -0.0f), negativeZero);
  EXPECT_EQ(Vector(0, 0, 0), zero);

  float nan = std::numeric_limits<float>::quiet_NaN();
  QccDef *withNan = Vector(nan, 9, 9);
  EXPECT_NE(Vector(1, 9, 9), withNan);
  EXPECT_EQ(Vector(nan, 9, 9), withNan);
  EXPECT_NE(Vector(nan, 5, 6), early);
}

// While the buckets grow (from 64, doubling as constants are filed), every
// filed constant stays found: each immediate is found again, no new record
// is made, and an earlier constant still wins over an immediate made after
// it.
TEST_F(LookupIndexTest, VectorSearchFindsEveryConstantAfterTheBucketsGrow) {
  QccDef *early = MakeDef(type_vector, "early", nullptr, 0, nullptr, 0, true, 0);
  MakeConstant(early, 0.5f, 0.5f, 0.5f);
  enum { kCount = 3000 };
  static QccDef *made[kCount];
  for (int i = 0; i < kCount; ++i) made[i] = Vector(float(i), float(-i), 1);
  QccDef *tail = g_program.defTail;
  for (int i = 0; i < kCount; ++i)
    ASSERT_EQ(Vector(float(i), float(-i), 1), made[i]) << i;
  EXPECT_EQ(Vector(0.5f, 0.5f, 0.5f), early);
  EXPECT_EQ(g_program.defTail, tail);
}

// Constants filed by value at function starts (a quieted global, the
// constant local of a finished function) keep their place in list order
// while the slots grow under thousands of later immediates made across
// many function starts: they still win over the later records of their
// values, and every immediate is found again.
TEST_F(LookupIndexTest, FiledConstantsKeepWinningAcrossFunctionStartsAndGrowth) {
  enum { kFunctions = 8, kCount = 3000 };
  auto *functions = static_cast<QccFunction *>(
      HunkAlloc(kFunctions * sizeof(QccFunction)));
  QccDef *global = MakeDef(type_vector, "g", nullptr, 0, nullptr, 0, true, 0);
  MakeConstant(global, 1, 2, 3);
  g_defs.currentFunction = &functions[0];
  QccDef *local = Local("l", &functions[0], type_vector);
  MakeConstant(local, 4, 5, 6);
  EXPECT_EQ(Vector(4, 5, 6), local);
  static QccDef *made[kCount];
  for (int i = 0; i < kCount; ++i) {
    g_defs.currentFunction = &functions[1 + (i / 100) % (kFunctions - 1)];
    made[i] = Vector(float(i), 0.5f, float(-i));
  }
  // A later constant of each value does not displace the filed one.
  QccDef *lateLocal = Local("l2", g_defs.currentFunction, type_vector);
  MakeConstant(lateLocal, 4, 5, 6);
  QccDef *lateGlobal = MakeDef(type_vector, "g2", nullptr, 0, nullptr, 0, true, 0);
  MakeConstant(lateGlobal, 1, 2, 3);
  for (int i = 0; i < kCount; ++i)
    ASSERT_EQ(Vector(float(i), 0.5f, float(-i)), made[i]) << i;
  EXPECT_EQ(Vector(1, 2, 3), global);
  EXPECT_EQ(Vector(4, 5, 6), local);
  g_defs.currentFunction = nullptr;
  EXPECT_EQ(Vector(1, 2, 3), global);
  EXPECT_EQ(Vector(4, 5, 6), local);
}

// Identical candidates intern to the first record; when that record
// changes, the earliest of its duplicates is the first of the old shape.
TEST_F(LookupIndexTest, InterningAfterManyDuplicates) {
  auto candidate = [](const char *paramName) {
    QccType *t = NewType("__function", kTypeFunction, false);
    t->target = type_float;
    t->paramCount = 1;
    t->params = static_cast<QccParam *>(HunkAlloc(sizeof(QccParam)));
    t->params[0].name = paramName;
    t->params[0].type = type_float;
    return t;
  };
  QccType *original = InternType(candidate("a"));
  // A duplicate made last is given back at once; one with a record after
  // it stays in the table and returns to the hash when the original changes.
  int32_t count = g_types.count;
  EXPECT_EQ(InternType(candidate("a")), original);
  EXPECT_EQ(g_types.count, count);
  QccType *duplicates[100];
  for (QccType *&d : duplicates) {
    d = candidate("a");
    NewType("after", kTypeFloat, false);
    EXPECT_EQ(InternType(d), original);
  }
  EXPECT_NE(InternType(candidate("b")), original);
  original->params[0].name = "z";
  NoteTypeChanged(original);
  EXPECT_EQ(InternType(candidate("a")), duplicates[0]);
  EXPECT_EQ(InternType(candidate("z")), original);
}

}  // namespace

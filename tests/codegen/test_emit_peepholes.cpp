// Merges with the last statement: stores absorbed into the computation of
// their source, the scaled pointer offset, and shortened conditions on the
// id and jex targets.
#include "tests/codegen/codegen_fixture.h"

namespace {

class EmitPeepholeTest : public ::testing::Test {
 protected:
  void TearDown() override { EndCodegenSession(); }
  // A session for `target` inside a function body.
  void Start(TargetFormat target) {
    StartCodegenSession(target);
    BeginTestFunction("f");
    first_ = g_program.numStatements;
  }
  std::string Emitted() const { return StatementsFrom(first_); }
  int32_t first_ = 0;
};

// x = a * b with assignments on computes straight into x; without it the
// product goes through a temporary.
TEST_F(EmitPeepholeTest, StoreMergesIntoTheComputationOfItsSource) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "assignments on" : "assignments off");
    Start(TargetId);
    SetOptimisation(OptAssignments, on);
    QccValue x = MakeGlobal(type_float, "x");
    QccValue product = EmitOperation(OP_MUL_F, MakeGlobal(type_float, "a"),
                                     MakeGlobal(type_float, "b"), 0);
    QccValue stored = EmitOperation(OP_STORE_F, product, x, 0);
    if (on) {
      EXPECT_EQ(Emitted(), "MUL_F a, b, x");
      EXPECT_EQ(stored.def, x.def);
      EXPECT_EQ(product.def->refCount, 0);
      EXPECT_EQ(g_session.optres.assignments, 1);
    } else {
      EXPECT_EQ(Emitted(), "MUL_F a, b, temp_0+0; STORE_F temp_0+0, x, -");
      EXPECT_EQ(stored.def, product.def);
    }
    ReleaseRef(stored);
    EndCodegenSession();
  }
}

// The store stays when the source is still referenced elsewhere, when the
// destination's kind differs, and when the source is not the last result.
TEST_F(EmitPeepholeTest, StoreMergeRefusals) {
  Start(TargetId);
  SetOptimisation(OptAssignments, true);
  QccValue shared = EmitOperation(OP_ADD_F, MakeGlobal(type_float, "a"),
                                  MakeGlobal(type_float, "b"), 0);
  EmitOperation(OP_STORE_F, shared, MakeGlobal(type_float, "x"),
                kEmitKeepA | kEmitNoResult);
  EmitOperation(OP_STORE_F, shared, MakeGlobal(type_entity, "e"),
                kEmitNoResult);
  QccValue older = EmitOperation(OP_SUB_F, MakeGlobal(type_float, "a"),
                                 MakeGlobal(type_float, "b"), 0);
  QccValue newer = EmitOperation(OP_MUL_F, MakeGlobal(type_float, "a"),
                                 MakeGlobal(type_float, "b"), 0);
  EmitOperation(OP_STORE_F, older, MakeGlobal(type_float, "y"), kEmitNoResult);
  ReleaseRef(newer);
  EXPECT_EQ(Emitted(),
            "ADD_F a, b, temp_0+0; STORE_F temp_0+0, x, -; "
            "STORE_F temp_0+0, e, -; SUB_F a, b, temp_1+0; "
            "MUL_F a, b, temp_2+0; STORE_F temp_1+0, y, -");
  EXPECT_EQ(g_session.optres.assignments, 0);
}

// ADD_I of a pointer and an index scaled by MUL_I 4 becomes one ADD_PIW.
TEST_F(EmitPeepholeTest, ScaledOffsetBecomesAddPiw) {
  Start(TargetJex);
  SetOptimisation(OptAssignments, true);
  QccType *pointer = PointerTo(type_float);
  QccValue scaled = EmitOperation(OP_MUL_I, MakeGlobal(type_integer, "i"),
                                  IntegerImmediate(4), 0);
  QccValue sum = EmitOperation(OP_ADD_I, scaled, MakeGlobal(pointer, "p"), 0);
  EXPECT_EQ(Emitted(), "ADD_PIW p, i, temp_1+0");
  EXPECT_EQ(sum.type, pointer);
  EXPECT_EQ(CodegenPrinted().find("INTERNAL"), std::string::npos);
}

struct ShortenCase {
  const char *label;
  TargetFormat target;
  bool shortenifs;
  int negation;
  QccType **type;
  int jump;  // the jump row on the negation, or -1 for EmitJumpIfFalse
  const char *expected;
};

// if (!x): the negation and the jump on its result become one jump of the
// opposite sense where the rules allow it.
TEST_F(EmitPeepholeTest, ShortenedConditions) {
  const ShortenCase cases[] = {
      {"float on id", TargetId, true, OP_NOT_F, &type_float, -1, "IF x, -, -"},
      {"float on jex", TargetJex, true, OP_NOT_F, &type_float, -1,
       "IF_F x, -, -"},
      {"entity", TargetId, true, OP_NOT_ENT, &type_entity, -1, "IF x, -, -"},
      {"function", TargetId, true, OP_NOT_FNC, &type_function, -1,
       "IF x, -, -"},
      {"optimisation off", TargetId, false, OP_NOT_F, &type_float, -1,
       "NOT_F x, -, temp_0+0; IFNOT temp_0+0, -, -"},
      {"vector is not merged", TargetId, true, OP_NOT_V, &type_vector, -1,
       "NOT_V x, -, temp_0+0; IFNOT temp_0+0, -, -"},
      {"string before IFNOT is not merged", TargetId, true, OP_NOT_S,
       &type_string, -1, "NOT_S x, -, temp_0+0; IFNOT temp_0+0, -, -"},
      {"string jump on a string negation", TargetJex, true, OP_NOT_S,
       &type_string, OP_IFNOTS, "IFS x, -, -"},
      {"float jump on a float negation", TargetJex, true, OP_NOT_F,
       &type_float, OP_IFNOT, "IF_F x, -, -"},
      {"float jump without IF_F", TargetHexen2, true, OP_NOT_F, &type_float,
       OP_IFNOT, "IF x, -, -"},
  };
  for (const ShortenCase &c : cases) {
    SCOPED_TRACE(c.label);
    Start(c.target);
    SetOptimisation(OptShortenifs, c.shortenifs);
    QccValue x = MakeGlobal(*c.type, "x");
    QccValue negated = EmitOperation(c.negation, x, NoValue(), 0);
    QccStatement *jump = nullptr;
    if (c.jump < 0)
      jump = EmitJumpIfFalse(negated, false);
    else
      EmitOperation(c.jump, negated, NoValue(), kEmitNoResult, &jump);
    EXPECT_EQ(Emitted(), c.expected);
    EXPECT_EQ(jump, &g_program.statements[g_program.numStatements - 1]);
    EXPECT_EQ(x.def->refCount, 0);
    EXPECT_EQ(negated.def->refCount, 0);
    EXPECT_EQ(g_session.optres.shortenifnots,
              std::string(c.expected).find(';') == std::string::npos ? 1 : 0);
    EndCodegenSession();
  }
}

// A jump that keeps its value does not swallow the negation.
TEST_F(EmitPeepholeTest, KeptConditionIsNotShortened) {
  Start(TargetId);
  SetOptimisation(OptShortenifs, true);
  QccValue negated =
      EmitOperation(OP_NOT_F, MakeGlobal(type_float, "x"), NoValue(), 0);
  EmitJumpIfFalse(negated, true);
  EXPECT_EQ(Emitted(), "NOT_F x, -, temp_0+0; IFNOT temp_0+0, -, -");
  EXPECT_EQ(negated.def->refCount, 1);
}

}  // namespace

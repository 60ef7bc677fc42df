// Replacement sequences run in the QuakeC executor: the statements the
// emitter produces for rows a target lacks compute what the row would.
#include <bit>
#include <functional>
#include <map>
#include <vector>

#include "tests/codegen/codegen_fixture.h"
#include "tests/qcvm/progs_builder.h"

namespace {

// Places every definition the emitted statements use in a program of the
// test assembler (each root once, with its stored words) and copies the
// statements from index `first` on into its function "main".
struct EmittedProgram {
  ProgsBuilder builder;
  std::map<const QccDef *, uint32_t> placed;

  // The global offset of an operand; a bare number stays as it is.
  uint32_t Offset(const QccValue &value) {
    if (!value.def) return uint32_t(value.offset);
    const QccDef *root = DefRoot(value.def) ? DefRoot(value.def) : value.def;
    auto it = placed.find(root);
    uint32_t base;
    if (it != placed.end()) {
      base = it->second;
    } else {
      uint32_t words = root->storageSize;
      if (root->type && root->type->size > words) words = root->type->size;
      if (words == 0) words = 1;
      base = builder.Words(words);
      if (DefValue(root))
        for (uint32_t i = 0; i < words; i++)
          builder.globals[base + i] = DefValue(root)[i];
      placed[root] = base;
    }
    int64_t inside = int64_t(value.def->offset) - int64_t(root->offset);
    return uint32_t(int64_t(base) + inside + value.offset);
  }

  // Builds "main" from the statements and runs it.
  void Run(int32_t first, QcvmTestRun &run) {
    builder.Function("main");
    for (int32_t i = first; i < g_program.numStatements; i++) {
      const QccStatement &s = g_program.statements[i];
      builder.Op(uint32_t(s.op), Offset(UnpackOperandAt(s, 0)), Offset(UnpackOperandAt(s, 1)),
                 Offset(UnpackOperandAt(s, 2)));
    }
    builder.Op(OP_DONE);
    RunBuilt(run, builder);
  }
};

// A global (not a constant, so nothing folds) holding the given words.
QccValue Holding(QccType *type, const char *name,
                 std::vector<uint32_t> words) {
  QccValue v = MakeGlobal(type, name);
  for (size_t i = 0; i < words.size(); i++) DefValue(v.def)[i] = words[i];
  return v;
}
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
QccValue FloatVar(const char *name, float f) {
  return Holding(type_float, name, {Bits(f)});
}
QccValue IntVar(const char *name, int32_t i) {
  return Holding(type_integer, name, {uint32_t(i)});
}

struct RunCase {
  const char *label;
  TargetFormat target;
  int op;
  std::function<QccValue()> a, b;
  std::vector<uint32_t> expected;  // the result's words
};

class EmitExecutionTest : public ::testing::Test {
 protected:
  void TearDown() override { EndCodegenSession(); }
};

// Each row, emitted for a target without it, computes the row's result.
TEST_F(EmitExecutionTest, ReplacementsComputeTheRowsResult) {
  const std::vector<RunCase> cases = {
      {"float exclusive or", TargetId, OP_BITXOR_F,
       [] { return FloatVar("a", 5); }, [] { return FloatVar("b", 3); },
       {Bits(6)}},
      {"float remainder", TargetId, OP_MOD_F,
       [] { return FloatVar("a", 7.5f); }, [] { return FloatVar("b", 2); },
       {Bits(1.5f)}},
      {"negative float remainder", TargetId, OP_MOD_F,
       [] { return FloatVar("a", -7); }, [] { return FloatVar("b", 3); },
       {Bits(-1)}},
      {"float complement", TargetId, OP_BITNOT_F,
       [] { return FloatVar("a", 5); }, [] { return NoValue(); }, {Bits(-6)}},
      {"vector over float", TargetId, OP_DIV_VF,
       [] { return Holding(type_vector, "v", {Bits(2), Bits(4), Bits(6)}); },
       [] { return FloatVar("b", 2); }, {Bits(1), Bits(2), Bits(3)}},
      {"integer to float", TargetId, OP_C_ITOF, [] { return IntVar("i", 7); },
       [] { return NoValue(); }, {Bits(7)}},
      {"float to integer", TargetId, OP_C_FTOI,
       [] { return FloatVar("a", 7); }, [] { return NoValue(); }, {7}},
      {"integer equality on id", TargetId, OP_EQ_I,
       [] { return IntVar("i", 3); }, [] { return IntVar("j", 3); },
       {Bits(1)}},
      {"integer less-than on id", TargetId, OP_LT_I,
       [] { return IntVar("i", 4); }, [] { return IntVar("j", 3); },
       {Bits(0)}},
      {"float plus integer", TargetId, OP_ADD_FI,
       [] { return FloatVar("a", 1.5f); }, [] { return IntVar("i", 2); },
       {Bits(3.5f)}},
      {"integer below float", TargetHexen2, OP_LT_IF,
       [] { return IntVar("i", 2); }, [] { return FloatVar("a", 2.5f); },
       {Bits(1)}},
      {"bit clear", TargetId, OP_BITCLR_F_2, [] { return FloatVar("a", 7); },
       [] { return FloatVar("b", 2); }, {Bits(5)}},
      {"operate-and-store as the plain operation", TargetId, OP_SUBSTORE_F,
       [] { return FloatVar("a", 2); }, [] { return FloatVar("b", 10); },
       {Bits(8)}},
      {"integer complement on jex", TargetJex, OP_BITNOT_I,
       [] { return IntVar("i", 5); }, [] { return NoValue(); },
       {uint32_t(-6)}},
      {"pointer difference in elements", TargetJex, OP_SUB_PP,
       [] { return Holding(PointerTo(type_vector), "p", {400}); },
       [] { return Holding(PointerTo(type_vector), "q", {376}); }, {2}},
  };
  for (const RunCase &c : cases) {
    SCOPED_TRACE(c.label);
    StartCodegenSession(c.target);
    BeginTestFunction("body");
    int32_t first = g_program.numStatements;
    QccValue result = EmitOperation(c.op, c.a(), c.b(), 0);
    EmittedProgram program;
    uint32_t at = program.Offset(result);
    QcvmTestRun run;
    program.Run(first, run);
    ASSERT_TRUE(run.loaded) << run.loadError;
    ASSERT_EQ(run.result, QcvmFinished) << run.output;
    for (size_t i = 0; i < c.expected.size(); i++)
      EXPECT_EQ(run.vm.mem[at + i], c.expected[i])
          << StatementsFrom(first) << " word " << i;
    EndCodegenSession();
  }
}

// &~ on a target with BITCLR_F clears the bits inside a temporary value.
TEST_F(EmitExecutionTest, BitClearRowOnATemporary) {
  StartCodegenSession(TargetHexen2);
  BeginTestFunction("body");
  QccValue sum = EmitOperation(OP_ADD_F, FloatVar("a", 4), FloatVar("b", 3), 0);
  QccValue cleared = EmitOperation(OP_BITCLR_F_2, sum, FloatVar("m", 2), 0);
  EXPECT_EQ(StatementsFrom(1),
            "ADD_F a, b, temp_0+0; BITCLR_F m, temp_0+0, -");
  EmittedProgram program;
  uint32_t at = program.Offset(cleared);
  QcvmTestRun run;
  program.Run(1, run);
  ASSERT_EQ(run.result, QcvmFinished) << run.output;
  EXPECT_EQ(run.vm.mem[at], Bits(5));
}

// A float condition of -0.0 is false with iffloat (the NE_F test), but the
// plain IFNOT of its bits takes it as true.
TEST_F(EmitExecutionTest, FloatConditionOfNegativeZero) {
  for (bool iffloat : {false, true}) {
    SCOPED_TRACE(iffloat ? "iffloat" : "plain");
    StartCodegenSession(TargetId);
    SetFlag(FlagIffloat, iffloat);
    BeginTestFunction("body");
    QccValue r = FloatVar("r", 1);
    QccStatement *jump = EmitJumpIfFalse(FloatVar("x", -0.0f), false);
    int32_t jumpIndex = int32_t(jump - g_program.statements);
    EmitOperation(OP_STORE_F, FloatImmediate(2), r, kEmitKeepB | kEmitNoResult);
    SetOperandOffset(jump, 1, g_program.numStatements - jumpIndex);
    EmittedProgram program;
    uint32_t at = program.Offset(r);
    QcvmTestRun run;
    program.Run(1, run);
    ASSERT_EQ(run.result, QcvmFinished) << run.output;
    EXPECT_EQ(run.vm.mem[at], Bits(iffloat ? 1.0f : 2.0f))
        << StatementsFrom(1);
    EndCodegenSession();
  }
}

}  // namespace

// Constant folding: operations on two constants, the constant-left
// shortcuts, when folding happens at all, and the warnings of folds.
#include <climits>
#include <functional>
#include <vector>

#include "tests/codegen/codegen_fixture.h"

namespace {

using Operand = std::function<QccValue()>;

// The immediate is made when the returned function is called, not when the table is built. The
// neutral-operation test relies on this: it builds its whole table first and then starts a new
// session for each case, so the operand has to be created inside that case's session.
Operand F(float f) {
  return [f] { return FloatImmediate(f); };
}
Operand I(int32_t i) {
  return [i] { return IntegerImmediate(i); };
}
Operand V(float x, float y, float z) {
  return [x, y, z] { return VectorImmediate(x, y, z); };
}
// Takes the address of the type variable, so the type is read only when the operand is made, after
// the case's session has started.
Operand Var(QccType **type, const char *name) {
  return [type, name] { return MakeGlobal(*type, name); };
}
// Stands in for the right operand of one-operand rows such as NOT_F and C_ITOF.
Operand None() {
  return [] { return NoValue(); };
}

// One row of either table. The two tests read some fields differently: a null warning means
// "nothing printed" in TableOfFolds but is not checked in the neutral-operation test, where a
// result of "temp_0+0" asks only for some temporary.
struct FoldCase {
  const char *label;
  int op;
  Operand a, b;
  const char *result;      // the result operand's text
  const char *statements;  // what was emitted ("" for nothing)
  const char *warning;     // a printed text expected, or null
};

class EmitFoldingTest : public CodegenTest {
 protected:
  // The option is set here because the cases run inside a function, where folding depends on it; a
  // test wanting it off has to clear it again.
  void SetUp() override {
    StartCodegenSession(TargetJex);
    SetOptimisation(OptConstantarithmatic, true);
    BeginTestFunction("f");
  }
};

// Each case with constantarithmatic on, inside a function.
TEST_F(EmitFoldingTest, TableOfFolds) {
  // The suffix in the result text shows its type: comparing floats gives 1f, while && and || on
  // floats give an integer, 1i or 0i. Shift counts keep their low five bits, so 33 shifts by 1 (1
  // becomes 2) and 35 shifts by 3 (1 becomes 8). A fractional bitwise operand is truncated with a
  // warning: 2.5 & 3 is 2 & 3, which is 2. INT_MIN over -1 has no 32-bit quotient and is expected
  // to stay INT_MIN.
  const std::vector<FoldCase> cases = {
      {"float product", OP_MUL_F, F(2), F(3), "6f", "", nullptr},
      {"float quotient", OP_DIV_F, F(7), F(2), "3.5f", "", nullptr},
      {"float sum", OP_ADD_F, F(1.5f), F(2), "3.5f", "", nullptr},
      {"dot product", OP_MUL_V, V(1, 2, 3), V(4, 5, 6), "32f", "", nullptr},
      {"float times vector", OP_MUL_FV, F(2), V(1, 2, 3), "'2 4 6'", "",
       nullptr},
      {"vector difference", OP_SUB_V, V(5, 5, 5), V(1, 2, 3), "'4 3 2'", "",
       nullptr},
      {"equal floats", OP_EQ_F, F(2), F(2), "1f", "", nullptr},
      {"unequal floats", OP_NE_F, F(2), F(2), "0f", "", nullptr},
      {"float && gives an integer", OP_AND_F, F(2), F(3), "1i", "", nullptr},
      {"float || of zeros", OP_OR_F, F(0), F(0), "0i", "", nullptr},
      {"bitwise float", OP_BITOR, F(5), F(2), "7f", "", nullptr},
      {"non-whole bitwise operand", OP_BITAND, F(2.5f), F(3), "2f", "",
       "Constant float operand not an integer value"},
      {"shift count masked", OP_LSHIFT_F, F(1), F(33), "2f", "", nullptr},
      {"arithmetic right shift", OP_RSHIFT_F, F(-8), F(1), "-4f", "", nullptr},
      {"integer sum wraps", OP_ADD_I, I(INT_MAX), I(1), "-2147483648i", "",
       nullptr},
      {"integer division by 0", OP_DIV_I, I(7), I(0), "0i", "",
       "Division by constant 0"},
      {"most negative over -1", OP_DIV_I, I(INT_MIN), I(-1), "-2147483648i",
       "", nullptr},
      {"remainder", OP_MOD_I, I(-7), I(3), "-1i", "", nullptr},
      {"float remainder", OP_MOD_F, F(7.5f), F(2), "1.5f", "", nullptr},
      {"integer shift", OP_LSHIFT_I, I(1), I(35), "8i", "", nullptr},
      {"integer comparison", OP_LT_I, I(2), I(3), "1i", "", nullptr},
      {"float plus integer", OP_ADD_FI, F(1.5f), I(2), "3.5f", "", nullptr},
      {"integer minus float", OP_SUB_IF, I(2), F(0.5f), "1.5f", "", nullptr},
      {"mixed comparison", OP_EQ_IF, I(2), F(2), "1i", "", nullptr},
      {"vector times integer", OP_MUL_VI, V(1, 2, 3), I(2), "'2 4 6'", "",
       nullptr},
      {"mixed bitwise", OP_BITOR_FI, F(4), I(1), "5i", "", nullptr},
      {"negation of 0", OP_NOT_F, F(0), None(), "1f", "", nullptr},
      {"negation of a zero vector", OP_NOT_V, V(0, 0, 0), None(), "1f", "",
       nullptr},
      {"integer to float", OP_C_ITOF, I(3), None(), "3f", "", nullptr},
      {"float to integer truncates", OP_C_FTOI, F(-2.7f), None(), "-2i", "",
       nullptr},
      {"integer complement", OP_BITNOT_I, I(5), None(), "-6i", "", nullptr},
      {"float complement", OP_BITNOT_F, F(5), None(), "-6f", "", nullptr},
  };
  // The cases share the session opened by SetUp, so each one notes the statement count and the
  // length of the printed text beforehand and checks only what was added after them.
  for (const FoldCase &c : cases) {
    SCOPED_TRACE(c.label);
    int32_t first = g_program.numStatements;
    size_t printed = CodegenPrinted().size();
    QccValue result = EmitOperation(c.op, c.a(), c.b(), 0);
    EXPECT_EQ(OperandText(result), c.result);
    EXPECT_EQ(StatementsFrom(first), c.statements);
    std::string output = CodegenPrinted().substr(printed);
    if (c.warning) {
      EXPECT_NE(output.find(c.warning), std::string::npos) << output;
    } else {
      // A fold with no expected warning must print nothing at all.
      EXPECT_EQ(output, "");
    }
    ReleaseRef(result);
  }
}

// Constant left operands that make the operation neutral hand back the
// right operand; a constant right operand folds nothing.
TEST_F(EmitFoldingTest, NeutralOperationsAndConstantRightOperands) {
  // Only a left constant that leaves the right operand unchanged is dropped, so 3 & x and x * 1
  // still emit a statement. For &&, 2 counts as neutral but 0.5 does not, and it also warns. 7i %
  // 0i has two constants yet becomes a call to ModInt with its result in "return", whereas 7i / 0i
  // in the table above folds to 0i.
  const std::vector<FoldCase> cases = {
      {"1 * x", OP_MUL_F, F(1), Var(&type_float, "x"), "x", "", nullptr},
      {"0 + x", OP_ADD_F, F(0), Var(&type_float, "x"), "x", "", nullptr},
      {"0 | x", OP_BITOR, F(0), Var(&type_float, "x"), "x", "", nullptr},
      {"1i * i", OP_MUL_I, I(1), Var(&type_integer, "i"), "i", "", nullptr},
      {"0i || i", OP_OR_I, I(0), Var(&type_integer, "i"), "i", "", nullptr},
      {"2 && x", OP_AND_F, F(2), Var(&type_float, "x"), "x", "", nullptr},
      {"0.5 && x is not whole and not neutral", OP_AND_F, F(0.5f),
       Var(&type_float, "x"), "temp_0+0", "AND_F 0.5f, x, temp_0+0",
       "Constant float operand not an integer value"},
      {"3 & x", OP_BITAND, F(3), Var(&type_float, "x"), "temp_0+0",
       "BITAND 3f, x, temp_0+0", nullptr},
      {"x * 1", OP_MUL_F, Var(&type_float, "x"), F(1), "temp_0+0",
       "MUL_F x, 1f, temp_0+0", nullptr},
      {"7i % 0i is not folded", OP_MOD_I, I(7), I(0), "return",
       "CALL2H ModInt, 7i, 0i", nullptr},
  };
  for (const FoldCase &c : cases) {
    SCOPED_TRACE(c.label);
    // A new session for each case makes temporaries count from the start again, which the literal
    // temp_0+0 in the expected statements depends on.
    StartCodegenSession(TargetJex);
    SetOptimisation(OptConstantarithmatic, true);
    BeginTestFunction("f");
    // Declared before the operation is emitted, since the remainder case expects a call to it.
    DeclareEmulationFunction("ModInt");
    int32_t first = g_program.numStatements;
    QccValue result = EmitOperation(c.op, c.a(), c.b(), 0);
    // Checks only that the result is a temporary; its exact name is covered by the statement text
    // compared below.
    if (std::string(c.result) == "temp_0+0")
      EXPECT_TRUE(IsTemp(result.def));
    else
      EXPECT_EQ(OperandText(result), c.result);
    EXPECT_EQ(StatementsFrom(first), c.statements);
    if (c.warning) {
      EXPECT_NE(CodegenPrinted().find(c.warning), std::string::npos);
    }
    ReleaseRef(result);
    EndCodegenSession();
  }
}

// Folding needs constantarithmatic inside a function but always happens at
// file scope; every fold counts in the statistics.
TEST_F(EmitFoldingTest, FoldingIsOffInFunctionsWithoutTheOptimisation) {
  // Overrides what SetUp turned on, so the same product is now emitted as a statement and the fold
  // counter stays at 0.
  SetOptimisation(OptConstantarithmatic, false);
  int32_t first = g_program.numStatements;
  QccValue product = EmitOperation(OP_MUL_F, FloatImmediate(2),
                                   FloatImmediate(3), 0);
  EXPECT_EQ(StatementsFrom(first), "MUL_F 2f, 3f, temp_0+0");
  EXPECT_EQ(g_session.optres.constantarithmatic, 0);
  ReleaseRef(product);

  // With no current function the emitter is at file scope. The option is still off, so the fold to
  // 6f can only come from the scope.
  g_defs.currentFunction = nullptr;
  first = g_program.numStatements;
  QccValue folded = EmitOperation(OP_MUL_F, FloatImmediate(2),
                                  FloatImmediate(3), 0);
  EXPECT_EQ(OperandText(folded), "6f");
  EXPECT_EQ(StatementsFrom(first), "");
  EXPECT_EQ(g_session.optres.constantarithmatic, 1);
  EXPECT_EQ(folded.def->refCount, 1);  // the immediate's own reference
}

// Named constants fold like immediates; the folded operands' references
// are released and the result holds one; no-result drops it.
TEST_F(EmitFoldingTest, NamedConstantsAndReferenceCounts) {
  // kEmitKeepA leaves the caller's reference on the left operand, so TWO stays at 1 while THREE
  // drops to 0. THREE must still be marked as referenced, although no statement names it.
  QccValue two = MakeFloatConstant("TWO", 2);
  QccValue three = MakeFloatConstant("THREE", 3);
  QccValue sum = EmitOperation(OP_ADD_F, two, three, kEmitKeepA);
  EXPECT_EQ(OperandText(sum), "5f");
  EXPECT_EQ(two.def->refCount, 1);  // kept by the caller
  EXPECT_EQ(three.def->refCount, 0);
  EXPECT_EQ(sum.def->refCount, 1);
  EXPECT_TRUE(three.def->referenced);

  // Without kEmitKeepA this second fold uses up the reference kept on TWO, taking it from 1 to 0.
  QccValue none = EmitOperation(OP_ADD_F, two, FloatImmediate(1),
                                kEmitNoResult);
  EXPECT_EQ(none.def, nullptr);
  EXPECT_EQ(two.def->refCount, 0);
  EXPECT_EQ(CodegenPrinted().find("INTERNAL"), std::string::npos);
}

// An element of a constant array at a constant index is the array
// operand moved, with no statement.
TEST_F(EmitFoldingTest, ConstantArrayElementLoadMovesTheOperand) {
  // The array has four elements and the operand starts at element 1, so index 2 must give offset 1
  // + 2 = 3. A nonzero start tells adding the index apart from replacing the offset.
  QccDef *table = FindOrCreateDef(type_float, "table", nullptr, kDefCreate,
                                  4, kDefConstant);
  table->initialised = 1;
  int32_t first = g_program.numStatements;
  QccValue element = EmitOperation(OP_LOADA_F, QccValue{table, 1, type_float},
                                   IntegerImmediate(2), 0);
  EXPECT_EQ(element.def, table);
  EXPECT_EQ(element.offset, 3);
  EXPECT_EQ(element.type, type_float);
  EXPECT_EQ(StatementsFrom(first), "");
}

}  // namespace

// Binary operators: precedence levels and their groupings, negative
// numbers after an operand, assignment and compound assignment, the
// conditional operator, && and || with and without short-circuit jumps,
// the comma operator and expression statements.
#include <vector>

#include "tests/parser/test_expressions_fixture.h"

namespace {

// One expression text and the exact listing Statement must return for it, with temporaries renamed
// t1, t2 in order; the word "error" stands for a parse error.
struct StatementCase {
  const char *source;
  const char *statements;
};

class ExpressionsTest : public ExpressionTest {
 protected:
  // The base SetUp starts the id target. A test that calls Start again gets a fresh session, so it
  // has to call Declare again before it uses these names.
  void SetUp() override {
    ExpressionTest::SetUp();
    Declare();
  }
  // The globals the cases use.
  void Declare() {
    for (const char *name : {"a", "b", "c", "x", "f"}) Global(type_float, name);
    for (const char *name : {"i", "j"}) Global(type_integer, name);
    Global(type_vector, "v");
    Global(type_string, "s");
    Global(type_entity, "e");
  }
  // The statement count is put back after each case, so what one case emits, even before a parse
  // error, does not pile up for the next. Printed messages are not rewound and add up over the
  // cases.
  void Check(const std::vector<StatementCase> &cases) {
    for (const StatementCase &c : cases) {
      int32_t before = g_program.numStatements;
      EXPECT_EQ(Statement(c.source), c.statements) << c.source;
      g_program.numStatements = before;
    }
  }
};

// Jex is needed for the integer rows. The shift binds tighter than the plus, so i + j << 2i is i +
// (j << 2i). In "a -1" the minus belongs to the number and the result is an addition of -1, while
// "a - 1" is a subtraction.
TEST_F(ExpressionsTest, PrecedenceGroupings) {
  Start(TargetJex);
  Declare();
  Check({
      {"x = x & 1 == 0",
       "BITAND x, 1f, t1; EQ_F t1, 0f, t2; "
       "STORE_F t2, x, -"},
      {"i = i + j << 2i",
       "LSHIFT_I j, 2i, t1; ADD_I i, t1, t2; STORE_I t2, i, -"},
      {"x = a - 1", "SUB_F a, 1f, t1; STORE_F t1, x, -"},
      {"x = a -1", "ADD_F a, -1f, t1; STORE_F t1, x, -"},
      {"x = a - -1", "SUB_F a, -1f, t1; STORE_F t1, x, -"},
      {"x = a * b + c",
       "MUL_F a, b, t1; ADD_F t1, c, t2; "
       "STORE_F t2, x, -"},
      {"x = a + b * c",
       "MUL_F b, c, t1; ADD_F a, t1, t2; "
       "STORE_F t2, x, -"},
      {"x = a * b | c",
       "MUL_F a, b, t1; BITOR t1, c, t2; STORE_F t2, x, -"},
      // Bitwise operators bind like * and group from the left.
      {"x = a | b * c",
       "BITOR a, b, t1; MUL_F t1, c, t2; STORE_F t2, x, -"},
      {"x = a == b != c",
       "EQ_F a, b, t1; NE_F t1, c, t2; STORE_F t2, x, -"},
      // Assignments bind tighter than && and ||.
      {"x = a && b", "STORE_F a, x, -; AND_F a, b, t1"},
  });
}

// Not takes the whole comparison: with a and b both 0, !a == b is !(0 == 0), which gives 0. Logic
// operators end its operand, so !a && b negates a alone. The warning count covers both cases, and
// just the comparison adds to it.
TEST_F(ExpressionsTest, UnaryNotTakesComparisonsButNotLogic) {
  Check({
      {"x = !a == b", "EQ_F a, b, t1; NOT_F t1, -, t2; STORE_F t2, x, -"},
      {"x = (!a && b)", "NOT_F a, -, t1; AND_F t1, b, t2; STORE_F t2, x, -"},
  });
  EXPECT_EQ(CountPrinted("unary-not applies to non-unary expression"), 1);
}

// In a chain the value of c itself goes into both targets; a is not read back from b. A literal 0
// takes the type of its target, so the vector gets '0 0 0' and the entity an entity store.
TEST_F(ExpressionsTest, AssignmentsStoreRightToLeftWithZerosOfTheTargetType) {
  Check({
      {"a = b = c", "STORE_F c, b, -; STORE_F c, a, -"},
      {"v = 0", "STORE_V '0 0 0', v, -"},
      {"f = 0", "STORE_F 0f, f, -"},
      {"e = 0", "STORE_ENT IMMEDIATE, e, -"},
  });
}

// The &~= case is built from two operations, f - (f & 4): with f = 6 that is 6 - 4 = 2, and with f
// = 3 it is 3 - 0 = 3.
TEST_F(ExpressionsTest, CompoundAssignmentsOnTheIdTarget) {
  Check({
      {"f += 1", "ADD_F f, 1f, t1; STORE_F t1, f, -"},
      {"v *= 2", "MUL_VF v, 2f, t1; STORE_V t1, v, -"},
      {"v -= v", "SUB_V v, v, t1; STORE_V t1, v, -"},
      {"f |= 2", "BITOR f, 2f, t1; STORE_F t1, f, -"},
      {"f &~= 4", "BITAND f, 4f, t1; SUB_F f, t1, t2; STORE_F t2, f, -"},
      {"f /= 2", "DIV_F f, 2f, t1; STORE_F t1, f, -"},
      {"e += 1", "error"},
  });
  EXPECT_NE(Printed().find("Type mismatch on assignment. entity += float is "
                           "not supported"),
            std::string::npos);
}

// An integer plus a float gives a float, so i += 1.5 needs C_FTOI before the integer store. A
// float target divided by an integer needs no conversion afterwards.
TEST_F(ExpressionsTest, CompoundAssignmentsMixingIntegersOnJex) {
  Start(TargetJex);
  Declare();
  Check({
      {"i += 1.5", "ADD_IF i, 1.5f, t1; C_FTOI t1, -, t2; STORE_I t2, i, -"},
      {"f /= i", "DIV_FI f, i, t1; STORE_F t1, f, -"},
      {"i ^= j", "BITXOR_I i, j, t1; STORE_I t1, i, -"},
  });
}

// The addition takes f as its result operand, so both the temporary and the separate store
// disappear.
TEST_F(ExpressionsTest, CompoundAssignmentWritesStraightIntoTheTarget) {
  SetOptimisation(OptAssignments, true);
  Check({{"f += 1", "ADD_F f, 1f, f"}});
}

TEST_F(ExpressionsTest, AssignmentMisuse) {
  EXPECT_EQ(Statement("i++ = 3"), "error");
  EXPECT_NE(Printed().find("Assignment to post-inc result"), std::string::npos);
  // The returned text is ignored here; this case pins the message alone.
  Statement("5 = a");
  EXPECT_NE(Printed().find("Assignment to lvalue"), std::string::npos);
}

TEST_F(ExpressionsTest, AssignmentAsTruthValueWarnsUnlessParenthesised) {
  // Value does not reset g_expr, so this setting holds for both parses below.
  g_expr.truthValue = kTruthCondition;
  // Value hands back a held reference, which the test has to release. The parenthesised form goes
  // first because the count runs over everything printed so far, and it must still be zero at this
  // point.
  ReleaseRef(Value("(a = b)"));
  EXPECT_EQ(CountPrinted("suggest parenthesis"), 0);
  ReleaseRef(Value("a = b"));
  EXPECT_EQ(CountPrinted("suggest parenthesis for assignment used as truth "
                         "value ."),
            1);
  // The parser may change the setting while it works inside the expression, but must leave it as
  // the caller had it.
  EXPECT_EQ(g_expr.truthValue, kTruthCondition);
}

// Offsets count from the jump itself: IFNOT at statement 0 plus 3 lands on the false branch's
// store, and GOTO at 2 plus 2 lands on statement 4, the final store. The integer branch uses
// STORE_IF so that both branches leave a float in t1. With ?: the tested value is also the result.
TEST_F(ExpressionsTest, ConditionalStoresBothBranchesIntoOneTemporary) {
  Start(TargetJex);
  Declare();
  Check({
      {"f = x ? i : 2.5",
       "IFNOT x, offset_3, -; STORE_IF i, t1, -; GOTO offset_2, -, -; "
       "STORE_F 2.5f, t1, -; STORE_F t1, f, -"},
      {"f = x ? a : b",
       "IFNOT x, offset_3, -; STORE_F a, t1, -; GOTO offset_2, -, -; "
       "STORE_F b, t1, -; STORE_F t1, f, -"},
      {"f = x ?: b",
       "IFNOT x, offset_3, -; STORE_F x, t1, -; GOTO offset_2, -, -; "
       "STORE_F b, t1, -; STORE_F t1, f, -"},
      {"f = x ? s : b", "error"},
  });
  EXPECT_NE(Printed().find("Ternary operator with mismatching types"),
            std::string::npos);
}

// Adds two functions so that an operand can be a call. The tests on this fixture keep the session
// from SetUp, since a restart would lose fa and fb.
class LogicOperatorsTest : public ExpressionsTest {
 protected:
  void SetUp() override {
    ExpressionsTest::SetUp();
    Function(type_float, "fa");
    Function(type_float, "fb");
  }
};

// Both calls return through the same slot, so the result of fa is copied to t1 before fb
// overwrites it.
TEST_F(LogicOperatorsTest, WithoutLoBothSidesAlwaysRun) {
  Check({
      {"x = (a && b)", "AND_F a, b, t1; STORE_F t1, x, -"},
      {"x = (a || b)", "OR_F a, b, t1; STORE_F t1, x, -"},
      {"x = (fa() && fb())",
       "CALL0 fa, -, -; STORE_F return+0, t1, -; CALL0 fb, -, -; "
       "AND_F t1, return, t2; STORE_F t2, x, -"},
  });
  EXPECT_EQ(g_session.optres.logicops, 0);
}

// The jump skips the call but lands on the AND_F or OR_F, which still runs. That is correct
// whatever the return slot holds: 0 && anything is 0, and nonzero || anything is 1. An operand
// without a call, such as b * c, gets no jump, so the counter ends at 2.
TEST_F(LogicOperatorsTest, WithLoAJumpSkipsACallOnTheRight) {
  SetFlag(FlagLo, true);
  Check({
      {"x = (a && b)", "AND_F a, b, t1; STORE_F t1, x, -"},
      {"x = (a || b * c)",
       "MUL_F b, c, t1; OR_F a, t1, t2; STORE_F t2, x, -"},
      {"x = (a && fb())",
       "IFNOT a, offset_2, -; CALL0 fb, -, -; AND_F a, return, t1; "
       "STORE_F t1, x, -"},
      {"x = (a || fb())",
       "IF a, offset_2, -; CALL0 fb, -, -; OR_F a, return, t1; "
       "STORE_F t1, x, -"},
  });
  EXPECT_EQ(g_session.optres.logicops, 2);
}

TEST_F(LogicOperatorsTest, ShortLogicStateWordActsLikeLo) {
  g_extraFlagState[ExtraShortLogic] = 1;
  Check({{"x = (a && fb())",
          "IFNOT a, offset_2, -; CALL0 fb, -, -; AND_F a, return, t1; "
          "STORE_F t1, x, -"}});
}

// The store has to stay behind the jump, or b would change even when a is 0. The AND_F then reads
// c, the value stored, and not b.
TEST_F(LogicOperatorsTest, WithLoAStoreOnTheRightIsNotHoisted) {
  SetFlag(FlagLo, true);
  Check({{"x = (a && (b = c))",
          "IFNOT a, offset_2, -; STORE_F c, b, -; AND_F a, c, t1; "
          "STORE_F t1, x, -"}});
}

// The parser reports the stray token without a parse error and returns the value read before it.
TEST_F(ExpressionsTest, NamesAndNumbersWhereAnOperatorBelongs) {
  QccValue value = Value("a b");
  EXPECT_EQ(Text(value), "a");
  EXPECT_EQ(CountPrinted("Expected punctuation"), 1);
  ReleaseRef(value);
  value = Value("a 2");
  EXPECT_EQ(CountPrinted("Expected punctuation"), 2);
  ReleaseRef(value);
}

// The same variable on both sides counts as constant, as do two numbers. The last comparison adds
// no warning, so the total stays at 2.
TEST_F(ExpressionsTest, ComparisonsWithAConstantResultWarn) {
  Statement("x = a == a");
  Statement("x = 1 < 2");
  EXPECT_EQ(CountPrinted("Result of comparison is constant"), 2);
  Statement("x = a < b");
  EXPECT_EQ(CountPrinted("Result of comparison is constant"), 2);
}

// The totals are cumulative: a and b give 2, then b alone adds one because the call has an effect,
// and two assignments add none.
TEST_F(ExpressionsTest, CommaOperatorWarnsForEachPartWithoutEffect) {
  Function(type_float, "fa");
  Statement("a, b");
  EXPECT_EQ(CountPrinted("Statement does not do anything"), 2);
  Statement("fa(), b");
  EXPECT_EQ(CountPrinted("Statement does not do anything"), 3);
  EXPECT_EQ(Statement("b = 1, c = 2"), "STORE_F 1f, b, -; STORE_F 2f, c, -");
  EXPECT_EQ(CountPrinted("Statement does not do anything"), 3);
}

// Used as statements, these make no copy of the old value. Decrement is an addition of -1, not a
// subtraction.
TEST_F(ExpressionsTest, PostIncrementStatements) {
  Start(TargetJex);
  Declare();
  Check({
      {"i++", "ADD_I i, 1i, t1; STORE_I t1, i, -"},
      {"i--", "ADD_I i, -1i, t1; STORE_I t1, i, -"},
      {"f++", "ADD_F f, 1f, t1; STORE_F t1, f, -"},
      {"s++", "error"},
      {"5++", "error"},
  });
  EXPECT_NE(Printed().find("post increment operator not supported with this "
                           "type"),
            std::string::npos);
  EXPECT_NE(Printed().find("postincrement: lhs is readonly"),
            std::string::npos);
}

// The old value is saved before the increment: with i = 4, t1 holds 4, i becomes 5 and j receives
// 4.
TEST_F(ExpressionsTest, PostIncrementInsideAnExpressionYieldsTheOldValue) {
  Start(TargetJex);
  Declare();
  Check({{"j = i++",
          "STORE_I i, t1, -; ADD_I i, 1i, t2; STORE_I t2, i, -; "
          "STORE_I t1, j, -"}});
}
}  // namespace

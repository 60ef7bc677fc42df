// The statements of mixed expressions on the id and jex targets: operators
// of every level after one another (the climb goes straight to each
// operator's level), chained and compound assignments, unary minus and
// not, calls and entity fields inside, numbers split into an operator, and
// operand types that pick a later row of an operator.
#include <string>
#include <vector>

#include "tests/parser/test_expressions_fixture.h"

namespace {

struct StatementCase {
  const char *source;
  const char *statements;
};

class ExpressionStatementsTest : public ExpressionTest {
 protected:
  // Restarts on `target` with the declarations every case uses.
  void StartWithDeclarations(TargetFormat target, const char *extra) {
    Start(target);
    g_defs.currentFunction = nullptr;
    std::string text =
        ".float fl; .vector fv; entity e; float a, b, c, x; vector v; "
        "string s; float(float p, float q) add = #1; float() none = #2; ";
    Scan(text + extra);
    while (g_lexer.tokenKind != TokenEof) ParseDeclarationStatement();
    g_defs.currentFunction = function_;
  }
  void Check(const std::vector<StatementCase> &cases) {
    for (const StatementCase &c : cases) {
      int32_t before = g_program.numStatements;
      EXPECT_EQ(Statement(c.source), c.statements) << c.source;
      g_program.numStatements = before;
    }
  }
};

// Cases whose statements are the same on both targets.
const std::vector<StatementCase> kCommonCases = {
    // Each operator after a lower-level one: the climb comes back down.
    {"x = a * b + c * a - b == c",
     "MUL_F a, b, t1; MUL_F c, a, t2; ADD_F t1, t2, t3; SUB_F t3, b, t4; "
     "EQ_F t4, c, t5; STORE_F t5, x, -"},
    {"x = a == b * c + a",
     "MUL_F b, c, t1; ADD_F t1, a, t2; EQ_F a, t2, t3; STORE_F t3, x, -"},
    // Chained: the sum is computed once and stored in turn.
    {"x = a = b = c + a",
     "ADD_F c, a, t1; STORE_F t1, b, -; STORE_F t1, a, -; STORE_F t1, x, -"},
    {"x += a * b", "MUL_F a, b, t1; ADD_F x, t1, t2; STORE_F t2, x, -"},
    {"x = -a * b", "SUB_F 0f, a, t1; MUL_F t1, b, t2; STORE_F t2, x, -"},
    // Unary not takes the sum as its operand.
    {"x = !a * b + c",
     "MUL_F a, b, t1; ADD_F t1, c, t2; NOT_F t2, -, t3; STORE_F t3, x, -"},
    // Numbers split into an operator after the right side of a higher
    // level: "-1" becomes "+ -1", "%3" becomes "% 3".
    {"x = a * b -1", "MUL_F a, b, t1; ADD_F t1, -1f, t2; STORE_F t2, x, -"},
    {"x = a %3",
     "DIV_F a, 3f, t1; BITOR t1, t1, t2; MUL_F 3f, t2, t3; SUB_F a, t3, t4; "
     "STORE_F t4, x, -"},
    {"e.fl = e.fl * a + b",
     "LOADF_F e, fl, t1; MUL_F t1, a, t2; ADD_F t2, b, t3; "
     "FLDADDRESS e, fl, t4; STOREP_F t3, t4, -"},
    // The assignment belongs to the false branch.
    {"x = a ? b : c = a",
     "IFNOT a, offset_3, -; STORE_F b, t1, -; GOTO offset_3, -, -; "
     "STORE_F a, c, -; STORE_F a, t1, -; STORE_F t1, x, -"},
    // Operands that take a later row of their operator.
    {"v = v * a + e.fv",
     "MUL_VF v, a, t1; LOADF_V e, fv, t2; ADD_V t1, t2, t3; STORE_V t3, v, -"},
    {"x = a * v * v", "MUL_FV a, v, t1; MUL_V t1, v, t2; STORE_F t2, x, -"},
    // The assignment binds tighter than &&.
    {"x = s == \"q\" && e != world",
     "EQ_S s, \"q\", t1; STORE_F t1, x, -; NE_E e, world, t2; "
     "AND_F t1, t2, t3"},
};

// A call with operations in its arguments and around it.
const char kCallSource[] = "x = add(a * b, c) + none() * e.fl";

TEST_F(ExpressionStatementsTest, MixedExpressionsOnTheIdTarget) {
  StartWithDeclarations(TargetId, "entity world;");
  Check(kCommonCases);
  Check({{kCallSource,
          "MUL_F a, b, t1; STORE_V t1, parm0, -; STORE_V c, parm1, -; "
          "CALL2 add, -, -; STORE_F return+0, t2, -; CALL0 none, -, -; "
          "LOADF_F e, fl, t3; MUL_F return, t3, t4; ADD_F t2, t4, t5; "
          "STORE_F t5, x, -"}});
}

TEST_F(ExpressionStatementsTest, MixedExpressionsOnJexWithIntegers) {
  StartWithDeclarations(TargetJex, "entity world; int i, j;");
  Check(kCommonCases);
  Check({
      {kCallSource,
       "MUL_F a, b, t1; CALL2H add, t1, c; STORE_F return+0, t2, -; "
       "CALL0 none, -, -; LOADF_F e, fl, t3; MUL_F return, t3, t4; "
       "ADD_F t2, t4, t5; STORE_F t5, x, -"},
      {"i = i * j + a",
       "MUL_I i, j, t1; ADD_IF t1, a, t2; C_FTOI t2, -, t3; STORE_I t3, i, -"},
      {"x = a + i << 2i",
       "LSHIFT_I i, 2i, t1; ADD_FI a, t1, t2; STORE_F t2, x, -"},
      {"i &~= j | 1i",
       "BITOR_I j, 1i, t1; BITAND_I i, t1, t2; SUB_I i, t2, t3; "
       "STORE_I t3, i, -"},
  });
}

// With the assignments optimisation a store merges into the computation
// of its source, once, and a store of a plain value stays.
TEST_F(ExpressionStatementsTest, StoresMergeIntoTheirSourceWhenOptimised) {
  StartWithDeclarations(TargetId, "entity world;");
  SetOptimisation(OptAssignments, true);
  Check({
      {"x = a * b + c", "MUL_F a, b, t1; ADD_F t1, c, x"},
      {"x = a = b * c", "MUL_F b, c, a; STORE_F a, x, -"},
      {"x = a", "STORE_F a, x, -"},
      {"v = v * a", "MUL_VF v, a, v"},
  });
}

}  // namespace

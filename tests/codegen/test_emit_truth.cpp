// Truth tests by type and the flags that change them, conditional jumps,
// GOTO, and the && and || of any operand types.
#include <vector>

#include "tests/codegen/codegen_fixture.h"

namespace {

// Each test opens its own sessions through Start, so one test can run a whole table with a fresh
// session per row. The table tests close the session at the end of each row and TearDown then
// calls EndCodegenSession once more, so that call has to tolerate a session that is already
// closed.
class EmitTruthTest : public ::testing::Test {
 protected:
  void TearDown() override { EndCodegenSession(); }
  // A session for `target` inside a function body.
  void Start(TargetFormat target) {
    StartCodegenSession(target);
    // Code can only be emitted inside a function. The first statement a test emits gets index 1,
    // which is why the tests read back with StatementsFrom(1).
    BeginTestFunction("body");
  }
};

struct TruthCase {
  const char *label;
  // The address of the type variable, not the type: it is read through only after Start, so a row
  // gets the type of its own session.
  QccType **type;
  int flag;       // a flag switched on, or -1
  bool trueEmpty; // the "true-empty-strings" state word
  // Error rows look for this as a part of the output; the other rows need the whole statement text
  // to match.
  const char *expected;  // statements, or the error text
  bool error;
};

// The negation row by type, and the types that have none.
TEST_F(EmitTruthTest, NegationByType) {
  // The flagged rows show how one type changes its row: a string normally takes NOT_S, takes
  // NOT_ENT once the state word is set, and void gets NOT_F only under lax. The field row gives
  // only the start of the message, so it does not pin how the type is printed.
  const std::vector<TruthCase> cases = {
      {"float", &type_float, -1, false, "NOT_F x, -, temp_0+0", false},
      {"vector", &type_vector, -1, false, "NOT_V x, -, temp_0+0", false},
      {"string", &type_string, -1, false, "NOT_S x, -, temp_0+0", false},
      {"string with true-empty-strings", &type_string, -1, true,
       "NOT_ENT x, -, temp_0+0", false},
      {"entity", &type_entity, -1, false, "NOT_ENT x, -, temp_0+0", false},
      {"function", &type_function, -1, false, "NOT_FNC x, -, temp_0+0", false},
      {"pointer", &type_pointer, -1, false, "NOT_FNC x, -, temp_0+0", false},
      {"integer", &type_integer, -1, false, "NOT_FNC x, -, temp_0+0", false},
      {"void with lax", &type_void, FlagLax, false, "NOT_F x, -, temp_0+0",
       false},
      {"void", &type_void, -1, false, "bad truth value: void", true},
      {"variant", &type_variant, -1, false, "bad truth value: __variant",
       true},
      {"field", &type_floatfield, -1, false, "bad truth value: ", true},
  };
  for (const TruthCase &c : cases) {
    SCOPED_TRACE(c.label);
    Start(TargetId);
    if (c.flag >= 0) SetFlag(FlagId(c.flag), true);
    // Set in each row, also to false, so a row does not depend on the one before it.
    g_extraFlagState[ExtraTrueEmptyStrings] = c.trueEmpty;
    QccValue x = MakeGlobal(*c.type, "x");
    // The result is released inside the lambda, so a row that succeeds holds no temp afterwards,
    // and a row that throws skips the release because there is no result.
    bool failed = ThrowsParseError(
        [&] { ReleaseRef(TruthTest(x, "bad truth value: %s")); });
    EXPECT_EQ(failed, c.error);
    if (c.error) {
      EXPECT_NE(CodegenPrinted().find(c.expected), std::string::npos)
          << CodegenPrinted();
    } else {
      EXPECT_EQ(StatementsFrom(1), c.expected);
    }
    // Lax turns the void error into a message: NOT_F is emitted and the text is still printed, so
    // this row checks both.
    if (c.flag == FlagLax) {
      EXPECT_NE(CodegenPrinted().find("bad truth value: void"),
                std::string::npos);
    }
    // The word is a global set by hand, so it is cleared here to keep the last row's value from
    // reaching later tests.
    g_extraFlagState[ExtraTrueEmptyStrings] = 0;
    EndCodegenSession();
  }
}

struct JumpCase {
  const char *label;
  TargetFormat target;
  QccType **type;
  // The value -2 switches ifvector off, which the row for a plain IF on a vector needs.
  int flag;  // a flag switched on, or -1 (ifvector is on by default)
  bool ifTrue;
  const char *expected;
  // Null is a strict case: the output must then be completely empty, not merely free of one text.
  const char *warning;  // expected in the output, or null for none
};

// The jump row by the tested value's type, target and flags (warning 49,
// off by default, switched on).
TEST_F(EmitTruthTest, ConditionalJumps) {
  // Where a test statement comes first, the jump's sense can flip. With ifvector, NOT_V gives 1
  // for '0 0 0' and 0 for '1 0 0', so jumping if the vector is true becomes IFNOT on that temp,
  // and jumping if false becomes IF. With iffloat, NE_F keeps the sense, so IFNOT stays IFNOT.
  const std::vector<JumpCase> cases = {
      {"float on id", TargetId, &type_float, -1, false, "IFNOT x, -, -",
       nullptr},
      {"float on jex", TargetJex, &type_float, -1, true, "IF_F x, -, -",
       nullptr},
      {"float with iffloat on id", TargetId, &type_float, FlagIffloat, false,
       "NE_F x, 0f, temp_0+0; IFNOT temp_0+0, -, -", nullptr},
      {"string if false", TargetId, &type_string, -1, false, "IFNOT x, -, -",
       "if (string) tests for null, not empty"},
      {"string if true", TargetId, &type_string, -1, true, "IF x, -, -",
       "if (string) tests for null, not empty."},
      {"string with ifstring", TargetJex, &type_string, FlagIfstring, false,
       "IFNOTS x, -, -", "if (string) tests for null, not empty"},
      {"vector without ifvector", TargetId, &type_vector, -2, true,
       "IF x, -, -", nullptr},
      {"vector with ifvector", TargetId, &type_vector, FlagIfvector, true,
       "NOT_V x, -, temp_0+0; IFNOT temp_0+0, -, -", nullptr},
      {"vector with ifvector if false", TargetId, &type_vector, FlagIfvector,
       false, "NOT_V x, -, temp_0+0; IF temp_0+0, -, -", nullptr},
      {"entity", TargetId, &type_entity, -1, false, "IFNOT x, -, -", nullptr},
      {"integer", TargetJex, &type_integer, -1, true, "IF x, -, -", nullptr},
      {"variant", TargetId, &type_variant, -1, true, "IF x, -, -",
       "conditional type mismatch: __variant"},
  };
  for (const JumpCase &c : cases) {
    SCOPED_TRACE(c.label);
    Start(c.target);
    g_diag.warningState[kWarnStringTruthTest] = 1;
    if (c.flag >= 0) SetFlag(FlagId(c.flag), true);
    if (c.flag == -2) SetFlag(FlagIfvector, false);
    QccValue x = MakeGlobal(*c.type, "x");
    // Passing false hands the value over: the jump gives up the reference MakeGlobal made, so the
    // count below is 0.
    QccStatement *jump =
        c.ifTrue ? EmitJumpIfTrue(x, false) : EmitJumpIfFalse(x, false);
    EXPECT_EQ(StatementsFrom(1), c.expected);
    // The returned pointer must be the jump itself, the last statement, even when a NOT_V or NE_F
    // was emitted before it. Its target operand is still empty at this point.
    EXPECT_EQ(jump, &g_program.statements[g_program.numStatements - 1]);
    EXPECT_EQ(x.def->refCount, 0);
    if (c.warning) {
      EXPECT_NE(CodegenPrinted().find(c.warning), std::string::npos);
    } else {
      EXPECT_EQ(CodegenPrinted(), "");
    }
    EndCodegenSession();
  }
}

// A kept value survives its jump; GOTO is appended bare.
TEST_F(EmitTruthTest, KeptJumpValueAndGoto) {
  Start(TargetId);
  QccValue x = MakeGlobal(type_float, "x");
  // Passing true leaves the reference with the caller, so the count stays at 1 and the value can
  // be used again.
  EmitJumpIfTrue(x, true);
  EXPECT_EQ(x.def->refCount, 1);
  QccStatement *jump = EmitGoto();
  ASSERT_NE(jump, nullptr);
  EXPECT_EQ(StatementText(*jump), "GOTO -, -, -");
  // The conditional jump took index 1, so the GOTO is at 2.
  EXPECT_EQ(jump, &g_program.statements[2]);
}

struct LogicCase {
  const char *label;
  TargetFormat target;
  int op;
  QccType **typeA, **typeB;
  int flag;  // a flag switched on, -1 none, -2 vectorlogic (on by
             // default) switched off
  const char *expected;
};

// && and || choose their row by the operand types, with truth tests for
// operands wider than a word.
TEST_F(EmitTruthTest, LogicalOperators) {
  // Without a direct row, the operation is built from negations: a && b becomes !(!a || !b), and a
  // || b becomes !(!a && !b). For a = '1 0 0' and b = 0 the AND row gives temp_0 = 0, temp_1 = 1,
  // temp_2 = 1 and temp_3 = 0, which is false. With vectorlogic the vector is multiplied by itself
  // instead: '3 4 0' gives 25, nonzero as long as a component is, and that float goes straight
  // into OR_F.
  const std::vector<LogicCase> cases = {
      {"floats", TargetId, OP_AND_ANY, &type_float, &type_float, -1,
       "AND_F a, b, temp_0+0"},
      {"integers on jex", TargetJex, OP_OR_ANY, &type_integer, &type_integer,
       -1, "OR_I a, b, temp_0+0"},
      {"integers on id fall back", TargetId, OP_OR_ANY, &type_integer,
       &type_integer, -1, "OR_F a, b, temp_0+0"},
      {"float and integer", TargetJex, OP_AND_ANY, &type_float, &type_integer,
       -1, "AND_FI a, b, temp_0+0"},
      {"integer and float", TargetJex, OP_AND_ANY, &type_integer, &type_float,
       -1, "AND_IF a, b, temp_0+0"},
      {"entities", TargetJex, OP_AND_ANY, &type_entity, &type_string, -1,
       "AND_I a, b, temp_0+0"},
      {"integer row on id", TargetId, OP_AND_I, &type_integer, &type_integer,
       -1, "AND_F a, b, temp_0+0"},
      {"vector through truth tests", TargetId, OP_AND_ANY, &type_vector,
       &type_float, -2,
       "NOT_V a, -, temp_0+0; NOT_F b, -, temp_1+0; "
       "OR_F temp_0+0, temp_1+0, temp_2+0; NOT_F temp_2+0, -, temp_3+0"},
      {"vector with vectorlogic", TargetId, OP_OR_ANY, &type_vector,
       &type_float, FlagVectorlogic,
       "MUL_V a, a, temp_0+0; OR_F temp_0+0, b, temp_1+0"},
      {"string with ifstring", TargetJex, OP_OR_ANY, &type_float,
       &type_string, FlagIfstring,
       "NOT_F a, -, temp_0+0; NOT_S b, -, temp_1+0; "
       "AND_F temp_0+0, temp_1+0, temp_2+0; NOT_F temp_2+0, -, temp_3+0"},
  };
  for (const LogicCase &c : cases) {
    SCOPED_TRACE(c.label);
    Start(c.target);
    if (c.flag >= 0) SetFlag(FlagId(c.flag), true);
    // Vectorlogic is on by default, so the row that expects the NOT_V form has to switch it off.
    if (c.flag == -2) SetFlag(FlagVectorlogic, false);
    // C++ does not fix which operand is made first. The expected texts use the names a and b, so
    // the order does not matter.
    QccValue result = EmitOperation(c.op, MakeGlobal(*c.typeA, "a"),
                                    MakeGlobal(*c.typeB, "b"), 0);
    EXPECT_EQ(StatementsFrom(1), c.expected);
    // The result must be the destination of the last statement. In the four-statement rows that is
    // temp_3, not one of the inner temps.
    EXPECT_EQ(result.def,
              OperandDef(g_program.statements[g_program.numStatements - 1].c));
    // Internal errors can be printed without stopping the row, so the output is searched for them.
    EXPECT_EQ(CodegenPrinted().find("INTERNAL"), std::string::npos);
    EndCodegenSession();
  }
}

}  // namespace

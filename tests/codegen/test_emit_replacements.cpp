// Rows the target lacks: equivalent rows, sequences, calls of the
// program's emulation functions and the errors without them; zero stores
// into vectors; code at file scope.
#include <vector>

#include "tests/codegen/codegen_fixture.h"

namespace {

// One row of the replacement table: `op` is the row asked for, not the one that ends up emitted.
// The types are held as pointers to the type variables, so they are read when the case runs, after
// its session has started, and not when the table is built. With `error` set, `expected` need only
// occur somewhere in the printed output; otherwise it must equal the emitted statements exactly.
struct ReplacementCase {
  const char *label;
  TargetFormat target;
  int op;
  QccType **typeA;   // null: no operand a
  QccType **typeB;   // null: no operand b
  const char *functions;  // program functions to declare, space-separated
  const char *expected;   // the statements, or the error text
  bool error;
};

// There is no SetUp: each test starts a session itself, because the target differs between tests
// and, in the table test, between cases.
class EmitReplacementTest : public ::testing::Test {
 protected:
  // Also runs when an ASSERT leaves a test early. After the table test this is a second call, as
  // each case has already ended its own session, so ending must be harmless when no session is
  // open.
  void TearDown() override { EndCodegenSession(); }
};

// Declares each space-separated name as a program function.
void DeclareFunctions(const char *names) {
  // A null list is treated as an empty one and declares nothing.
  std::string all = names ? names : "";
  size_t start = 0;
  // For "MulInt AddInt" the first pass takes positions 0 to 6 and restarts at 7; the second finds
  // no further space, ends at 13 and sets the start to 14, which stops the loop.
  while (start < all.size()) {
    size_t end = all.find(' ', start);
    if (end == std::string::npos) end = all.size();
    // An empty piece, from a leading or doubled space, is skipped. The name is copied to the hunk
    // because the substring is a temporary that dies with the statement.
    if (end > start)
      DeclareEmulationFunction(HunkStrdup(all.substr(start, end - start).c_str()));
    start = end + 1;
  }
}

// The table stores the address of this variable, so the value assigned at the start of each case
// is the one its operands use.
QccType *g_intPointer;  // pointer to integer, made per session

// Each row on its operands "a" and "b" for the case's target.
TEST_F(EmitReplacementTest, TableOfReplacements) {
  // In the expected text "-" is an empty operand and "1i" an integer constant. Its bits read as a
  // float are the smallest denormal, so integer 5 divided by it gives 5.0, and 5.0 times it gives
  // the bits of 5. Float complement is -1 - a. Remainder truncates through BITOR: for 7 and 3,
  // 2.33 becomes 2, 3 * 2 is 6 and 7 - 6 is 1. Exclusive or of 6 and 3 is (6 & -4) | (-7 & 3), so
  // 4 | 1 = 5. ADD_PIW counts words, hence scale 1 for integers, while SUB_I works on bytes, hence
  // 4.
  const std::vector<ReplacementCase> cases = {
      {"int+int through AddInt", TargetId, OP_ADD_I, &type_integer,
       &type_integer, "AddInt",
       "STORE_V a, parm0, -; STORE_V b, parm1, -; CALL2 AddInt, -, -", false},
      {"int+int without AddInt", TargetId, OP_ADD_I, &type_integer,
       &type_integer, "",
       "AddInt function not defined: cannot emulate int+int", true},
      {"int%int without ModInt", TargetId, OP_MOD_I, &type_integer,
       &type_integer, "", "ModInt function not defined: cannot emulate int%int",
       true},
      {"int+int on hexen2 passes in the call", TargetHexen2, OP_ADD_I,
       &type_integer, &type_integer, "AddInt", "CALL2H AddInt, a, b", false},
      {"int+int on jex is native", TargetJex, OP_ADD_I, &type_integer,
       &type_integer, "", "ADD_I a, b, temp_0+0", false},
      {"float == int converts by itof", TargetId, OP_EQ_FI, &type_float,
       &type_integer, "itof",
       "STORE_V b, parm0, -; CALL1 itof, -, -; EQ_F a, return, temp_0+0",
       false},
      {"float == int by the denormal division", TargetId, OP_EQ_FI,
       &type_float, &type_integer, "",
       "DIV_F b, 1i, temp_0+0; EQ_F a, temp_0+0, temp_1+0", false},
      {"int == int converts both sides", TargetId, OP_EQ_I, &type_integer,
       &type_integer, "",
       "DIV_F a, 1i, temp_0+0; DIV_F b, 1i, temp_1+0; "
       "EQ_F temp_0+0, temp_1+0, temp_2+0",
       false},
      {"float to int by the denormal product", TargetId, OP_C_FTOI,
       &type_float, nullptr, "", "MUL_F a, 1i, temp_0+0", false},
      {"integer store", TargetId, OP_STORE_I, &type_integer, &type_integer, "",
       "STORE_F a, b, -", false},
      {"int to float store", TargetId, OP_STORE_IF, &type_integer, &type_float,
       "", "DIV_F a, 1i, temp_0+0; STORE_F temp_0+0, b, -", false},
      {"string test on id", TargetId, OP_IFS, &type_string, nullptr, "",
       "NE_S a, \"\", temp_0+0; IF temp_0+0, -, -", false},
      {"float test on id", TargetId, OP_IFNOT_F, &type_float, nullptr, "",
       "NE_F a, 0f, temp_0+0; IFNOT temp_0+0, -, -", false},
      {"vector over float", TargetId, OP_DIV_VF, &type_vector, &type_float, "",
       "DIV_F 1f, b, temp_0+0; MUL_VF a, temp_0+0, temp_1+0", false},
      {"float complement", TargetJex, OP_BITNOT_F, &type_float, nullptr, "",
       "SUB_F -1f, a, temp_0+0", false},
      {"float exclusive or", TargetId, OP_BITXOR_F, &type_float, &type_float,
       "",
       "SUB_F -1f, b, temp_0+0; BITAND a, temp_0+0, temp_1+0; "
       "SUB_F -1f, a, temp_2+0; BITAND temp_2+0, b, temp_3+0; "
       "BITOR temp_1+0, temp_3+0, temp_4+0",
       false},
      {"float remainder without mod", TargetId, OP_MOD_F, &type_float,
       &type_float, "",
       "DIV_F a, b, temp_0+0; BITOR temp_0+0, temp_0+0, temp_1+0; "
       "MUL_F b, temp_1+0, temp_2+0; SUB_F a, temp_2+0, temp_3+0",
       false},
      {"float remainder through mod", TargetJex, OP_MOD_F, &type_float,
       &type_float, "mod", "CALL2H mod, a, b", false},
      {"operate-and-store exchanges the operands", TargetId, OP_MULSTORE_F,
       &type_float, &type_float, "", "MUL_F b, a, temp_0+0", false},
      {"operate-and-store on hexen2 is native", TargetHexen2, OP_MULSTORE_F,
       &type_float, &type_float, "", "MULSTORE_F a, b, temp_0+0", false},
      {"bit clear of the destination", TargetId, OP_BITCLR_F, &type_float,
       &type_float, "", "BITAND b, a, temp_0+0; SUB_F b, temp_0+0, temp_1+0",
       false},
      {"&~ of a variable never clobbers it", TargetJex, OP_BITCLR_F_2,
       &type_float, &type_float, "",
       "BITAND a, b, temp_0+0; SUB_F a, temp_0+0, temp_1+0", false},
      {"pointer comparison", TargetDp, OP_EQ_P, &g_intPointer, &g_intPointer,
       "", "EQ_I a, b, temp_0+0", false},
      {"pointer plus integer", TargetJex, OP_ADD_PI, &g_intPointer,
       &type_integer, "", "MUL_I b, 1i, temp_0+0; ADD_PIW a, temp_0+0, temp_1+0",
       false},
      {"pointer plus float converts the index", TargetJex, OP_ADD_PF,
       &g_intPointer, &type_float, "",
       "C_FTOI b, -, temp_0+0; MUL_I temp_0+0, 1i, temp_1+0; "
       "ADD_PIW a, temp_1+0, temp_2+0",
       false},
      {"pointer minus integer scales to bytes", TargetJex, OP_SUB_PI,
       &g_intPointer, &type_integer, "",
       "MUL_I b, 4i, temp_0+0; SUB_I a, temp_0+0, temp_1+0", false},
      {"pointer difference", TargetJex, OP_SUB_PP, &g_intPointer,
       &g_intPointer, "", "SUB_I a, b, temp_0+0; DIV_I temp_0+0, 4i, temp_1+0",
       false},
      {"pointer difference of other types", TargetJex, OP_SUB_PP,
       &g_intPointer, &type_pointer, "", "incompatible pointer types", true},
      {"word offset on id", TargetId, OP_ADD_PIW, &type_pointer, &type_integer,
       "MulInt AddInt",
       "STORE_V b, parm0, -; STORE_V 4i, parm1, -; CALL2 MulInt, -, -; "
       "STORE_V a, parm0, -; STORE_V return, parm1, -; CALL2 AddInt, -, -",
       false},
      {"load through a pointer on id", TargetId, OP_LOADP_F, &type_pointer,
       &type_integer, "",
       "memgetval function not defined: cannot emulate OP_LOADP_*", true},
      {"string plus integer", TargetJex, OP_ADD_SI, &type_string,
       &type_integer, "", "ADD_I a, b, temp_0+0", false},
      {"no replacement but jex has it", TargetId, OP_LOADA_F, &type_float,
       &type_integer, "",
       "Opcode \"=|LOADA_F\" not valid for target. Consider the use of: "
       "#pragma target jex",
       true},
      {"no replacement anywhere", TargetJex, OP_ANDSTORE_F, &type_float,
       &type_float, "", "Opcode \"&=|ANDSTORE_F\" is not supported.", true},
      {"internal struct load is refused", TargetJex, OP_LOADA_STRUCT,
       &type_float, &type_integer, "",
       "Opcode \"=|LOADA_STRUCT\" is not supported.", true},
  };
  // Each case gets a fresh session, so temporaries count from temp_0 again and the names "a" and
  // "b" can take other types.
  for (const ReplacementCase &c : cases) {
    SCOPED_TRACE(c.label);
    StartCodegenSession(c.target);
    // Must follow the session start and precede the operands, which read the variable through the
    // table. Both operands of a case share this one type, which the pointer difference row relies
    // on to divide by a single element size.
    g_intPointer = PointerTo(type_integer);
    BeginTestFunction("f");
    DeclareFunctions(c.functions);
    QccValue a = c.typeA ? MakeGlobal(*c.typeA, "a") : NoValue();
    QccValue b = c.typeB ? MakeGlobal(*c.typeB, "b") : NoValue();
    // Taken after the function and the operands are set up, so the comparison below covers just
    // what EmitOperation appends.
    int32_t first = g_program.numStatements;
    QccValue result = NoValue();
    // The parse error is caught and turned into a flag, so that the output can still be examined
    // afterwards and the loop can go on to the next case.
    bool failed =
        ThrowsParseError([&] { result = EmitOperation(c.op, a, b, 0); });
    EXPECT_EQ(failed, c.error) << CodegenPrinted();
    if (c.error) {
      // A substring search, since the output may hold more around the message.
      EXPECT_NE(CodegenPrinted().find(c.expected), std::string::npos)
          << CodegenPrinted();
    } else {
      EXPECT_EQ(StatementsFrom(first), c.expected);
      // Checked apart from the text: a replacement may itself be built from rows that need
      // replacing, and an expected string that names a row the target lacks must not pass.
      for (int32_t i = first; i < g_program.numStatements; i++)
        EXPECT_TRUE(RowValidForTarget(g_program.statements[i].op))
            << StatementText(g_program.statements[i]);
      // An internal complaint fails the case even when the statements match.
      EXPECT_EQ(CodegenPrinted().find("INTERNAL"), std::string::npos)
          << CodegenPrinted();
    }
    EndCodegenSession();
  }
}

// Result types of replaced rows follow the row that was asked for.
TEST_F(EmitReplacementTest, ResultTypesOfReplacements) {
  // Jex is used first because it has ADD_PIW and integer arithmetic, so the pointer and string
  // sums need no program functions.
  StartCodegenSession(TargetJex);
  BeginTestFunction("f");
  QccType *pointer = PointerTo(type_vector);
  QccValue p = EmitOperation(OP_ADD_PI, MakeGlobal(pointer, "p"),
                             MakeGlobal(type_integer, "i"), 0);
  EXPECT_EQ(p.type, pointer);
  // Statement 0 is already taken in a new session, so the body starts at 1. A vector fills three
  // words, hence the factor 3: index 2 moves the pointer by 6 words, or 24 bytes.
  EXPECT_EQ(StatementsFrom(1),
            "MUL_I i, 3i, temp_0+0; ADD_PIW p, temp_0+0, temp_1+0");
  QccValue s = EmitOperation(OP_ADD_SI, MakeGlobal(type_string, "s"),
                             MakeGlobal(type_integer, "i"), 0);
  // The sum is carried out by ADD_I, yet the result must stay a string, or later row selection
  // would treat it as a number.
  EXPECT_EQ(s.type, type_string);
  EXPECT_NE(CodegenPrinted().find("OP_ADD_SI: string+int may be unsafe"),
            std::string::npos);
  // Switches the target in the middle of the session. C_FTOI is native on jex, so without this the
  // conversion would not go through its replacement.
  g_targetOption = TargetId;
  QccValue i = EmitOperation(OP_C_FTOI, MakeGlobal(type_float, "x"),
                             NoValue(), 0);
  // The replacement is a MUL_F, whose own result would be a float; the type has to come from
  // C_FTOI instead.
  EXPECT_EQ(i.type, type_integer);
  EXPECT_NE(CodegenPrinted().find("ftoi emulation: denormals have limited "
                                  "precision"),
            std::string::npos);
}

// A constant 0 stored into a vector becomes the vector 0 0 0; constant
// conversions need no function.
TEST_F(EmitReplacementTest, ZeroStoresAndConstantConversions) {
  StartCodegenSession(TargetId);
  BeginTestFunction("f");
  // STORE_V copies three components, so a scalar zero as its source would leave two of them to
  // whatever lies next to the constant. The float and the integer zero must both be swapped for
  // the vector constant.
  EmitOperation(OP_STORE_V, FloatImmediate(0), MakeGlobal(type_vector, "v"),
                kEmitNoResult);
  EmitOperation(OP_STORE_V, IntegerImmediate(0), MakeGlobal(type_vector, "v"),
                kEmitNoResult);
  // Converted at compile time: the list below holds only the two stores, and the result is the
  // constant 5f. With a variable the same row would need itof or the denormal division.
  QccValue f = EmitOperation(OP_C_ITOF, IntegerImmediate(5), NoValue(), 0);
  EXPECT_EQ(StatementsFrom(1),
            "STORE_V '0 0 0', v, -; STORE_V '0 0 0', v, -");
  EXPECT_EQ(OperandText(f), "5f");
}

// The implicit conversion to integer: floats and pointers to float are
// converted (an error with typeexplicit), integers pass unchanged.
TEST_F(EmitReplacementTest, ConversionToInteger) {
  StartCodegenSession(TargetJex);
  BeginTestFunction("body");
  QccValue i = MakeGlobal(type_integer, "i");
  // The same definition comes back, so no copy is made and no statement appears for it in the list
  // below.
  EXPECT_EQ(ToInteger(i).def, i.def);
  QccValue converted = ToInteger(MakeGlobal(type_float, "x"));
  // For a pointer the value it points to is wanted, not the address: a single CP_FTOI both loads
  // the float and converts it.
  QccValue loaded = ToInteger(MakeGlobal(PointerTo(type_float), "p"));
  EXPECT_EQ(converted.type, type_integer);
  EXPECT_EQ(loaded.type, type_integer);
  EXPECT_EQ(StatementsFrom(1),
            "C_FTOI x, -, temp_0+0; CP_FTOI p, -, temp_1+0");
  // Set only after the conversions above, which rely on it being off; from here the same float
  // conversion has to fail.
  SetFlag(FlagTypeexplicit, true);
  EXPECT_TRUE(ThrowsParseError([] { ToInteger(MakeGlobal(type_float, "x")); }));
  EXPECT_NE(CodegenPrinted().find("Implicit type mismatch. Needed integer, "
                                  "got float."),
            std::string::npos);
}

// With no result wanted the result temporary is free again at once.
TEST_F(EmitReplacementTest, NoResultFreesTheTemporary) {
  StartCodegenSession(TargetId);
  BeginTestFunction("body");
  // Without the keep flags the operation also gives up its references to the operands, which the
  // last check of this test looks at for the first one.
  QccValue none = EmitOperation(OP_ADD_F, MakeGlobal(type_float, "x"),
                                MakeGlobal(type_float, "y"), kEmitNoResult);
  EXPECT_EQ(none.def, nullptr);
  // The first statement of the body, as index 0 is taken before any code is emitted.
  const QccStatement &added = g_program.statements[1];
  // The statement still writes to a real temporary although the caller gets no value. This is an
  // ASSERT because the next check uses that definition.
  ASSERT_TRUE(IsTemp(OperandDef(added.c)));
  // A count left above 0 would keep the temporary occupied, as no caller holds a value with which
  // to release it.
  EXPECT_EQ(OperandDef(added.c)->refCount, 0);
  EXPECT_EQ(OperandDef(g_program.statements[1].a)->refCount, 0);
}

// Statements at file scope are refused.
TEST_F(EmitReplacementTest, NoStatementsAtFileScope) {
  // BeginTestFunction is left out on purpose: without it the emitter is at file scope.
  StartCodegenSession(TargetId);
  EXPECT_TRUE(ThrowsParseError([] {
    EmitOperation(OP_ADD_F, MakeGlobal(type_float, "x"),
                  MakeGlobal(type_float, "y"), 0);
  }));
  EXPECT_NE(CodegenPrinted().find("Unable to generate statements at global "
                                  "scope."),
            std::string::npos);
  // Still the count of a new session, so the refusal comes before anything is appended.
  EXPECT_EQ(g_program.numStatements, 1);
}

}  // namespace

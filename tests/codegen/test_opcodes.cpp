// The instruction table, the per-target rule and statement emission.
#include <cstring>

#include "tests/codegen/opcodes_test_setup.h"
#include "tools/qcvm/ops.h"

namespace {

class OpcodesTest : public ::testing::Test {
 protected:
  void SetUp() override { StartOpcodesTestRun(); }
};

// Row numbers are the opcodes of the file format: every real row carries
// the name the executor (tools/qcvm, whose table is written apart) runs
// under that number, so a row out of place would run as another
// instruction. The rows of the second instruction set are version 7.
TEST_F(OpcodesTest, RowsMatchTheExecutorsInstructionNumbers) {
  static_assert(kLastRealOpcode + 1 == int(kQcvmOpCount));
  for (int op = 0; op <= kLastRealOpcode; op++) {
    EXPECT_STREQ(g_opcodes[op].name, g_qcvmOps[op].name) << "row " << op;
    EXPECT_STREQ(OpcodeName(op), g_opcodes[op].name);
    EXPECT_EQ(g_opcodes[op].version, op <= OP_BITOR ? 6 : 7) << g_opcodes[op].name;
  }
  EXPECT_STREQ(OpcodeName(-1), "<BAD OPCODE>");
  EXPECT_STREQ(OpcodeName(kOpcodeCount), "<BAD OPCODE>");
}

// Every name finds its own row, except the second of the three pairs.
TEST_F(OpcodesTest, LookupByNameTakesTheFirstRow) {
  for (int op = 0; op < kOpcodeCount; op++) {
    int expected = op;
    if (op == 216) expected = 209;
    if (op == 261) expected = 90;
    if (op == 262) expected = 222;
    EXPECT_EQ(RowByName(g_opcodes[op].name), expected) << g_opcodes[op].name;
  }
  EXPECT_EQ(RowByName("add_f"), -1);
  EXPECT_EQ(RowByName("NOSUCH"), -1);
  EXPECT_EQ(RowByName(""), -1);
}

// Operand types are the built-in types of the current run.
TEST_F(OpcodesTest, OperandTypesAreTheSessionTypes) {
  EXPECT_EQ(OpcodeTypeA(OP_MUL_FV), type_float);
  EXPECT_EQ(OpcodeTypeB(OP_MUL_FV), type_vector);
  EXPECT_EQ(OpcodeTypeC(OP_MUL_FV), type_vector);
  EXPECT_EQ(OpcodeTypeA(OP_NOT_S), type_vector);  // as the table has it
  EXPECT_EQ(OpcodeTypeC(OP_FLDADDRESS), type_pointer);
  EXPECT_EQ(OpcodeTypeB(OP_LOADF_F), type_field);
  EXPECT_EQ(OpcodeTypeA(OP_MULSTOREP_IF), type_intpointer);
  EXPECT_EQ(OpcodeTypeA(OP_ADDSTOREP_FI), type_floatpointer);
  EXPECT_EQ(OpcodeTypeA(OP_CASE), type_variant);
  EXPECT_EQ(OpcodeTypeC(OP_EQ_I), type_integer);
  EXPECT_EQ(OpcodeTypeC(OP_EQ_FI), type_float);
  EXPECT_EQ(OpcodeTypeB(OP_IF), nullptr);
  EXPECT_EQ(OpcodeTypeA(OP_GOTO), nullptr);
  EXPECT_EQ(OpcodeTypeB(OP_GOTO), type_void);
  EXPECT_EQ(g_opcodes[OP_BOUNDCHECK].kindC, OperandNone);

  // A new run has new type records; the rows follow them.
  StartOpcodesTestRun();
  EXPECT_EQ(OpcodeTypeA(OP_ADD_F), type_float);
}

struct TargetCase {
  int op;
  int target;
  bool valid;
};

// The per-target rule.
TEST_F(OpcodesTest, TargetsAcceptTheirRows) {
  const TargetCase cases[] = {
      {OP_ADD_F, TargetId, true},          {OP_BITOR, TargetId, true},
      {OP_MULSTORE_F, TargetId, false},    {OP_ADD_I, TargetId, false},
      {OP_BITOR, TargetKk7, true},         {OP_MULSTORE_F, TargetKk7, false},
      {OP_DONE, TargetQtest, true},        {OP_CALL1H, TargetQtest, false},
      {OP_SWITCH_F, TargetHexen2, true},   {OP_SWITCH_V, TargetHexen2, false},
      {OP_SWITCH_S, TargetHexen2, false},  {OP_SWITCH_E, TargetHexen2, false},
      {OP_SWITCH_FNC, TargetHexen2, false}, {OP_CASE, TargetHexen2, true},
      {OP_CALL1H, TargetHexen2, true},     {OP_CALL8H, TargetHexen2, true},
      {OP_STORE_I, TargetHexen2, false},   {OP_STORE_IF, TargetDp, true},
      {OP_STORE_I, TargetDp, false},       {OP_MULSTORE_F, TargetDp, true},
      {OP_FETCH_GBL_F, TargetDp, false},   {OP_CWSTATE, TargetDp, false},
      {OP_THINKTIME, TargetDp, true},      {OP_BITSET_F, TargetDp, false},
      {OP_BITCLRP_F, TargetDp, false},     {OP_RAND0, TargetDp, true},
      {OP_CP_ITOF, TargetDp, false},       {OP_LOADF_I, TargetDp, true},
      {OP_LOADA_F, TargetDp, false},       {OP_LOADA_I, TargetDp, false},
      {OP_STORE_P, TargetDp, true},        {OP_STOREP_C, TargetDp, false},
      {OP_LOADP_C, TargetDp, false},       {OP_MUL_VI, TargetDp, true},
      {OP_MUL_IV, TargetDp, false},        {OP_GLOAD_FNC, TargetDp, true},
      {OP_BOUNDCHECK, TargetDp, false},    {OP_IFNOT_F, TargetDp, false},
      {OP_ADD_I, TargetDp, true},          {OP_IFNOT_F, TargetJex, true},
      {OP_BOUNDCHECK, TargetJexDbg, true}, {OP_SWITCH_S, TargetJexH2, true},
      {OP_EMULATED, TargetJex, false},  {OP_ADD_F, 8, false},
      {OP_ADD_F, -1, false},
  };
  for (const TargetCase &c : cases)
    EXPECT_EQ(RowValidForTargetFormat(c.op, c.target), c.valid)
        << OpcodeName(c.op) << " target " << c.target;

  // No target accepts the internal forms; the check follows the option.
  for (int target = 0; target < TargetCount; target++)
    for (int op = kLastRealOpcode + 1; op < kOpcodeCount; op++)
      EXPECT_FALSE(RowValidForTargetFormat(op, target)) << op;
  g_targetOption = TargetHexen2;
  EXPECT_TRUE(RowValidForTarget(OP_CALL2H));
  g_targetOption = TargetId;
  EXPECT_FALSE(RowValidForTarget(OP_CALL2H));
}

struct PropertyCase {
  int op;
  bool writesC, writesB, plain;
};

// Instruction properties used by the flow checks and optimisations.
TEST_F(OpcodesTest, InstructionPropertiesFollowTheRowGroups) {
  const PropertyCase cases[] = {
      {OP_ADD_F, true, false, true},       {OP_NOT_F, true, false, true},
      {OP_LOADF_V, true, false, true},     {OP_STORE_F, false, true, true},
      {OP_STOREP_FNC, false, true, true},  {OP_RETURN, false, false, false},
      {OP_DONE, false, false, false},      {OP_IF, false, false, false},
      {OP_CALL1, false, false, false},     {OP_STATE, false, false, false},
      {OP_MULSTORE_F, false, true, true},  {OP_FETCH_GBL_V, true, false, true},
      {OP_THINKTIME, false, false, false}, {OP_BITCLRP_F, false, true, true},
      {OP_RAND0, false, false, false},     {OP_CALL2H, false, false, false},
      {OP_STORE_FI, false, true, true},    {OP_ADD_I, true, false, true},
      {OP_IFS, false, false, false},       {OP_LOADA_F, true, false, true},
      {OP_STORE_P, false, true, true},     {OP_STOREP_C, false, true, true},
      {OP_LOADP_C, false, true, true},     {OP_BOUNDCHECK, false, false, false},
      {OP_PUSH, true, false, true},        {OP_POP, false, false, false},
      {OP_SWITCH_I, false, false, false},  {OP_IFNOT_F, false, false, false},
      {OP_STOREP_P, true, true, true},     {OP_SUB_PP, true, false, true},
  };
  for (const PropertyCase &c : cases) {
    SCOPED_TRACE(OpcodeName(c.op));
    EXPECT_EQ(OpcodeWritesC(c.op), c.writesC);
    EXPECT_EQ(OpcodeWritesB(c.op), c.writesB);
    EXPECT_EQ(OpcodeIsPlainComputation(c.op), c.plain);
  }
}

// Emission appends at the count, copies operands and stamps the line of the
// token just consumed.
TEST_F(OpcodesTest, EmitStatementAppendsAndReturnsTheStatement) {
  QccDef *a = MakeDef(type_float, "a", nullptr, 0, nullptr, 0, true, 0);
  QccDef *b = MakeDef(type_float, "b", nullptr, 0, nullptr, 0, true, 0);
  g_lexer.previousTokenLine = 17;
  g_lexer.line = 19;
  QccStatement *first = EmitStatement(OP_ADD_F, ValueOf(a), ValueOf(b),
                                      QccValue{a, 0, type_float});
  EXPECT_EQ(first, &g_program.statements[1]);
  EXPECT_EQ(g_program.numStatements, 2);
  EXPECT_EQ(first->op, OP_ADD_F);
  EXPECT_EQ(OperandDef(first->a), a);
  EXPECT_EQ(OperandDef(first->b), b);
  EXPECT_EQ(StatementLine(*first), 17);
  QccStatement *jump =
      EmitStatement(OP_GOTO, QccValue{nullptr, 5, nullptr}, NoValue(),
                    NoValue());
  EXPECT_EQ(jump, &g_program.statements[2]);
  SetOperandOffset(jump, 0, -1);  // patched later by the caller
  EXPECT_EQ(OperandOffset(g_program.statements[2], 0), -1);
}

// A row the target does not accept is parse error 87 naming operator and
// row; nothing is appended. The unchecked form may skip the check.
TEST_F(OpcodesTest, RejectedRowIsParseError87) {
  EXPECT_THROW(EmitStatement(OP_ADD_I, NoValue(), NoValue(), NoValue()),
               ParseErrorSignal);
  EXPECT_EQ(g_program.numStatements, 1);
  EXPECT_NE(OpcodesTestPrinted().find(
                "Opcode \"+|ADD_I\" not valid for target. Consider the use "
                "of: #pragma target jex"),
            std::string::npos)
      << OpcodesTestPrinted();

  EXPECT_THROW(EmitStatementUnchecked(OP_SWITCH_S, NoValue(), NoValue(),
                                      NoValue(), false),
               ParseErrorSignal);
  QccStatement *st = EmitStatementUnchecked(OP_ADD_I, NoValue(), NoValue(),
                                            NoValue(), true);
  EXPECT_EQ(st->op, OP_ADD_I);
  EXPECT_EQ(g_program.numStatements, 2);

  g_targetOption = TargetJex;
  EXPECT_NO_THROW(EmitStatement(OP_ADD_I, NoValue(), NoValue(), NoValue()));
  EXPECT_THROW(EmitStatement(OP_ADD_SI, NoValue(), NoValue(), NoValue()),
               ParseErrorSignal);
  EXPECT_THROW(EmitStatementUnchecked(kOpcodeCount, NoValue(), NoValue(),
                                      NoValue(), true),
               ParseErrorSignal);
}

// A full statement array is the writer's fatal error, never an overrun.
TEST(OpcodesFullArrayTest, FullStatementArrayIsFatal) {
  StartOpcodesTestRun(8);
  for (int i = 1; i < 8; i++)
    EmitStatement(OP_DONE, NoValue(), NoValue(), NoValue());
  EXPECT_EQ(g_program.numStatements, 8);
  EXPECT_THROW(EmitStatement(OP_DONE, NoValue(), NoValue(), NoValue()),
               FatalCompileError);
  EXPECT_EQ(g_program.numStatements, 8);
  EXPECT_NE(OpcodesTestPrinted().find("Too many statements - 9"),
            std::string::npos)
      << OpcodesTestPrinted();
}

}  // namespace

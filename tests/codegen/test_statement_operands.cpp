// Stored statement operands: the type read back is the type emitted, whether
// it comes from the definition, the row or the side table, and stays so
// when definitions are retyped and statements are changed or moved.
#include "tests/codegen/opcodes_test_setup.h"

namespace {

class StatementOperandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartOpcodesTestRun();
    global_ = MakeDef(type_float, "g", nullptr, 0, nullptr, 0, true, 0);
    vec_ = MakeDef(type_vector, "v", nullptr, 0, nullptr, 0, true, 0);
  }
  void TearDown() override { ResetTemps(); }

  // Expects operand `slot` of statement `index` to read back as `value`.
  static void ExpectOperand(int32_t index, int slot, const QccValue &value) {
    QccValue got = UnpackOperandAt(g_program.statements[index], slot);
    EXPECT_EQ(got.def, value.def) << "statement " << index << " slot " << slot;
    EXPECT_EQ(got.offset, value.offset) << "statement " << index << " slot " << slot;
    EXPECT_EQ(got.type, value.type) << "statement " << index << " slot " << slot;
  }

  QccDef *global_ = nullptr;
  QccDef *vec_ = nullptr;
};

// Every source of a type reads back exactly, also after the temporaries
// named are handed out again with other types.
TEST_F(StatementOperandsTest, TypesReadBackAsEmittedAfterTempsAreRetyped) {
  QccValue temp = NewTemp(type_float);
  QccValue pointer{temp.def, 0, PointerTo(type_vector)};
  struct Case {
    int op;
    QccValue a, b, c;
  };
  const Case cases[] = {
      // own type, a component with the row's type, no type at all
      {OP_ADD_F, ValueOf(global_), QccValue{vec_, 1, type_float}, temp},
      {OP_GOTO, QccValue{nullptr, 3, nullptr}, NoValue(), NoValue()},
      // a temporary of another type than the row's, a pointer type
      {OP_RETURN, temp, NoValue(), NoValue()},
      {OP_FLDADDRESS, ValueOf(global_), ValueOf(global_), pointer},
      // a definition read with a type of neither
      {OP_STORE_V, QccValue{global_, 0, type_vector}, ValueOf(vec_), NoValue()},
  };
  int32_t first = g_program.numStatements;
  for (const Case &c : cases) EmitStatementUnchecked(c.op, c.a, c.b, c.c, true);
  temp.def->type = type_vector;  // the slot handed out again
  for (size_t i = 0; i < std::size(cases); i++) {
    int32_t index = first + int32_t(i);
    ExpectOperand(index, 0, cases[i].a);
    ExpectOperand(index, 1, cases[i].b);
    ExpectOperand(index, 2, cases[i].c);
  }
}

// A changed row, a statement copied over another, a statement emitted again
// where one was taken back and a function's widened type keep the types the
// operands had.
TEST_F(StatementOperandsTest, ChangesToStatementsKeepOperandTypes) {
  QccValue temp = NewTemp(type_float);
  QccStatement *store = EmitStatement(OP_STORE_F, temp, ValueOf(global_), NoValue());
  SetStatementOp(store, OP_STORE_V);
  ExpectOperand(1, 0, temp);
  ExpectOperand(1, 1, ValueOf(global_));

  QccValue odd{global_, 0, type_string};
  EmitStatement(OP_STORE_F, ValueOf(global_), ValueOf(global_), NoValue());
  EmitStatement(OP_STORE_S, odd, odd, NoValue());
  CopyStatementTo(2, 3);
  EXPECT_EQ(g_program.statements[2].op, OP_STORE_S);
  ExpectOperand(2, 0, odd);
  ExpectOperand(2, 1, odd);

  g_program.numStatements = 3;  // taken back, then emitted again
  QccValue other{global_, 0, type_entity};
  EmitStatement(OP_STORE_S, other, ValueOf(global_), NoValue());
  ExpectOperand(3, 0, other);
  ExpectOperand(3, 1, ValueOf(global_));

  QccType *narrow = type_function;
  QccDef *f = MakeDef(narrow, "f", nullptr, 0, nullptr, 0, true, 0);
  EmitStatement(OP_CALL0, ValueOf(f), NoValue(), NoValue());
  KeepOperandTypes(f, narrow);
  f->type = type_float;  // stands in for the widened function type
  ExpectOperand(4, 0, QccValue{f, 0, narrow});
}

}  // namespace

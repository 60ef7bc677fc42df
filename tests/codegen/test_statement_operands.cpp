// Stored statement operands: the type read back is the type emitted, whether
// it comes from the definition, the row or the side table, and stays so
// when definitions are retyped and statements are changed or moved; the
// definition and offset read back too, whether the operand's word holds
// them or the offset is listed, also after statements are rewritten; so
// does the line, held in 16 bits or listed.
#include <climits>

#include "compiler/codegen/emit.h"
#include "compiler/codegen/flow_checks.h"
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

// Offsets around the word's limits read back exactly: a definition's
// offset of 0 to 6 is held in the word, 7 and above or below 0 listed; a
// plain value (a jump distance, a number) is held within 29 signed bits.
TEST_F(StatementOperandsTest, OffsetsAndValuesReadBackAtTheWordLimits) {
  const int32_t defOffsets[] = {0, 1, 6, 7, 8, 15, 1000, -1, INT32_MIN};
  const int32_t values[] = {0,         1,           -1,        (1 << 28) - 1, -(1 << 28),
                            1 << 28,   -(1 << 28) - 1, INT32_MAX, INT32_MIN};
  std::vector<QccValue> emitted;
  for (int32_t offset : defOffsets) emitted.push_back(QccValue{vec_, offset, type_float});
  for (int32_t value : values) emitted.push_back(QccValue{nullptr, value, nullptr});
  // Each value in turn in every slot, beside two others, so listed
  // operands sit next to words of the same statement.
  const int32_t first = g_program.numStatements;
  const size_t n = emitted.size();
  for (size_t i = 0; i < n; i++)
    EmitStatementUnchecked(OP_ADD_F, emitted[i], emitted[(i + 1) % n], emitted[(i + 2) % n], true);
  for (size_t i = 0; i < n; i++) {
    const QccStatement &st = g_program.statements[first + int32_t(i)];
    for (int slot = 0; slot < 3; slot++) {
      const QccValue &value = emitted[(i + size_t(slot)) % n];
      ExpectOperand(first + int32_t(i), slot, value);
      EXPECT_EQ(OperandDef(StatementOperand(st, slot)), value.def);
      EXPECT_EQ(OperandOffset(st, slot), value.offset) << "statement " << i << " slot " << slot;
    }
  }
}

// A statement rewritten in place reads back what was last stored, as
// operands move between the word and the side table: jump patching, an
// offset set, a definition replaced, a statement copied over another and
// one emitted again where a statement was taken back.
TEST_F(StatementOperandsTest, RewritesAcrossTheWordLimitReadBackLastStored) {
  QccDef *other = MakeDef(type_vector, "w", nullptr, 0, nullptr, 0, true, 0);
  const int32_t jump = g_program.numStatements;
  EmitStatementUnchecked(OP_IFNOT, ValueOf(global_), QccValue{nullptr, 2, nullptr}, NoValue(), true);
  const int32_t far = 1 << 30;
  for (int32_t target : {jump + far, jump - 3, jump - far - 5, jump + 7}) {
    PatchJump(jump, target);
    EXPECT_EQ(JumpTarget(jump, 1), target);
    ExpectOperand(jump, 0, ValueOf(global_));
  }

  const int32_t store = g_program.numStatements;
  EmitStatementUnchecked(OP_STORE_F, QccValue{vec_, 3, type_float}, QccValue{vec_, 40, type_float},
                         NoValue(), true);
  QccStatement *st = &g_program.statements[store];
  SetOperandOffset(st, 0, 20);   // word to listed
  SetOperandOffset(st, 1, 2);    // listed to word
  SetOperandDef(st, 0, other);   // the listed offset stays
  ExpectOperand(store, 0, QccValue{other, 20, type_float});
  ExpectOperand(store, 1, QccValue{vec_, 2, type_float});
  SetOperandOffset(st, 0, 1);
  ExpectOperand(store, 0, QccValue{other, 1, type_float});

  // Copies in both directions between a listed and a held operand.
  const int32_t wide = g_program.numStatements;
  EmitStatementUnchecked(OP_STORE_F, QccValue{vec_, 33, type_float}, QccValue{other, 1000, type_float},
                         NoValue(), true);
  CopyStatementTo(store, wide);
  ExpectOperand(store, 0, QccValue{vec_, 33, type_float});
  ExpectOperand(store, 1, QccValue{other, 1000, type_float});
  EXPECT_TRUE(SameStoredOperand(g_program.statements[store], g_program.statements[wide], 1));
  SetOperandOffset(&g_program.statements[wide], 1, 1001);
  EXPECT_FALSE(SameStoredOperand(g_program.statements[store], g_program.statements[wide], 1));
  EmitStatementUnchecked(OP_STORE_F, ValueOf(global_), QccValue{other, 4, type_float}, NoValue(), true);
  CopyStatementTo(wide, wide + 1);
  ExpectOperand(wide, 1, QccValue{other, 4, type_float});
  // The same definition and offset read with another type: the same
  // operand.
  const int32_t pair = g_program.numStatements;
  EmitStatementUnchecked(OP_STORE_F, QccValue{other, 4, type_float}, ValueOf(global_), NoValue(), true);
  EmitStatementUnchecked(OP_STORE_F, QccValue{other, 4, type_string}, ValueOf(global_), NoValue(), true);
  EXPECT_TRUE(SameStoredOperand(g_program.statements[pair], g_program.statements[pair + 1], 0));

  // Taken back and emitted again: the earlier listed offset is not read,
  // and a listed one stored again replaces it.
  g_program.numStatements = store;
  EmitStatementUnchecked(OP_STORE_F, QccValue{vec_, 5, type_float}, ValueOf(global_), NoValue(), true);
  ExpectOperand(store, 0, QccValue{vec_, 5, type_float});
  ExpectOperand(store, 1, ValueOf(global_));
  SetOperandOffset(&g_program.statements[store], 1, 77);
  ExpectOperand(store, 1, QccValue{global_, 77, type_float});
}

// Lines around the 16-bit code read back, as emitted, set, copied and
// emitted again where a statement was taken back.
TEST_F(StatementOperandsTest, LinesReadBackAroundTheCodeLimit) {
  const int32_t lines[] = {0, 1, 65534, 65535, 65536, INT32_MAX, -1};
  const int32_t first = g_program.numStatements;
  for (int32_t line : lines) {
    g_lexer.previousTokenLine = line;
    EmitStatementUnchecked(OP_ADD_F, ValueOf(global_), ValueOf(global_), ValueOf(global_), true);
  }
  for (size_t i = 0; i < std::size(lines); i++)
    EXPECT_EQ(StatementLine(g_program.statements[first + int32_t(i)]), lines[i]) << i;

  QccStatement *st = &g_program.statements[first];
  for (int32_t line : {200000, 7, -5, 65535, 3}) {
    SetStatementLine(st, line);
    EXPECT_EQ(StatementLine(*st), line);
  }
  const int32_t big = first + 5;  // INT32_MAX
  CopyStatementTo(first, big);
  EXPECT_EQ(StatementLine(*st), INT32_MAX);
  CopyStatementTo(big, first + 1);
  EXPECT_EQ(StatementLine(g_program.statements[big]), 1);

  g_program.numStatements = first + 6;  // takes back the line -1
  g_lexer.previousTokenLine = 12;
  EmitStatementUnchecked(OP_ADD_F, ValueOf(global_), ValueOf(global_), ValueOf(global_), true);
  EXPECT_EQ(StatementLine(g_program.statements[first + 6]), 12);
  ExpectOperand(first + 6, 0, ValueOf(global_));
}

// A GOTO to a RETURN becomes a copy of the RETURN, whose listed offset
// comes along; the GOTO's line stays.
TEST_F(StatementOperandsTest, JumpReplacedByItsReturnKeepsAListedOffset) {
  const int32_t first = g_program.numStatements;
  g_lexer.previousTokenLine = 3;
  EmitStatementUnchecked(OP_GOTO, QccValue{nullptr, 2, nullptr}, NoValue(), NoValue(), true);
  g_lexer.previousTokenLine = 4;
  EmitStatementUnchecked(OP_DONE, NoValue(), NoValue(), NoValue(), true);
  EmitStatementUnchecked(OP_RETURN, QccValue{vec_, 40, type_vector}, NoValue(), NoValue(), true);
  ShortenJumpChains(first, g_program.numStatements);
  const QccStatement &copied = g_program.statements[first];
  EXPECT_EQ(copied.op, OP_RETURN);
  EXPECT_EQ(StatementLine(copied), 3);
  ExpectOperand(first, 0, QccValue{vec_, 40, type_vector});
}

}  // namespace

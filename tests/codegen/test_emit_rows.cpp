// Row selection by operand types, the comparison and logic checks, and a
// walk of every row on every target: nothing the target rejects may reach
// the statement array.
#include <functional>
#include <string>
#include <vector>

#include "tests/codegen/codegen_fixture.h"

namespace {

// Operator lists as the expression parser holds them, ended by -1.
const int32_t kMultiplicative[] = {
    OP_MUL_F, OP_MUL_V, OP_MUL_FV, OP_MUL_IV, OP_MUL_VF, OP_MUL_VI, OP_MUL_I,
    OP_MUL_FI, OP_MUL_IF, OP_DIV_F, -1};
const int32_t kAdditive[] = {OP_ADD_F,  OP_ADD_V,  OP_ADD_I,  OP_ADD_FI,
                             OP_ADD_IF, OP_ADD_SF, OP_ADD_PF, OP_ADD_FP,
                             OP_ADD_PI, OP_ADD_IP, OP_SUB_F,  -1};
const int32_t kEquality[] = {OP_EQ_F,  OP_EQ_V,  OP_EQ_S, OP_EQ_E, OP_EQ_FNC,
                             OP_EQ_I,  OP_EQ_IF, OP_EQ_FI, OP_EQ_P, OP_NE_F,
                             -1};
const int32_t kFieldLoads[] = {OP_LOADF_F,  OP_LOADF_V,  OP_LOADF_S,
                               OP_LOADF_E,  OP_LOADF_FI, OP_LOADF_FU,
                               OP_LOADF_I,  OP_LOADF_P,  -1};

struct RowCase {
  const char *label;
  const int32_t *list;
  std::function<QccValue()> left, right;
  int expected;
  const char *warning;  // expected in the output, or null for none
};

class EmitRowSelectionTest : public CodegenTest {};

QccValue Var(QccType *type, const char *name) { return MakeGlobal(type, name); }

// The row chosen for each pair of operands.
TEST_F(EmitRowSelectionTest, RowsByOperandTypes) {
  const std::vector<RowCase> cases = {
      {"float * float", kMultiplicative, [] { return Var(type_float, "f"); },
       [] { return Var(type_float, "g"); }, OP_MUL_F, nullptr},
      {"vector * vector", kMultiplicative, [] { return Var(type_vector, "v"); },
       [] { return Var(type_vector, "w"); }, OP_MUL_V, nullptr},
      {"float * vector", kMultiplicative, [] { return Var(type_float, "f"); },
       [] { return Var(type_vector, "v"); }, OP_MUL_FV, nullptr},
      {"vector * integer", kMultiplicative, [] { return Var(type_vector, "v"); },
       [] { return Var(type_integer, "i"); }, OP_MUL_VI, nullptr},
      {"integer * integer", kMultiplicative,
       [] { return Var(type_integer, "i"); },
       [] { return Var(type_integer, "j"); }, OP_MUL_I, nullptr},
      {"float * integer", kMultiplicative, [] { return Var(type_float, "f"); },
       [] { return Var(type_integer, "i"); }, OP_MUL_FI, nullptr},
      {"integer constant 0 fits a float row", kMultiplicative,
       [] { return IntegerImmediate(0); },
       [] { return Var(type_float, "f"); }, OP_MUL_IF, nullptr},
      {"string + float", kAdditive, [] { return Var(type_string, "s"); },
       [] { return Var(type_float, "f"); }, OP_ADD_SF, nullptr},
      {"float + pointer", kAdditive, [] { return Var(type_float, "f"); },
       [] { return Var(type_pointer, "p"); }, OP_ADD_FP, nullptr},
      {"vector for float warns", kAdditive, [] { return Var(type_vector, "v"); },
       [] { return Var(type_float, "f"); }, OP_ADD_F,
       "Implicit conversion from vector to float"},
      {"entity == 0", kEquality, [] { return Var(type_entity, "e"); },
       [] { return FloatImmediate(0); }, OP_EQ_E, nullptr},
      {"0 == function", kEquality, [] { return FloatImmediate(0); },
       [] { return Var(type_function, "fn"); }, OP_EQ_FNC, nullptr},
      {"entity == 1 does not fit", kEquality,
       [] { return Var(type_entity, "e"); },
       [] { return FloatImmediate(1); }, OP_EQ_F,
       "type mismatch for == (entity and float)"},
      {"variant == string", kEquality, [] { return Var(type_variant, "va"); },
       [] { return Var(type_string, "s"); }, OP_EQ_S, nullptr},
      {"field load of a vector", kFieldLoads,
       [] { return Var(type_entity, "e"); },
       [] { return Var(FieldOf(type_vector), "fv"); }, OP_LOADF_V, nullptr},
      {"field load of an integer", kFieldLoads,
       [] { return Var(type_entity, "e"); },
       [] { return Var(FieldOf(type_integer), "fi"); }, OP_LOADF_I, nullptr},
  };
  for (const RowCase &c : cases) {
    SCOPED_TRACE(c.label);
    size_t printed = CodegenPrinted().size();
    int32_t errors = g_diag.errorCount;
    QccValue left = c.left(), right = c.right();
    EXPECT_EQ(SelectRow(left, right, c.list), c.expected);
    std::string output = CodegenPrinted().substr(printed);
    if (c.warning) {
      EXPECT_NE(output.find(c.warning), std::string::npos) << output;
    } else {
      EXPECT_EQ(output, "");
      EXPECT_EQ(g_diag.errorCount, errors);
    }
  }
}

// No fitting row is an error counted by the run (a warning with lax),
// with a note for each operand's definition.
TEST_F(EmitRowSelectionTest, MismatchIsCountedAsAnErrorUnlessLax) {
  QccValue s = MakeGlobal(type_string, "s");
  QccValue e = MakeGlobal(type_entity, "e");
  EXPECT_EQ(SelectRow(s, e, kMultiplicative), OP_MUL_F);
  EXPECT_EQ(g_diag.errorCount, 1);
  EXPECT_NE(CodegenPrinted().find("type mismatch for * (string and entity)"),
            std::string::npos);
  EXPECT_NE(CodegenPrinted().find("string s  is defined here"),
            std::string::npos);
  SetFlag(FlagLax, true);
  EXPECT_EQ(SelectRow(s, e, kMultiplicative), OP_MUL_F);
  EXPECT_EQ(g_diag.errorCount, 1);
  EXPECT_EQ(g_diag.warningCount, 1);
}

// A field stands for its value type only while a class is compiled (a
// class as the declaration parser makes one: a named entity type).
TEST_F(EmitRowSelectionTest, FieldOperandsInsideAClass) {
  QccValue f = MakeGlobal(type_float, "f");
  QccValue field = MakeGlobal(FieldOf(type_float), "health");
  const int32_t list[] = {OP_ADD_F, OP_ADD_V, -1};
  EXPECT_EQ(SelectRow(f, field, list), OP_ADD_F);
  EXPECT_GT(g_diag.errorCount, 0);  // not outside a class
  g_diag.errorCount = 0;
  QccType *monster = NewType("Monster", kTypeEntity, true);
  monster->parent = type_entity;
  g_defs.currentClass = monster;
  EXPECT_EQ(SelectRow(f, field, list), OP_ADD_F);
  EXPECT_EQ(g_diag.errorCount, 0);
}

// Comparisons of incompatible types, constant comparisons and identical
// logic operands warn whether or not folding is on.
TEST_F(EmitRowSelectionTest, ComparisonAndLogicChecks) {
  BeginTestFunction("body");
  struct Check {
    int op;
    QccValue a, b;
    const char *warning;
  };
  QccValue f = MakeGlobal(type_float, "f");
  QccValue e = MakeGlobal(type_entity, "e");
  const Check checks[] = {
      {OP_EQ_F, f, e, "'==' type mismatch: float with entity"},
      {OP_LT_F, FloatImmediate(1), FloatImmediate(2),
       "Result of comparison is constant"},
      {OP_NE_F, f, f, "Result of comparison is constant"},
      {OP_AND_F, f, f, "Parameter offsets for && are the same"},
      {OP_OR_F, f, f, "Parameters for || are the same"},
      {OP_OR_F, f, FloatImmediate(1), "Result of comparison is constant"},
  };
  for (const Check &c : checks) {
    SCOPED_TRACE(c.warning);
    size_t printed = CodegenPrinted().size();
    ReleaseRef(EmitOperation(c.op, c.a, c.b, kEmitKeepA | kEmitKeepB));
    EXPECT_NE(CodegenPrinted().substr(printed).find(c.warning),
              std::string::npos);
  }
  size_t printed = CodegenPrinted().size();
  ReleaseRef(EmitOperation(OP_EQ_F, f, MakeGlobal(type_float, "g"), 0));
  EXPECT_EQ(CodegenPrinted().substr(printed), "");
}

// A value for an operand class of the table, named after the operand and
// the class so that each name keeps one type.
QccValue OperandOfKind(OperandKind kind, const char *operand) {
  const char *name =
      HunkStrdup((std::string(operand) + std::to_string(int(kind))).c_str());
  switch (kind) {
    case OperandNone:
    case OperandVoid: return NoValue();
    case OperandString: return MakeGlobal(type_string, name);
    case OperandFloat: return MakeGlobal(type_float, name);
    case OperandVector: return MakeGlobal(type_vector, name);
    case OperandEntity: return MakeGlobal(type_entity, name);
    case OperandField: return MakeGlobal(FieldOf(type_float), name);
    case OperandFunction: return MakeGlobal(type_function, name);
    case OperandPointer:
    case OperandFloatPointer: return MakeGlobal(PointerTo(type_float), name);
    case OperandIntegerPointer:
      return MakeGlobal(PointerTo(type_integer), name);
    case OperandInteger: return MakeGlobal(type_integer, name);
    case OperandVariant: return MakeGlobal(type_variant, name);
    default: return NoValue();
  }
}

const char *const kEmulationFunctions[] = {
    "AddInt", "SubInt", "BitandInt", "BitorInt", "MulInt", "DivInt",
    "ModInt", "ModVec", "mod",       "itof",     "ftoi",   "memgetval",
    "AddStringFloat"};

// The messages a row may end with when it cannot be emitted.
bool IsAllowedError(const std::string &output) {
  static const char *const kAllowed[] = {
      "Opcode \"", "function not defined: cannot emulate",
      "incompatible pointer types", "used as truth value"};
  for (const char *text : kAllowed)
    if (output.find(text) != std::string::npos) return true;
  return false;
}

// Every row through the emitter on every target, with and without the
// program's emulation functions and the optimisations: each appended
// statement is accepted by the target, rows the target accepts never fail,
// and a failure is one of the emitter's own refusals.
TEST(EmitTargetWalkTest, NoRejectedRowReachesTheProgram) {
  for (int target = TargetId; target <= TargetQtest; ++target) {
    for (int variant = 0; variant < 3; ++variant) {
      StartCodegenSession(TargetFormat(target));
      bool withFunctions = variant != 1;
      if (variant == 2) {
        SetOptimisation(OptAssignments, true);
        SetOptimisation(OptShortenifs, true);
        SetOptimisation(OptConstantarithmatic, true);
        SetOptimisation(OptNonvecParms, true);
        SetOptimisation(OptOverlaptemps, true);
      }
      BeginTestFunction("body");
      if (withFunctions)
        for (const char *name : kEmulationFunctions)
          DeclareEmulationFunction(name);
      for (int op = 0; op < kOpcodeCount; ++op) {
        SCOPED_TRACE(std::string("target ") + std::to_string(target) +
                     " variant " + std::to_string(variant) + " row " +
                     OpcodeName(op));
        int32_t first = g_program.numStatements;
        size_t printed = CodegenPrinted().size();
        QccValue a = OperandOfKind(g_opcodes[op].kindA, "a");
        QccValue b = OperandOfKind(g_opcodes[op].kindB, "b");
        bool failed = ThrowsParseError(
            [&] { ReleaseRef(EmitOperation(op, a, b, 0)); });
        std::string output = CodegenPrinted().substr(printed);
        if (failed) {
          EXPECT_FALSE(RowValidForTarget(op)) << output;
          EXPECT_TRUE(IsAllowedError(output)) << output;
          if (withFunctions) {
            EXPECT_EQ(output.find("function not defined"), std::string::npos);
          }
        }
        for (int32_t i = first; i < g_program.numStatements; ++i)
          EXPECT_TRUE(RowValidForTarget(g_program.statements[i].op))
              << StatementText(g_program.statements[i]);
        EXPECT_EQ(output.find("INTERNAL"), std::string::npos) << output;
        g_program.numStatements = first;
      }
      EndCodegenSession();
    }
  }
}

}  // namespace

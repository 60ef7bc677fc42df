// Operands of expressions: unary operators, casts, vector constructors,
// indexing with its bound checks, .length, struct members, entity fields,
// names (unknown names, nil, this) and integer constant expressions.
#include <sstream>
#include <string>
#include <vector>

#include "tests/parser/test_expressions_fixture.h"

namespace {

// One expression statement and the text it must compile to. Check feeds each row to Statement and
// compares the result as a whole string, so a row pins the opcodes, their order, every operand and
// the sharing of temporaries.
struct TermCase {
  const char *source;
  // Statements are joined by "; ", temporaries read t1, t2 and so on, "-" stands for an empty
  // operand, and "+n" after a name is a word offset into it.
  const char *statements;  // "error" for a parse error
};

class TermsTest : public ExpressionTest {
 protected:
  // The base fixture has to be set up first, because Declare adds its globals to the run that it
  // prepares.
  void SetUp() override {
    ExpressionTest::SetUp();
    Declare();
  }
  // The names that the rows use. It is kept apart from SetUp so that Restart can declare them
  // again for another target.
  void Declare() {
    for (const char *name : {"a", "x", "f"}) Global(type_float, name);
    for (const char *name : {"i", "j"}) Global(type_integer, name);
    Global(type_vector, "v");
    Global(type_string, "s");
    Global(type_entity, "e");
    Global(type_float, "arr", 5);
    // Field names are constants, as their declarations make them.
    Global(FieldOf(type_float), "health")->constant = 1;
    Global(FieldOf(type_vector), "origin")->constant = 1;
    // A struct laid out by hand: h takes word 0 and dir words 1 to 3, which gives the size of 4.
    // The fourth value of each QccParam is that word offset, so p.dir[2] must come out as p+3 (1 +
    // 2). The offsets, paramCount and size have to be changed together.
    QccType *point = NewType("point", kTypeStruct, true);
    point->paramCount = 2;
    point->params = static_cast<QccParam *>(HunkAlloc(2 * sizeof(QccParam)));
    point->params[0] = QccParam{type_float, 0, 0, 0, 0, "h"};
    point->params[1] = QccParam{type_vector, 0, 0, 1, 0, "dir"};
    point->size = 4;
    Global(point, "p");
  }
  void Check(const std::vector<TermCase> &cases) {
    for (const TermCase &c : cases) {
      // The statement count is put back after each row, so the rows of a table don't pile up in
      // the program. Printed messages are not put back here, which lets a test count them over a
      // whole table afterwards.
      int32_t before = g_program.numStatements;
      EXPECT_EQ(Statement(c.source), c.statements) << c.source;
      g_program.numStatements = before;
    }
  }
  // Switches the target in the middle of a test. Globals that a test adds for itself are declared
  // after this call, as with fp and the vector fields below.
  void Restart(TargetFormat target) {
    Start(target);
    Declare();
  }
  // Searches everything printed so far, so a message from an earlier statement also satisfies it.
  // Where that matters, a test has to search from a remembered position or count the matches.
  bool PrintedHas(const char *text) {
    return Printed().find(text) != std::string::npos;
  }
};

// Negation is a subtraction from a zero of the operand's own type, unary plus emits nothing, and
// -- adds minus one instead of subtracting.
TEST_F(TermsTest, UnaryOperators) {
  Restart(TargetJex);
  Check({
      {"v = -v", "SUB_V '0 0 0', v, t1; STORE_V t1, v, -"},
      {"f = -f", "SUB_F 0f, f, t1; STORE_F t1, f, -"},
      {"i = -i", "SUB_I 0i, i, t1; STORE_I t1, i, -"},
      {"f = +f", "STORE_F f, f, -"},
      {"++f", "ADD_F f, 1f, t1; STORE_F t1, f, -"},
      {"--i", "ADD_I i, -1i, t1; STORE_I t1, i, -"},
      {"f = (float) i", "C_ITOF i, -, t1; STORE_F t1, f, -"},
      {"x = s + 1", "error"},
  });
}

TEST_F(TermsTest, UnaryOperatorErrors) {
  const std::vector<std::pair<const char *, const char *>> cases = {
      {"x = +s", "type mismatch for +"},
      {"x = -s", "type mismatch for -"},
      {"x = ~s", "type mismatch for binary not"},
      {"++5", "++ operator on read-only value"},
      {"++s", "++ operator on unsupported type"},
      {"x = *f", "Unable to dereference non-pointer type."},
  };
  // All the messages differ, so finding one in the accumulated output shows that its own row
  // printed it.
  for (const auto &c : cases) {
    EXPECT_EQ(Statement(c.first), "error") << c.first;
    EXPECT_TRUE(PrintedHas(c.second)) << c.second;
  }
}

// What an assignment may store into: a variable quietly; a number, a named
// constant and the result of an assignment or of ++ are read-only, and
// storing into one warns (the store is still made).
TEST_F(TermsTest, StoresIntoReadOnlyValuesWarn) {
  Global(type_float, "limit")->constant = 1;
  // Turned on explicitly, so the result doesn't depend on the warning's default state.
  g_diag.warningState[kWarnAssignmentToConstant] = 1;
  const std::pair<const char *, bool> cases[] = {
      {"x = f", false},     {"3 = f", true},     {"limit = f", true},
      {"(x = a) = f", true}, {"(++x) = f", true},
  };
  for (const auto &[statement, warns] : cases) {
    // Only output after this position is searched. Otherwise the warning from "3 = f" would still
    // be found for every later row, and a row that stays quiet could not be told from one that
    // warns.
    size_t before = Printed().size();
    EXPECT_NE(Statement(statement), "error") << statement;
    EXPECT_EQ(Printed().find("Assignment to", before) != std::string::npos, warns)
        << statement << ": " << Printed().substr(before);
  }
}

// Three ways to build a vector. Constants fold into one immediate, with integers converted. A
// single variable among zeros becomes a unit vector times that value, so [x, 0, 0] is '1 0 0' * x.
// Anything else is stored component by component into t1, t1+1 and t1+2, with 0 for a third
// component left out.
TEST_F(TermsTest, VectorConstructors) {
  Restart(TargetJex);
  Check({
      {"v = [1, 2, 3]", "STORE_V '1 2 3', v, -"},
      {"v = [1i, 2, 3i]", "STORE_V '1 2 3', v, -"},
      {"v = [x, 0, 0]", "MUL_VF '1 0 0', x, t1; STORE_V t1, v, -"},
      {"v = [0, 0, i]",
       "C_ITOF i, -, t1; MUL_VF '0 0 1', t1, t2; STORE_V t2, v, -"},
      {"v = [x, a]",
       "STORE_F x, t1, -; STORE_F a, t1+1, -; STORE_F 0f, t1+2, -; "
       "STORE_V t1, v, -"},
      {"v = [i, 1, 2]",
       "STORE_IF i, t1, -; STORE_F 1f, t1+1, -; STORE_F 2f, t1+2, -; "
       "STORE_V t1, v, -"},
      {"v = [s, 1, 2]", "error"},
  });
  EXPECT_TRUE(
      PrintedHas("Argument not a single numeric value in vector constructor"));
}

TEST_F(TermsTest, FlagsChangingTermForms) {
  // With this flag the comma between components may be missing, so "a x, f" still gives three.
  SetFlag(FlagAcc, true);
  EXPECT_EQ(Statement("v = [a x, f]"),
            "STORE_F a, t1, -; STORE_F x, t1+1, -; STORE_F f, t1+2, -; "
            "STORE_V t1, v, -");
  // Turned off again so that the next statement is compiled with the other flag alone. There, an
  // array named without an index reads its first element.
  SetFlag(FlagAcc, false);
  SetFlag(FlagBrokenarray, true);
  EXPECT_EQ(Statement("f = arr"), "STORE_F arr, f, -");
}

// Constant indexes are resolved while parsing and need no check at run time. A float constant such
// as 4.0 is accepted, and 4 is the last valid index of the five-element arr.
TEST_F(TermsTest, ArrayLengthAndConstantIndexes) {
  Restart(TargetJex);
  Check({
      {"i = arr.length", "STORE_I 5i, i, -"},
      {"f = arr[2]", "STORE_F arr+2, f, -"},
      {"f = arr[4.0]", "STORE_F arr+4, f, -"},
      {"f = v[1]", "STORE_F v+1, f, -"},
      {"f = arr[5]", "error"},
      {"f = arr[-1]", "error"},
      {"f = v[3]", "error"},
      {"f = a[0]", "error"},
  });
  // The counts cover the whole table: arr[5] and arr[-1] give two, v[3] gives the vector form and
  // a[0] the non-array one.
  EXPECT_EQ(CountPrinted("(constant) array index out of bounds"), 2);
  EXPECT_EQ(CountPrinted("(vector) array index out of bounds"), 1);
  EXPECT_EQ(CountPrinted("array index on non-array"), 1);
}

TEST_F(TermsTest, VariableIndexesAreBoundCheckedOnJexOnly) {
  Restart(TargetJex);
  Scan("v[i]");
  // Only the reference is parsed and nothing loads from it, so the bound check is the one
  // statement expected. Its second operand, 3, is the number of components in v.
  QccRef ref = ParseExpression(0);
  EXPECT_EQ(Normalised(StatementsFrom(first_)), "BOUNDCHECK i, offset_3, -");
  // No statement consumes this reference, so the test itself releases both its base and its index.
  ReleaseRef(ref.base);
  ReleaseRef(ref.index);
  SetFlag(FlagNoboundchecks, true);
  Scan("v[i]");
  ref = ParseExpression(0);
  EXPECT_EQ(StatementsFrom(first_), "");
}

// Member offsets and constant indexes add up without emitting any code, so only the final store
// remains. A string character is loaded with its own opcode and then stored as a float.
TEST_F(TermsTest, StringCharactersAndStructMembers) {
  Restart(TargetJex);
  Check({
      {"f = s[1i]", "LOADP_C s, 1i, t1; STORE_F t1, f, -"},
      {"f = p.h", "STORE_F p+0, f, -"},
      {"v = p.dir", "STORE_V p+1, v, -"},
      {"f = p.dir[2]", "STORE_F p+3, f, -"},
      {"f = p.nope", "error"},
  });
  EXPECT_TRUE(PrintedHas("nope is not a member of point"));
}

TEST_F(TermsTest, PointersOnJex) {
  Restart(TargetJex);
  // Declared after Restart, so that it belongs to the jex run. The index in fp[2] is written as a
  // float but reaches the load as the integer 2i.
  Global(PointerTo(type_float), "fp");
  Check({
      {"fp = &f", "GLOBALADDRESS f, -, t1; STORE_P t1, fp, -"},
      {"*fp = 3", "STOREP_F 3f, fp, -"},
      {"f = *fp", "LOADP_F fp, -, t1; STORE_F t1, f, -"},
      {"f = fp[2]", "LOADP_F fp, 2i, t1; STORE_F t1, f, -"},
  });
  // On the id target, taking an address is a parse error.
  Restart(TargetId);
  EXPECT_EQ(Statement("x = &f"), "error");
}

// Reads load straight from the entity, while writes first take the field's address and then store
// through it. In e.health++ the old value is copied to t2 before the addition, and f receives that
// copy. A constant component index moves the field itself, so origin[1] loads the float field
// origin+1.
TEST_F(TermsTest, EntityFields) {
  Global(FieldOf(type_entity), "owner");
  Check({
      {"f = e.owner.health",
       "LOADF_E e, owner, t1; LOADF_F t1, health, t2; STORE_F t2, f, -"},
      {"f = e.health++",
       "LOADF_F e, health, t1; STORE_F t1, t2, -; ADD_F t1, 1f, t3; "
       "FLDADDRESS e, health, t4; STOREP_F t3, t4, -; STORE_F t2, f, -"},
      {"f = e.health", "LOADF_F e, health, t1; STORE_F t1, f, -"},
      {"e.health = 5", "FLDADDRESS e, health, t1; STOREP_F 5f, t1, -"},
      {"v = e.origin", "LOADF_V e, origin, t1; STORE_V t1, v, -"},
      {"f = e.origin[1]", "LOADF_F e, origin+1, t1; STORE_F t1, f, -"},
      {"f = e.(health)", "LOADF_F e, health, t1; STORE_F t1, f, -"},
      {"f = e.a", "error"},
  });
  EXPECT_TRUE(PrintedHas("a is not a field"));
}

// A component of a vector field written on an entity, or read by a
// variable index, is the entity's component field: a field name's own
// words, chosen by tests for a variable index where the target cannot
// index them; for a field held in a variable, a struct member or an array
// element, the held number plus the index, on the targets that can add.
TEST_F(TermsTest, ComponentsOfVectorFieldsAreWrittenInTheEntity) {
  struct TargetCases {
    TargetFormat target;
    // One expected message per line; empty when no row of the target fails.
    const char *printed;  // lines the errors print
    std::vector<TermCase> cases;
  };
  // On id, a variable index picks the field by comparisons. t1 starts as angles+2, becomes
  // angles+1 if x < 1.5 and angles+0 if x < 0.5; each IFNOT skips the store after it. With x = 1
  // the first test holds and the second fails, leaving angles+1. Dp adds the index to the held
  // number instead, and "+=" computes that sum once for both the load and the address. Jex checks
  // the index against 3 and reads the component's field number out of angles.
  const TargetCases kTargets[] = {
      {TargetId,
       "a component of a field held in a variable can be written only on targets with "
       "integer instructions (such as jex); write the whole vector instead\n"
       "a component of a field held in a variable can be taken only on targets with "
       "integer instructions (such as jex)\n"
       "a component of a field held in a variable can be read by a variable index only on "
       "targets with integer instructions (such as jex)",
       {{"e.(angles).z = 5", "FLDADDRESS e, angles+2, t1; STOREP_F 5f, t1, -"},
        {"e.(angles)[1] = 5", "FLDADDRESS e, angles+1, t1; STOREP_F 5f, t1, -"},
        {"f = e.(angles)[1]", "LOADF_V e, angles, t1; STORE_F t1+1, f, -"},
        {"e.(angles)[x] = 5",
         "STORE_F angles+2, t1, -; LT_F x, 1.5f, t2; IFNOT t2, offset_2, -; "
         "STORE_F angles+1, t1, -; LT_F x, 0.5f, t3; IFNOT t3, offset_2, -; "
         "STORE_F angles+0, t1, -; FLDADDRESS e, t1, t4; STOREP_F 5f, t4, -"},
        {"f = e.angles[x]",
         "STORE_F angles+2, t1, -; LT_F x, 1.5f, t2; IFNOT t2, offset_2, -; "
         "STORE_F angles+1, t1, -; LT_F x, 0.5f, t3; IFNOT t3, offset_2, -; "
         "STORE_F angles+0, t1, -; LOADF_F e, t1, t4; STORE_F t4, f, -"},
        {"f = e.heading.y", "LOADF_V e, heading, t1; STORE_F t1+1, f, -"},
        {"e.(heading).z = 5", "error"},
        {"e.heading.z = 5", "error"},
        {"f = e.heading[x]", "error"},
        {"health = heading.y", "error"},
        {"f = e.aim.fld.y", "LOADF_V e, aim+1, t1; STORE_F t1+1, f, -"},
        {"f = e.headings[1].y", "LOADF_V e, headings+3, t1; STORE_F t1+1, f, -"},
        {"e.aim.fld.z = 5", "error"},
        {"e.headings[1][2] = 5", "error"},
        {"health = aim.fld.y", "error"}}},
      {TargetDp,
       "",
       {{"e.heading.z = 5", "ADD_I heading, 2i, t1; FLDADDRESS e, t1, t2; STOREP_F 5f, t2, -"},
        {"e.heading[x] += 5",
         "C_FTOI x, -, t1; ADD_I heading, t1, t2; LOADF_F e, t2, t3; ADD_F t3, 5f, t4; "
         "FLDADDRESS e, t2, t5; STOREP_F t4, t5, -"},
        {"f = e.heading.y", "LOADF_V e, heading, t1; STORE_F t1+1, f, -"},
        {"health = heading.y", "ADD_I heading, 1i, t1; STORE_FLD t1, health, -"},
        {"e.aim.fld.z = 5", "ADD_I aim+1, 2i, t1; FLDADDRESS e, t1, t2; STOREP_F 5f, t2, -"},
        {"e.headings[1].z = 5",
         "ADD_I headings+3, 2i, t1; FLDADDRESS e, t1, t2; STOREP_F 5f, t2, -"},
        {"e.aim.fld[x] = 5",
         "C_FTOI x, -, t1; ADD_I aim+1, t1, t2; FLDADDRESS e, t2, t3; STOREP_F 5f, t3, -"},
        {"health = headings[1].y", "ADD_I headings+3, 1i, t1; STORE_FLD t1, health, -"},
        {"f = e.heading[x]",
         "C_FTOI x, -, t1; ADD_I heading, t1, t2; LOADF_F e, t2, t3; STORE_F t3, f, -"},
        {"f = e.aim.fld[x]",
         "C_FTOI x, -, t1; ADD_I aim+1, t1, t2; LOADF_F e, t2, t3; STORE_F t3, f, -"}}},
      {TargetJex,
       "",
       {{"e.(angles)[x] = 5",
         "C_FTOI x, -, t1; BOUNDCHECK t1, offset_3, -; LOADA_FLD angles, t1, t2; "
         "FLDADDRESS e, t2, t3; STOREP_F 5f, t3, -"}}},
  };
  for (const TargetCases &t : kTargets) {
    Restart(t.target);
    // The constant mark is what separates the two groups of rows: angles is a field name known
    // while compiling, whereas heading, headings and aim.fld hold a field number known only at run
    // time.
    Global(FieldOf(type_vector), "angles")->constant = 1;
    Global(FieldOf(type_vector), "heading");  // a variable holding a field
    // Each element takes three words, so headings[1] starts at headings+3.
    Global(FieldOf(type_vector), "headings", 2);  // and an array of them
    QccType *holder = NewType("holder", kTypeStruct, true);
    holder->paramCount = 1;
    holder->params = static_cast<QccParam *>(HunkAlloc(sizeof(QccParam)));
    // fld sits at word 1 rather than 0, so a dropped member offset would show up as aim instead of
    // aim+1 in the expected text.
    holder->params[0] = QccParam{FieldOf(type_vector), 0, 0, 1, 0, "fld"};
    holder->size = 4;
    Global(holder, "aim");  // a struct member holding a field
    Check(t.cases);
    std::istringstream lines(t.printed);
    // Each line is looked up separately, so the order of the messages doesn't matter. An empty
    // text yields no lines and checks nothing.
    for (std::string line; std::getline(lines, line);)
      EXPECT_TRUE(PrintedHas(line.c_str())) << line;
  }
}

TEST_F(TermsTest, UnknownNameBecomesAVariantAndCountsAnError) {
  // An unknown name is counted as an error but doesn't abort the statement, so code is still
  // produced.
  EXPECT_NE(Statement("f = nosuch"), "error");
  EXPECT_TRUE(PrintedHas("Unknown value \"nosuch\"."));
  EXPECT_EQ(g_diag.errorCount, 1);
  // Looks the name up afterwards to see what the statement left behind: a definition of variant
  // type, scoped to the function and not global.
  QccDef *made = FindOrCreateDef(nullptr, "nosuch", function_, kDefLookup, 0, 0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->type, type_variant);
  EXPECT_EQ(DefScope(made), function_);
}

TEST_F(TermsTest, NilThisAndDisabledKeywords) {
  EXPECT_EQ(Statement("f = nil"), "STORE_F 0f, f, -");
  // With the keyword on and no current class, "this" is refused outright. With it off, the word is
  // an ordinary unknown name, which reports an error but still compiles.
  SetKeyword(KeywordClass, true);
  EXPECT_EQ(Statement("e = this"), "error");
  EXPECT_TRUE(PrintedHas("Cannot use 'this' outside of an OO function"));
  SetKeyword(KeywordClass, false);
  EXPECT_NE(Statement("e = this"), "error");
  EXPECT_TRUE(PrintedHas("Unknown value \"this\"."));
}

TEST_F(TermsTest, IntegerConstantExpressions) {
  // The expressions are parsed as if outside any function. Literals without the i suffix are
  // accepted as long as the result is whole: 2 * 3 + 1 gives 7, while 1.5 throws.
  g_defs.currentFunction = nullptr;
  Scan("2 * 3 + 1");
  EXPECT_EQ(ParseIntegerConstant(), 7);
  Scan("4i");
  EXPECT_EQ(ParseIntegerConstant(), 4);
  Scan("1.5");
  EXPECT_TRUE(ThrowsParseError([] { ParseIntegerConstant(); }));
  EXPECT_TRUE(PrintedHas("Value is not an integer constant"));
}

// Nesting deep enough to exhaust the stack is refused with a message;
// ordinary nesting is accepted.
TEST_F(TermsTest, DeepNestingIsAParseErrorNotACrash) {
  // Each text below nests through a different construct: parentheses, two unary operators, vector
  // brackets and chained assignments. The constant initialiser also lets the lambda read deep
  // without capturing it.
  const int deep = 100000;
  for (const std::string &text :
       {"f = " + std::string(deep, '(') + "a" + std::string(deep, ')'),
        "f = " + std::string(deep, '-') + "a",
        "f = " + std::string(deep, '!') + "a",
        "f = [" + std::string(deep, '[') + "a",
        [] {
          std::string chain;
          for (int i = 0; i < deep; i++) chain += "f = ";
          return chain + "a";
        }()}) {
    EXPECT_EQ(Statement(text), "error");
  }
  EXPECT_TRUE(PrintedHas("expression is nested too deeply"));
  // 390 levels must still be accepted, which keeps the depth limit from being set too low for real
  // sources. The parentheses leave no trace in the code.
  EXPECT_EQ(Statement("f = " + std::string(390, '(') + "a" +
                      std::string(390, ')')),
            "STORE_F a, f, -");
}

// Every prefix of a text full of expression forms either parses or ends
// in a parse error; nothing crashes or reads past the text.
TEST_F(TermsTest, TruncatedExpressionsEndInParseErrors) {
  Restart(TargetJex);
  const std::string text =
      "f = (x ? -v[1] : arr[i % 3]) + e.origin[2] * [a, 2, i][0] - !s == "
      "(float)j, i += ++j << 2 & ~i, e.health = p.dir[1] ?: f++ && --x;";
  // Runs from the empty text up to and including the whole one.
  for (size_t cut = 0; cut <= text.size(); cut++) {
    int32_t before = g_program.numStatements;
    // The result is ignored, because a prefix may be valid or broken; the test passes by reaching
    // its end. The statement count is put back so the prefixes don't add up.
    Statement(text.substr(0, cut));
    g_program.numStatements = before;
  }
  SUCCEED();
}

// Runs the parser as though inside a method of class Foo, whose one member is hp. The member is
// stored as a global field named "Foo::__mhp", the spelling that a lookup of hp in Foo has to
// arrive at.
class ClassTermsTest : public TermsTest {
 protected:
  void SetUp() override {
    TermsTest::SetUp();
    Global(type_entity, "self");
    foo_ = NewType("Foo", kTypeEntity, true);
    foo_->parent = type_entity;
    Global(FieldOf(type_float), "Foo::__mhp");
    // Set after the declarations; from here on, statements are parsed with Foo as their class.
    g_defs.currentClass = foo_;
  }
  QccType *foo_ = nullptr;
};

// A bare or Foo:: qualified member is read through "this", a leading :: reaches the global x, and
// obj.hp finds the same field through the type of obj.
TEST_F(ClassTermsTest, MembersAreFieldsOfThis) {
  Global(foo_, "obj");
  Check({
      {"hp = 3", "FLDADDRESS this, Foo::__mhp, t1; STOREP_F 3f, t1, -"},
      {"x = Foo::hp", "LOADF_F this, Foo::__mhp, t1; STORE_F t1, x, -"},
      {"x = ::x", "STORE_F x, x, -"},
      {"x = obj.hp", "LOADF_F obj, Foo::__mhp, t1; STORE_F t1, x, -"},
  });
  // "this" must be typed as the class and not as a plain entity, since its type is what gives
  // access to the members.
  QccDef *local = FindOrCreateDef(nullptr, "this", function_, kDefLookup, 0, 0);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->type, foo_);
}

TEST_F(ClassTermsTest, SelfBecomesThisAndUnknownNamesNameTheClass) {
  g_diag.warningState[kWarnSelfInMethod] = 1;
  EXPECT_EQ(Statement("e = self"), "STORE_ENT this, e, -");
  EXPECT_TRUE(PrintedHas("'self' used inside OO function, use 'this'."));
  // Only the message is checked here: inside a class, an unknown bare name is reported as a
  // missing field of that class.
  Statement("x = nothing");
  EXPECT_TRUE(PrintedHas("Unknown field \"nothing\" in class \"Foo\""));
  EXPECT_EQ(Statement("x = Bar::y"), "error");
  EXPECT_TRUE(PrintedHas("Not a class \"Bar\""));
  // Unlike a bare unknown name, a qualified one that isn't found ends the statement with a parse
  // error, and the message keeps the qualified spelling.
  EXPECT_EQ(Statement("x = Foo::none"), "error");
  EXPECT_TRUE(PrintedHas("Unknown value \"Foo::none\""));
}

}  // namespace

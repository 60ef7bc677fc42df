// Brace initializers of structs and unions, translatable strings at file
// scope and local initializers stored through the emitter, checked in the
// progs file written (the run programs check the values at run time).
#include <cstring>

#include "compiler/codegen/defs.h"
#include "tests/parser/parser_test_support.h"

namespace {

class DataInitTest : public ParserCompile {
 protected:
  // The float at word `i` of global `name`.
  float FloatAt(const char *name, uint32_t i) const {
    const ProgsDef *d = Global(name);
    if (!d) return __builtin_nanf("");
    uint32_t w = Word(d->offset + i);
    float f;
    memcpy(&f, &w, sizeof f);
    return f;
  }
  // The words from global `name` on read as floats, `count` of them (a
  // struct is written as its members: name its first one).
  std::vector<float> Floats(const char *name, uint32_t count) const {
    std::vector<float> out;
    for (uint32_t i = 0; i < count; ++i) out.push_back(FloatAt(name, i));
    return out;
  }
};

const char kTypes[] =
    "struct pt { float a; vector b; float c; int n; };\n"
    "typedef union { float f; vector v; } un;\n"
    "union nu { float f; int i; };\n"
    "struct outer { float head; pt p; float tail; };\n";

TEST_F(DataInitTest, StructAndUnionListsFillTheGlobalsTable) {
  ASSERT_TRUE(Compile(std::string(kTypes) +
                          "used pt gq = { 1, '2 3 4', 5, 6i };\n"
                          "used const pt few = { 7, '8 9 10' };\n"
                          "used pt arr[2] = { {11, '12 13 14', 15, 16i}, {21} };\n"
                          "used outer o = { 31, { 32, '33 34 35', 36 }, 38 };\n"
                          "used un u = { 41 };\n"
                          "used un empty = {};\n"
                          "used nu named = { 42 };\n"
                          "used pt trailing = { 1, '1 1 1', 1, 1i, };\n",
                      {"-O0", "-Kused"}))
      << Printed();
  EXPECT_EQ(Floats("gq.a", 5), std::vector<float>({1, 2, 3, 4, 5}));
  EXPECT_EQ(Word(Global("gq.a")->offset + 5), 6u);
  // too few values leave the rest 0
  EXPECT_EQ(Floats("few.a", 6), std::vector<float>({7, 8, 9, 10, 0, 0}));
  EXPECT_EQ(Floats("arr[0].a", 5), std::vector<float>({11, 12, 13, 14, 15}));
  EXPECT_EQ(FloatAt("arr[0].a", 6), 21.0f);
  EXPECT_EQ(Word(Global("arr[0].a")->offset + 5), 16u);
  EXPECT_EQ(FloatAt("arr[0].a", 8), 0.0f);
  EXPECT_EQ(Floats("o.head", 7), std::vector<float>({31, 32, 33, 34, 35, 36, 0}));
  EXPECT_EQ(FloatAt("o.head", 7), 38.0f);
  EXPECT_EQ(Floats("u.f", 3), std::vector<float>({41, 0, 0}));
  EXPECT_EQ(Floats("empty.f", 3), std::vector<float>({0, 0, 0}));
  EXPECT_EQ(FloatAt("named.f", 0), 42.0f);
  EXPECT_EQ(FloatAt("trailing.a", 0), 1.0f);
}

TEST_F(DataInitTest, LocalStructListsStoreAtRunTime) {
  ASSERT_TRUE(Compile(std::string(kTypes) +
                          "void() f = {\n"
                          "  local pt lp = { 1, '2 3 4', 5, 6i };\n"
                          "  static pt sp = { 7 };\n"
                          "  const un cu = { 8 };\n"
                          "};\n",
                      {"-O0", "-Tjex"}))
      << Printed();
  // Each value is stored by its own member's row; the static and the
  // constant go into the globals table.
  EXPECT_EQ(Ops("f"), std::vector<int>({OP_STORE_F, OP_STORE_V, OP_STORE_F,
                                        OP_STORE_I, OP_DONE}));
}

TEST_F(DataInitTest, ListErrors) {
  struct Case {
    const char *declaration;
    const char *message;
  } cases[] = {
      {"pt x = { 1, '1 1 1', 1, 1i, 5 };", "expected }, found 5"},
      {"pt x = { 1 2 };", "expected }, found 2"},
      {"pt x = { 1, 2 };", "Cannot cast from float to vector"},
      {"un x = { 1, 2 };", "expected }, found ,"},
      {"nu x = { 1, 2i };", "expected }, found ,"},
      {"string s = _(s2);", "_() intrinsic accepts only a string immediate"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.declaration);
    EXPECT_FALSE(Compile(std::string(kTypes) + "string s2;\n" + c.declaration + "\n"));
    EXPECT_NE(Printed().find(c.message), std::string::npos) << Printed();
  }
  EXPECT_FALSE(Compile(std::string(kTypes) +
                       "void() f = { local pt x = { 1 }; local pt x = { 2 }; };\n"));
  EXPECT_NE(Printed().find("x initialised twice"), std::string::npos) << Printed();
}

// At file scope (or for a constant) the string goes into the definition's
// own word and a "dotranslate_%i" alias shares that word.
TEST_F(DataInitTest, TranslatedStringsAtFileScopeAlias) {
  ASSERT_TRUE(Compile("used string greeting = _(\"Hello\");\n"
                      "used string farewell = _(\"Bye\");\n"
                      "void() f = { static string s = _(\"Static\"); };\n",
                      {"-O0", "-Kused"}))
      << Printed();
  const ProgsDef *greeting = Global("greeting");
  const ProgsDef *alias = Global("dotranslate_1");
  ASSERT_NE(greeting, nullptr);
  ASSERT_NE(alias, nullptr);
  EXPECT_EQ(alias->offset, greeting->offset);
  EXPECT_STREQ(ProgsString(progs, int32_t(Word(greeting->offset))), "Hello");
  ASSERT_NE(Global("dotranslate_2"), nullptr);
  EXPECT_EQ(Global("dotranslate_2")->offset, Global("farewell")->offset);
  // a static inside a function holds the string but makes no alias
  EXPECT_EQ(Global("dotranslate_3"), nullptr);
}

// The initializer's store goes through the emitter: where the target has no
// STORE_I, the integer is stored with the replacement row.
TEST_F(DataInitTest, LocalIntInitializerOnEveryTarget) {
  for (const char *target : {"standard", "hexen2", "dp", "kk7", "qtest", "jex"}) {
    SCOPED_TRACE(target);
    ASSERT_TRUE(Compile("void() f = { local int i = 3i; };\n",
                        {"-O0", std::string("-T") + target}))
        << Printed();
    std::vector<int> ops = Ops("f");
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[1], OP_DONE);
  }
}

}  // namespace

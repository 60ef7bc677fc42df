// The core's read-only queries of the last run's definitions, as the front
// end asks them between runs: kinds, type and value texts, places, locals,
// function bodies, classes and macros, and nothing once a run has left no
// tables to read.
#include <gtest/gtest.h>

#include <string>

#include "compiler/core.h"
#include "tests/support/memory_run.h"

namespace {

const char kDefs[] =
    "entity self;\n"
    ".float health;\n"
    "float pi = 3.5; // the circle number\n"
    "vector up = '0 0 1';\n"
    "float counter;\n"
    "void(float a) helper;\n"
    "#define MAXHEALTH 100\n"
    "class Monster : entity { float hp; };\n";
const char kMain[] =
    "\n"
    "void(float a) helper =\n"
    "{\n"
    "\tlocal float x;\n"
    "\tx = a + pi + self.health;\n"
    "};\n";

class CoreQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMemoryHost();
    SetMemoryFile("progs.src", "progs.dat\ndefs.qc\nmain.qc\n");
    SetMemoryFile("defs.qc", kDefs);
    SetMemoryFile("main.qc", kMain);
    ASSERT_NE(RunMemoryCompile({}), 0) << g_memoryHost.printed;
    ASSERT_TRUE(DefinitionsAvailable());
  }
  void TearDown() override { ResetRun(MemoryHost(), 0, nullptr); }
};

// Each global tells its kind, type, place and value.
TEST_F(CoreQueries, GlobalsTellKindTypePlaceAndValue) {
  struct Case {
    const char *name;
    DefinitionKind kind;
    const char *type;
    int line;
    const char *value;
    const char *comment;
  } cases[] = {
      {"health", kDefinitionField, ".float", 2, "", ""},
      {"pi", kDefinitionConstant, "float", 3, " = 3.5", " the circle number"},
      {"up", kDefinitionConstant, "vector", 4, " = '0 0 1'", ""},
      {"counter", kDefinitionVariable, "float", 5, "", ""},
      {"helper", kDefinitionFunction, "void(float a)", 6, "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QccDef *d = FindGlobalDefinition(c.name);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(DefinitionName(d), c.name);
    EXPECT_EQ(DefinitionKindOf(d), c.kind);
    EXPECT_EQ(DefinitionTypeText(d), c.type);
    EXPECT_STREQ(DefinitionFile(d), "defs.qc");
    EXPECT_EQ(DefinitionLine(d), c.line);
    EXPECT_EQ(DefinitionValueText(d), c.value);
    EXPECT_STREQ(DefinitionComment(d), c.comment);
    EXPECT_EQ(DefinitionScope(d), nullptr);
  }
  EXPECT_EQ(FindGlobalDefinition("nosuch"), nullptr);
  EXPECT_EQ(FindGlobalDefinition(""), nullptr);
}

// A body defined in another file than its prototype starts at its first
// statement there; its locals belong to it and are met in the walk.
TEST_F(CoreQueries, FunctionsKnowTheirBodiesAndLocals) {
  const QccFunction *helper = FunctionWithBody(FindGlobalDefinition("helper"));
  ASSERT_NE(helper, nullptr);
  EXPECT_STREQ(FunctionName(helper), "helper");
  EXPECT_STREQ(FunctionFile(helper), "main.qc");
  EXPECT_EQ(FunctionBodyLine(helper), 5);
  EXPECT_EQ(FunctionStartLine(helper), 5);
  const QccDef *x = FindLocalDefinition(helper, "x");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(DefinitionScope(x), helper);
  EXPECT_NE(FindLocalDefinition(helper, "a"), nullptr);
  EXPECT_EQ(FindLocalDefinition(helper, "pi"), nullptr);
  EXPECT_EQ(FunctionWithBody(FindGlobalDefinition("pi")), nullptr);

  bool walkedOverX = false, walkedOverHelper = false;
  for (const QccDef *d = NextDefinition(nullptr); d; d = NextDefinition(d)) walkedOverX |= d == x;
  for (const QccFunction *f = NextFunction(nullptr); f; f = NextFunction(f))
    walkedOverHelper |= f == helper;
  EXPECT_TRUE(walkedOverX);
  EXPECT_TRUE(walkedOverHelper);
}

// Classes and macros of the run are known by name.
TEST_F(CoreQueries, ClassesAndMacrosAreKnownByName) {
  EXPECT_TRUE(IsEntityClassName("Monster"));
  EXPECT_FALSE(IsEntityClassName("helper"));
  EXPECT_EQ(MacroDescription("MAXHEALTH"), "#define MAXHEALTH\n100");
  EXPECT_EQ(MacroDescription("pi"), "");
}

// A run that stops before making its tables leaves nothing to read.
TEST_F(CoreQueries, NothingIsReadAfterARunWithoutTables) {
  ASSERT_TRUE(ReserveHunk());
  EXPECT_FALSE(DefinitionsAvailable());
  EXPECT_EQ(NextDefinition(nullptr), nullptr);
  EXPECT_EQ(NextFunction(nullptr), nullptr);
  EXPECT_EQ(FindGlobalDefinition("pi"), nullptr);
  EXPECT_FALSE(IsEntityClassName("Monster"));
}

}  // namespace

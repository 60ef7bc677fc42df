// Whole programs with calls compiled in one run: the statements of the
// caller and the callee for inout arguments, spawn operators and the
// precache warnings of the writer.
#include <gtest/gtest.h>

#include <string>

#include "compiler/codegen/precache_names.h"
#include "tests/parser/test_statements_fixture.h"
#include "tests/support/memory_host.h"

namespace {

class CallProgramTest : public StatementTest {};

// inout: the callee stores its parameter back into the slot before every
// return, the caller copies the slot back into its variable.
TEST_F(CallProgramTest, InoutOnBothSides) {
  ASSERT_TRUE(Compile(
      "void(inout float x, float by) bump = { x = x + by; };\n"
      "float v;\n"
      "void() main = { bump(v, 4); };\n",
      {"-Kinout"}))
      << Printed();
  EXPECT_EQ(Body("bump"),
            "ADD_F x, by, t1; STORE_F t1, x; STORE_F x, parm0+0; DONE");
  EXPECT_EQ(Body("main"),
            "STORE_V v, parm0; STORE_V 4f, parm1; CALL2 bump; "
            "STORE_F parm0+0, v; DONE");
}

// Models and sounds precached but not used, or used but not precached,
// are reported by the writer after the compile; the first warning carries
// the hint.
TEST_F(CallProgramTest, PrecacheWarningsAfterTheCompile) {
  const char *source =
      "void(string s) precache_model = #1;\n"
      "void(string s) precache_sound = #2;\n"
      "void(entity e, string m) setmodel = #3;\n"
      "void(entity e, float c, string s, float v, float a) sound = #4;\n"
      "entity self;\n"
      "void() main = {\n"
      "  precache_model(\"progs/unused.mdl\");\n"
      "  precache_model(\"progs/both.mdl\");\n"
      "  setmodel(self, \"progs/both.mdl\");\n"
      "  setmodel(self, \"progs/stray.mdl\");\n"
      "  sound(self, 1, \"stray.wav\", 1, 1);\n"
      "};\n";
  SetMemoryFile("progs.src", "progs.dat\ntest.qc\n");
  SetMemoryFile("test.qc", source);
  RunMemoryCompile({"-WJ209"});
  EXPECT_NE(Printed().find("Model \"progs/unused.mdl\" was precached but not "
                           "directly used (annotate the usage with the "
                           "used_model intrinsic to silence this warning)"),
            std::string::npos)
      << Printed();
  EXPECT_NE(Printed().find("test.qc:10: warning"), std::string::npos);
  EXPECT_NE(Printed().find("Model \"progs/stray.mdl\" was used but not precached"),
            std::string::npos);
  EXPECT_NE(Printed().find("Sound \"stray.wav\" was used but not precached"),
            std::string::npos);
  EXPECT_EQ(Printed().find("both.mdl\" was"), std::string::npos);
}

// With precache_file, precache_file calls in main only record their name.
TEST_F(CallProgramTest, PrecacheFileCallsInMainAreStripped) {
  const std::string source =
      "void(string s) precache_file = #68;\n"
      "void(string s) precache_file2 = #77;\n"
      "void() other = { precache_file(\"b.dat\"); };\n"
      "void() main = { precache_file(\"a.dat\"); precache_file2(\"c.dat\"); };\n";
  ASSERT_TRUE(Compile(source, {"-Oprecache_file"})) << Printed();
  EXPECT_EQ(Body("main"), "DONE");
  EXPECT_EQ(Body("other"), "STORE_V \"b.dat\", parm0; CALL1 precache_file; DONE");
  EXPECT_EQ(g_session.optres.precacheFile, 10);
  PrecacheTable *files = PrecacheTableOf(PrecacheFiles);
  ASSERT_EQ(files->count, 3);
  EXPECT_STREQ(files->entries[2].name, "c.dat");
  EXPECT_EQ(files->entries[2].pack, 2);
  ASSERT_TRUE(Compile(source)) << Printed();
  EXPECT_EQ(Body("main"),
            "STORE_V \"a.dat\", parm0; CALL1 precache_file; "
            "STORE_V \"c.dat\", parm0; CALL1 precache_file2; DONE");
}

}  // namespace

// Whole compiles driven by directives: a preprogs.src project that
// includes its sources, defines constants, names its output and target and
// queues a second project; and a file that includes itself.
#include <gtest/gtest.h>

#include <string>

#include "compiler/driver/options.h"
#include "compiler/language/preprocessor.h"
#include "tests/support/memory_host.h"

namespace {

class PreprocessorProject : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMemoryHost();
    InstallPreprocessorHooks();
  }
  void TearDown() override { g_targetOption = TargetId; }
  const std::string &Printed() const { return g_memoryHost.printed; }
};

TEST_F(PreprocessorProject, PreprogsProjectWritesBothOutputs) {
  SetMemoryFile("preprogs.src",
                "#define SKILL 2\n"
                "#output \"first.dat\"\n"
                "#pragma TARGET ID\n"
                "#pragma sourcefile second.src\n"
                "#include \"defs.qc\"\n"
                "#if SKILL >= 2 && defined(JEXQCC)\n"
                "#include \"game/world.qc\"\n"
                "#else\n"
                "#include \"missing.qc\"\n"
                "#endif\n");
  SetMemoryFile("defs.qc", "void() defined = {};\n");
  SetMemoryFile("game/world.qc", "#include \"../rules.qc\"\n/* world */\n");
  SetMemoryFile("rules.qc", "#ifndef SKILL\n#error SKILL lost\n#endif\n");
  SetMemoryFile("second.src", "second.dat\nother.qc\n");
  SetMemoryFile("other.qc", "void() other = {};\n#ifdef SKILL\n#error constants of one list reach the next\n#endif\n");
  EXPECT_EQ(RunMemoryCompile({}), 1) << Printed();
  EXPECT_NE(FindMemoryFile("first.dat"), nullptr) << Printed();
  EXPECT_NE(FindMemoryFile("second.dat"), nullptr) << Printed();
  EXPECT_NE(Printed().find("Outputfile: first.dat\n"), std::string::npos);
  EXPECT_EQ(Printed().find("error"), std::string::npos) << Printed();
}

// The predefined and -D constants are found in case-insensitive mode too,
// although they are made before the mode is chosen.
TEST_F(PreprocessorProject, CaseInsensitiveRunKeepsCommandLineConstants) {
  SetMemoryFile("progs.src", "out.dat\na.qc\n");
  SetMemoryFile("a.qc", "#ifndef jexqcc\n#error lost\n#endif\n"
                        "#if level != 3\n#error lost too\n#endif\n"
                        "void() a = {};\n");
  EXPECT_EQ(RunMemoryCompile({"-Fcaseinsens", "-DLEVEL=3"}), 1) << Printed();
  EXPECT_NE(FindMemoryFile("out.dat"), nullptr);
}

// A file that includes itself, directly or through another, ends the run
// with a clear error instead of exhausting the stack.
TEST_F(PreprocessorProject, SelfIncludeEndsWithAnError) {
  SetMemoryFile("progs.src", "out.dat\nself.qc\nloop_a.qc\n");
  SetMemoryFile("self.qc", "#include \"self.qc\"\n");
  EXPECT_EQ(RunMemoryCompile({}), 0);
  EXPECT_NE(Printed().find("#include nested more than 64 levels deep at self.qc"),
            std::string::npos)
      << Printed();

  ResetMemoryHost();
  SetMemoryFile("progs.src", "out.dat\nloop_a.qc\n");
  SetMemoryFile("loop_a.qc", "// a\n#include \"loop_b.qc\"\n");
  SetMemoryFile("loop_b.qc", "#include \"loop_a.qc\"\n");
  EXPECT_EQ(RunMemoryCompile({}), 0);
  EXPECT_NE(Printed().find("#include nested more than 64 levels deep at loop_"),
            std::string::npos)
      << Printed();
  EXPECT_EQ(FindMemoryFile("out.dat"), nullptr);
}

}  // namespace

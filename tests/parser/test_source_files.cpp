// Whole runs through the driver: the prototyping pass of -Fautoproto, the
// whole-file mode of a source project, and what a file compile reports.
#include <cstring>

#include "compiler/codegen/defs.h"
#include "tests/driver/driver_test_support.h"
#include "tests/parser/parser_test_support.h"

namespace {

class SourceFilesTest : public ParserCompile {
 protected:
  // Runs the driver on the files already set in the memory host.
  bool Run(const std::vector<std::string> &arguments) {
    g_loadedFiles = nullptr;  // the previous run's list lived in its hunk
    bool ok = RunMemoryCompile(arguments) != 0;
    progs = ProgsFile{};
    const std::string *data = FindMemoryFile("progs.dat");
    written = data && ReadProgs(reinterpret_cast<const uint8_t *>(data->data()),
                                data->size(), &progs, nullptr);
    return ok;
  }
};

TEST_F(SourceFilesTest, AutoprototypingCompilesEveryFileTwice) {
  SetMemoryFile("progs.src", "progs.dat\na.qc\nb.qc\n");
  SetMemoryFile("a.qc",
                "float value = 5;\n"
                "void() early = { later(); };\n");
  SetMemoryFile("b.qc",
                "string text = \"t\";\n"
                "void() later = { return; };\n");
  ASSERT_TRUE(Run({"-srcfile", "progs.src", "-Fautoproto", "-O0"})) << Printed();
  EXPECT_NE(FindInOrder(Printed(), {"prototyping a.qc", "prototyping b.qc",
                                    "compiling a.qc", "compiling b.qc"}),
            std::string::npos)
      << Printed();
  ASSERT_TRUE(written);
  int records = 0;
  for (const ProgsFunction &f : progs.functions)
    if (!strcmp(ProgsString(progs, f.name), "early")) ++records;
  EXPECT_EQ(records, 1);
  ASSERT_NE(Function("later"), nullptr);
  EXPECT_GT(Function("later")->firstStatement, 0);
  const QccDef *value = LookupDef("value", nullptr, -1, kDefSilent);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->value[0], 0x40A00000u);
}

TEST_F(SourceFilesTest, PrototypingPassSkipsInitializers) {
  SetMemoryFile("progs.src", "progs.dat\na.qc\n");
  SetMemoryFile("a.qc",
                "void() f = [ 1, f ] { return; };\n"
                "string s = _(\"text\");\n"
                "void() g = #5;\n"
                "float n = 3, m = 4;\n");
  // The parse-only target stops after the prototyping pass.
  Run({"-srcfile", "progs.src", "-Tparse"});
  EXPECT_EQ(CountText(Printed(), "error"), 0) << Printed();
  EXPECT_NE(Printed().find("prototyping a.qc"), std::string::npos) << Printed();
  const QccDef *f = LookupDef("f", nullptr, -1, kDefSilent);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->initialised, 0);
  EXPECT_EQ(f->value[0], 0u);  // no function record was made
  EXPECT_NE(LookupDef("m", nullptr, -1, kDefSilent), nullptr);
}

TEST_F(SourceFilesTest, WholeFileModeCompilesDeclarationAfterDeclaration) {
  SetMemoryFile("test.qc", "float a = 1;\nvoid() f = { return; };\n");
  ASSERT_TRUE(Run({"-qc", "test.qc", "-O0"})) << Printed();
  const QccDef *f = LookupDef("f", nullptr, -1, kDefSilent);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->initialised, 1);
  SetMemoryFile("test.qc", "float a = 1;\nnosuchtype b;\nfloat c;\n");
  EXPECT_FALSE(Run({"-qc", "test.qc"}));
  EXPECT_NE(Printed().find("test.qc:2: error:"), std::string::npos) << Printed();
  EXPECT_NE(Printed().find("Errors have occured"), std::string::npos);
}

}  // namespace

// Whole runs through the driver: the prototyping pass of -Fautoproto, the
// whole-file mode of a source project, and what a file compile reports.
#include <cstring>

#include "compiler/codegen/defs.h"
#include "compiler/language/diagnostics.h"
#include "tests/driver/driver_test_support.h"
#include "tests/parser/parser_test_support.h"

namespace {

class SourceFilesTest : public ParserCompile {
 protected:
  // Runs the driver on the files already set in the memory host.
  bool Run(const std::vector<std::string> &arguments) {
    g_memoryHost.printed.clear();
    bool ok = RunMemoryCompile(arguments) != 0;
    std::string error;
    written = ReadMemoryProgs("progs.dat", &progs, &error);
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
  EXPECT_EQ(DefValue(value)[0], 0x40A00000u);
}

// Each warning prints once and counts once under -Fautoproto: the real
// pass gives what both passes read; the misplaced pragma, which only the
// prototyping pass heeds, is given there. -Tparse, with no real pass,
// gives them all.
TEST_F(SourceFilesTest, AutoprototypingWarnsOnce) {
  SetMemoryFile("progs.src", "progs.dat\na.qc\n");
  SetMemoryFile("a.qc",
                "#pragma bogus\n"
                "#define A 1\n"
                "#define A 2\n"
                "float x;\n"
                "#pragma autoproto\n"
                "void() main = { x == 1; };\n");
  const char *const kWarnings[] = {
      "a.qc:1: warning Q120: Unknown pragma 'bogus'\n",
      "a.qc:3: warning: Alternate precompiler definition of A\n",
      "a.qc:5: warning Q120: #pragma autoproto must appear before any definitions\n",
  };
  ASSERT_TRUE(Run({"-srcfile", "progs.src", "-Fautoproto"})) << Printed();
  for (const char *warning : kWarnings) EXPECT_EQ(CountText(Printed(), warning), 1) << warning;
  EXPECT_EQ(CountText(Printed(), "a.qc:6: warning Q205: Statement does not do anything"), 1);
  EXPECT_EQ(g_diag.warningCount, 5) << Printed();  // with the CRC warning
  Run({"-srcfile", "progs.src", "-Tparse"});
  for (const char *warning : kWarnings) EXPECT_EQ(CountText(Printed(), warning), 1) << warning;
}

// After a definition the pragma only warns: one pass, the flag stays off.
TEST_F(SourceFilesTest, LateAutoprotoPragmaWarnsAndChangesNothing) {
  SetMemoryFile("progs.src", "progs.dat\na.qc\n");
  SetMemoryFile("a.qc",
                "float x;\n"
                "#pragma autoproto\n"
                "void() main = { x = 1; };\n");
  ASSERT_TRUE(Run({"-srcfile", "progs.src"})) << Printed();
  EXPECT_NE(Printed().find("a.qc:2: warning Q120: #pragma autoproto must appear "
                           "before any definitions"),
            std::string::npos)
      << Printed();
  EXPECT_EQ(CountText(Printed(), "compiling a.qc"), 1) << Printed();
  EXPECT_EQ(CountText(Printed(), "prototyping"), 0) << Printed();
  // Before the first definition it still switches the pre-pass on.
  SetMemoryFile("a.qc", "#pragma autoproto\nfloat x;\n");
  ASSERT_TRUE(Run({"-srcfile", "progs.src"})) << Printed();
  EXPECT_EQ(CountText(Printed(), "compiling a.qc"), 2) << Printed();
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
  EXPECT_EQ(DefValue(f)[0], 0u);  // no function record was made
  EXPECT_NE(LookupDef("m", nullptr, -1, kDefSilent), nullptr);
}

TEST_F(SourceFilesTest, WholeFileModeCompilesDeclarationAfterDeclaration) {
  SetMemoryFile("test.qc", "float a = 1;\nvoid() f = { return; };\n");
  ASSERT_TRUE(Run({"-qc", "test.qc", "-O0"})) << Printed();
  const QccDef *f = LookupDef("f", nullptr, -1, kDefSilent);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->initialised, 1);
  // With automatic prototyping the text is read twice; a body may call a
  // function that comes later.
  SetMemoryFile("test.qc",
                "void() first = { second(); };\nvoid() second = {};\n");
  EXPECT_TRUE(Run({"-qc", "test.qc", "-Fautoproto"})) << Printed();
  SetMemoryFile("test.qc", "float a = 1;\nnosuchtype b;\nfloat c;\n");
  EXPECT_FALSE(Run({"-qc", "test.qc"}));
  EXPECT_NE(Printed().find("test.qc:2: error:"), std::string::npos) << Printed();
  EXPECT_NE(Printed().find("Errors have occured"), std::string::npos);
}

}  // namespace

namespace {

// The text of a corpus file, or empty when it cannot be read.
std::string ReadCorpusFile(const std::string &path) {
  FILE *file = fopen(path.c_str(), "rb");
  if (!file) return std::string();
  std::string text;
  char buffer[65536];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  fclose(file);
  return text;
}

// The Quake 1.06 game code compiles into a program with the game's
// functions, builtins, fields and constants.
TEST_F(SourceFilesTest, Quake106Compiles) {
  const std::string corpus = JEXQCC_SOURCE_DIR "/../shared/corpus/quake106/";
  std::string listed = ReadCorpusFile(corpus + "progs.src");
  if (listed.empty()) GTEST_SKIP() << "the Quake 1.06 corpus is not at " << corpus;
  // The corpus list names its output first; the files follow.
  std::vector<std::string> names;
  size_t at = 0;
  while (at < listed.size()) {
    size_t end = listed.find_first_of("\r\n", at);
    if (end == std::string::npos) end = listed.size();
    std::string line = listed.substr(at, end - at);
    std::string name = line.substr(0, line.find_first_of(" \t"));
    if (!name.empty() && name.find("//") != 0) names.push_back(name);
    at = end + 1;
  }
  ASSERT_GT(names.size(), 2u);
  std::string list = "progs.dat\n";
  for (size_t i = 1; i < names.size(); ++i) {
    SetMemoryFile(names[i], ReadCorpusFile(corpus + names[i]));
    list += names[i] + "\n";
  }
  SetMemoryFile("progs.src", list);
  ASSERT_TRUE(Run({"-srcfile", "progs.src"})) << Printed();
  ASSERT_TRUE(written);
  EXPECT_EQ(CountText(Printed(), ": error"), 0) << Printed();
  const ProgsFunction *damage = Function("T_Damage");
  ASSERT_NE(damage, nullptr);
  EXPECT_GT(damage->firstStatement, 0);
  EXPECT_EQ(damage->numParms, 4);
  ASSERT_NE(Function("traceline"), nullptr);
  EXPECT_EQ(Function("traceline")->firstStatement, -16);
  ASSERT_NE(Function("player_run"), nullptr);  // a state-clause function
  ASSERT_NE(Field("health"), nullptr);
  ASSERT_NE(Field("origin"), nullptr);
  EXPECT_EQ(Field("origin_x")->offset, Field("origin")->offset);
  const QccDef *flag = LookupDef("FL_ONGROUND", nullptr, -1, kDefSilent);
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(DefValue(flag)[0], 0x44000000u);  // 512.0f
}

}  // namespace

// Inputs that must stay safe, run through the built programs: huge, empty,
// deeply nested and self-referring sources and projects, and progs files
// with tables outside the file, overlapping or cut short. Each ends with a
// clear message and its exit status, within its time, and a failed compile
// leaves no output file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/scratch_directory.h"

namespace {

class SafeInputs : public ScratchDirectoryTest {
 protected:
  // Runs a built program under a time limit; its exit status (124 when the
  // limit ran out).
  int Run(const std::string &program, const std::string &arguments, std::string *output) {
    return RunBuilt(program, arguments, output);
  }
  // The bytes of the scratch directory's file `name`.
  std::string Read(const std::string &name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// `piece` written `count` times.
std::string Repeat(const std::string &piece, int count) {
  std::string text;
  text.reserve(piece.size() * size_t(count));
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

TEST_F(SafeInputs, SourcesAndProjects) {
  const int deep = 100000;
  struct Case {
    const char *what;
    std::string file, text, arguments;
    int status;
    const char *message;
  };
  const Case cases[] = {
      {"a 10 MB source of one line", "a.qc", std::string(10 << 20, 'x'), "a.qc", 1, "error: name too long"},
      {"100 000 nested parentheses", "a.qc",
       "float x; void() main = { x = " + Repeat("(", deep) + "1" + Repeat(")", deep) + "; };", "a.qc", 1,
       "error: expression is nested too deeply"},
      {"100 000 nested braces", "a.qc", "void() main = " + Repeat("{", deep) + Repeat("}", deep) + ";", "a.qc", 1,
       "error: Statements nested too deeply"},
      {"a macro that expands to itself", "a.qc", "#define A A\nfloat x;\nvoid() main = { x = A; };\n", "a.qc", 1,
       "error: Unknown value \"A\"."},
      {"two macros that expand to each other", "a.qc",
       "#define A B\n#define B A\nfloat x;\nvoid() main = { x = A; };\n", "a.qc", 1, "error: Unknown value \"A\"."},
      {"a project file that lists itself", "self.src", "progs.dat\nself.src\n", "-srcfile self.src", 1,
       "self.src:1: error:"},
      {"a project that includes itself", "preprogs.src", "#include \"preprogs.src\"\n", "", 1,
       "#include nested more than 64 levels deep"},
      // Zero bytes are blanks with a warning, so a source of nothing else
      // is an empty program.
      {"a source of NUL bytes", "a.qc", std::string(100000, '\0'), "a.qc", 0,
       "warning: file contains null bytes 0/100000"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(system(("rm -rf '" + dir_ + "'/*").c_str()), 0);
    Write(c.file, c.text);
    std::string output;
    EXPECT_EQ(Run("jexqcc", "-stdout " + c.arguments, &output), c.status) << output.substr(0, 2000);
    EXPECT_NE(output.find(c.message), std::string::npos) << output.substr(0, 2000);
    if (c.status != 0) {
      EXPECT_NE(output.find("************ ERROR ************"), std::string::npos) << output.substr(0, 2000);
      EXPECT_FALSE(Exists("progs.dat"));
      EXPECT_FALSE(Exists("progs.lno"));
    }
  }
}

// Reads and writes the little-endian header word `field` of a progs image.
int32_t HeaderWord(const std::string &image, int field) {
  int32_t v;
  memcpy(&v, image.data() + 4 * field, 4);
  return v;
}
void SetHeaderWord(std::string *image, int field, int32_t v) { memcpy(&(*image)[size_t(4 * field)], &v, 4); }

TEST_F(SafeInputs, BrokenProgsFiles) {
  Write("a.qc",
        "void(string s) print = #339;\nstring(float f) ftos = #26;\nfloat x;\n"
        "void() main = { local float i; for (i = 0; i < 3; i++) x = x + i; print(ftos(x)); };\n");
  std::string output;
  ASSERT_EQ(Run("jexqcc", "-stdout a.qc", &output), 0) << output;
  const std::string good = Read("progs.dat");
  ASSERT_GT(good.size(), 200u);
  enum { kStatements = 2, kNumStatements = 3, kFunctions = 8, kStrings = 10, kGlobals = 12 };
  struct Case {
    const char *what;
    std::string image;
    const char *message;  // the readers' message, both say it the same way
  };
  std::vector<Case> cases;
  std::string outside = good;
  SetHeaderWord(&outside, kStatements, int32_t(good.size()) - 8);
  cases.push_back({"statements past the end", outside, "outside"});
  outside = good;
  SetHeaderWord(&outside, kNumStatements, 0x7fffffff);
  cases.push_back({"a huge statement count", outside, "outside"});
  outside = good;
  SetHeaderWord(&outside, kGlobals, -4);
  cases.push_back({"globals before the start", outside, "outside"});
  std::string overlap = good;
  SetHeaderWord(&overlap, kFunctions, HeaderWord(good, kStatements));
  cases.push_back({"functions over the statements", overlap, "overlap"});
  overlap = good;
  SetHeaderWord(&overlap, kStrings, 0);
  cases.push_back({"strings over the header", overlap, "overlap"});
  for (size_t cut : {size_t(0), size_t(20), size_t(60), good.size() / 3, good.size() / 2, good.size() - 1})
    cases.push_back({"truncated", good.substr(0, cut), ""});
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.image.size()) + " bytes");
    Write("bad.dat", c.image);
    // qcvm: 2 for bad input (1 is the program's own error call).
    EXPECT_EQ(Run("qcvm", "bad.dat", &output), 2) << output;
    EXPECT_NE(output.find("qcvm: "), std::string::npos) << output;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
    EXPECT_EQ(Run("progsdump", "bad.dat", &output), 1) << output.substr(0, 2000);
    EXPECT_EQ(output.find("progsdump: "), 0u) << output.substr(0, 2000);
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
  }
}

}  // namespace

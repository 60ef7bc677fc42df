// Whole programs: expressions compiled for the id and jex targets through
// the in-memory host, the statements of a function checked, and the
// programs run by the QuakeC executor, printing what they compute.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/driver/progs_reader.h"
#include "compiler/language/text_loading.h"
#include "tests/support/memory_host.h"
#include "tools/qcvm/progs.h"
#include "tools/qcvm/vm.h"

namespace {

// Builtins and globals every program below uses.
const char *const kPrelude =
    "void(string s) dprint = #25;\n"
    "string(float f) ftos = #26;\n"
    "string(vector v) vtos = #27;\n"
    "void(float f) show = { dprint(ftos(f)); dprint(\" \"); };\n";

class ExpressionProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMemoryHost(); }

  // Compiles `source` (after the prelude) with extra arguments; true on
  // success, the program then in `progs_`.
  bool Compile(const std::string &source,
               const std::vector<std::string> &arguments) {
    ResetMemoryHost();
    SetMemoryFile("progs.src", "progs.dat\nmain.qc\n");
    SetMemoryFile("main.qc", std::string(kPrelude) + source);
    std::vector<std::string> args = {"-srcfile", "progs.src"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    bool finished = RunMemoryCompile(args);
    EXPECT_EQ(g_memoryHost.printed.find("INTERNAL"), std::string::npos)
        << g_memoryHost.printed;
    if (!finished) return false;
    const std::string *data = FindMemoryFile("progs.dat");
    if (!data) return false;
    image_ = *data;
    std::string error;
    return g_memoryHost.printed.find("error") == std::string::npos &&
           ReadProgs(reinterpret_cast<const uint8_t *>(image_.data()),
                     image_.size(), &progs_, &error);
  }

  // Runs main and returns what it printed.
  std::string Run() {
    QcvmProgs progs;
    std::string error;
    EXPECT_TRUE(LoadProgs(reinterpret_cast<const uint8_t *>(image_.data()),
                          image_.size(), QcvmCallsQuake, &progs, &error))
        << error;
    QcvmVm vm;
    std::string output;
    InitVm(vm, progs, QcvmOptions{});
    vm.capture = &output;
    QcvmResult result = RunVmFunction(vm, FindProgsFunction(progs, "main"));
    EXPECT_EQ(result, QcvmFinished) << vm.message;
    return output;
  }

  // The instruction names of function `name`, up to its DONE.
  std::vector<std::string> Ops(const char *name) {
    std::vector<std::string> ops;
    for (const ProgsFunction &f : progs_.functions) {
      if (std::string(ProgsString(progs_, f.name)) != name) continue;
      for (size_t s = static_cast<size_t>(f.firstStatement);
           s < progs_.statements.size(); s++) {
        ops.push_back(OpcodeNameOf(progs_.statements[s].op));
        if (progs_.statements[s].op == 0) break;
      }
    }
    return ops;
  }
  static std::string OpcodeNameOf(int op);

  const std::string &Printed() const { return g_memoryHost.printed; }

  std::string image_;
  ProgsFile progs_;
};

}  // namespace

#include "compiler/codegen/opcodes.h"

std::string ExpressionProgramsTest::OpcodeNameOf(int op) {
  return OpcodeName(op);
}

namespace {

struct ProgramCase {
  const char *label;
  const char *body;    // statements of main
  const char *output;  // what main prints
};

// The same programs compute the same results on both targets.
TEST_F(ExpressionProgramsTest, ProgramsPrintWhatTheyCompute) {
  const std::vector<ProgramCase> cases = {
      // | binds like *: 1 + (2 | 4); == binds looser than &.
      {"precedence", "show(2 + 3 * 4); show(7 & 3 == 3); show(1 + 2 | 4);",
       "14 1 7 "},
      {"negative numbers", "local float a = 5; show(a -1); show(a - -1);",
       "4 6 "},
      {"compound assignments",
       "local float a = 6; a += 2; show(a); a *= 3; show(a); a -= 4; "
       "show(a); a /= 5; show(a); a |= 8; show(a); a &~= 8; show(a);",
       "8 24 20 4 12 4 "},
      {"conditional", "local float a = 1; show(a ? 10 : 20); a = 0; "
       "show(a ? 10 : 20); show(a ?: 7);",
       "10 20 7 "},
      {"logic", "local float a = 0, b = 3; show(a && b); show(a || b); "
       "show(!a); show(!b == 0);",
       "0 1 1 1 "},
      {"vectors",
       "local vector v; local float x = 4; v = [1, 2, 3]; v = -v; "
       "show(v[0] + v[1] + v[2]); v = [x, 0, 0]; show(v_x); "
       "v = [x, x + 1]; show(v[1] + v[2]);",
       "-6 4 5 "},
      {"comma and increments",
       "local float a = 1, b; b = (a += 1, a * 10); show(b); a++; show(a);"
       " ++a; show(a); b = a--; show(b); show(a);",
       "20 3 4 4 3 "},
      {"array length", "local float arr[6]; show(arr.length);", "6 "},
      {"anonymous function",
       "local void() fn; fn = (void()) { show(5); }; fn(); show(1); fn();",
       "5 1 5 "},
      {"casts", "local float a = 7; show((float)(int)a);", "7 "},
  };
  for (const char *target : {"-Tstandard", "-Tjex"}) {
    for (const ProgramCase &c : cases) {
      std::string source = std::string("void() main = {\n") + c.body + "\n};\n";
      ASSERT_TRUE(Compile(source, {target})) << c.label << " " << target
                                             << "\n" << Printed();
      EXPECT_EQ(Run(), c.output) << c.label << " " << target;
    }
  }
}

// i++ on an integer and integer arithmetic on jex use integer rows.
TEST_F(ExpressionProgramsTest, IntegerIncrementOnJex) {
  ASSERT_TRUE(Compile("int i;\nvoid() main = { i = 4; i++; show((float)i); };\n",
                      {"-Tjex"}))
      << Printed();
  std::vector<std::string> ops = Ops("main");
  bool addI = false;
  for (const std::string &op : ops) addI = addI || op == "ADD_I";
  EXPECT_TRUE(addI);
  EXPECT_EQ(Run(), "5 ");
}

// Constant indexes past the end of an array or a vector stop the compile.
TEST_F(ExpressionProgramsTest, OutOfBoundsConstantIndexes) {
  EXPECT_FALSE(Compile("float arr[5];\nvoid() main = { show(arr[5]); };\n",
                       {"-Tstandard"}));
  EXPECT_NE(Printed().find("(constant) array index out of bounds"),
            std::string::npos);
  EXPECT_FALSE(Compile("vector v;\nvoid() main = { show(v[3]); };\n",
                       {"-Tjex"}));
  EXPECT_NE(Printed().find("(vector) array index out of bounds"),
            std::string::npos);
}

// A body cut at every token boundary compiles or fails with messages;
// it never crashes, hangs or reads past the text.
TEST_F(ExpressionProgramsTest, TruncatedBodiesEndInErrors) {
  const std::string program =
      ".float health;\nentity self;\nfloat arr[4];\nint n;\n"
      "float(float a, float b) add = { return a + b * 2; };\n"
      "void() main = {\n"
      "  local vector v; local float x = 3, y;\n"
      "  v = [x, x * 2, -1]; v = -v + '1 2 3' * 0.5;\n"
      "  y = x > 2 ? v[1] : arr[2] + arr.length; y += add(x, y) & 7;\n"
      "  self.health = !x == 0 || y && (x = 4), x++; --y;\n"
      "  n = (int)y; x = (float)n ?: 5; y &~= 1 | ~x;\n"
      "  show(x); show(y); show(v_x + v[2]);\n"
      "};\n";
  std::vector<size_t> cuts;
  for (size_t i = 1; i < program.size(); i++) {
    bool word = isalnum(static_cast<unsigned char>(program[i])) != 0;
    bool before = isalnum(static_cast<unsigned char>(program[i - 1])) != 0;
    if (word != before || !word) cuts.push_back(i);
  }
  for (const char *target : {"-Tstandard", "-Tjex"}) {
    for (size_t cut : cuts) {
      Compile(program.substr(0, cut), {target});
      ASSERT_FALSE(Printed().empty()) << cut;
    }
    EXPECT_TRUE(Compile(program, {target})) << Printed();
  }
}

}  // namespace

// Constructs of newer game code, each compiled for the id, jex and Hexen II
// targets and run in qcvm ((void) lists, enums with a base type and scoped enums,
// if !(...), % after an operand, a builtin declared after a body, directive
// lines in project files and conditionals in #includelist), and the bad
// forms, which must fail with a clear message.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/scratch_directory.h"

namespace {

const char kPrelude[] =
    "void(string s) print = #339;\n"
    "string(float f) ftos = #26;\n";

// One program: its files (the first named progs.src unless the source is
// a lone prog.qc) and what running main prints.
struct RunCase {
  const char *name;
  // Pairs of file name and content, written in this order.
  std::vector<std::pair<const char *, const char *>> files;
  // Compared with the whole output, spaces included.
  const char *printed;
};

// One bad form: its source and a part of the message it must give.
struct ErrorCase {
  const char *name;
  std::vector<std::pair<const char *, const char *>> files;
  // Searched for anywhere in the output, so the text around it may change freely.
  const char *message;
};

// Adds two steps to the scratch directory: writing the files of a case and running the program
// compiled from them.
class NewerConstructs : public ScratchDirectoryTest {
 protected:
  // Writes the files; a case without its own progs.src gets one listing
  // prog.qc after the common declarations.
  void WriteFiles(const std::vector<std::pair<const char *, const char *>> &files) {
    bool hasProject = false;
    for (const auto &f : files) {
      std::string text = f.second;
      // Only a file with exactly this name gets the prelude. Cases with their own list of sources
      // put it in defs.qc instead, as a second copy is not needed there.
      if (std::string(f.first) == "prog.qc") text = kPrelude + text;
      Write(f.first, text);
      hasProject = hasProject || std::string(f.first) == "progs.src";
    }
    // The first line names the output, which must be progs.dat because RunProgram runs that file;
    // the second lists the source.
    if (!hasProject) Write("progs.src", "progs.dat\nprog.qc\n");
  }
  // Runs qcvm on the compiled program (numbering calls the Hexen II way
  // for that target); its output.
  std::string RunProgram(const std::string &target = "standard") {
    std::string output;
    // Only hexen2 needs the switch; standard and jex programs run with the same command.
    std::string numbering = target == "hexen2" ? "--hexen2 " : "";
    // Error output goes into the same file as the program's own, so a complaint from qcvm also
    // spoils the comparison with the expected text.
    std::string command =
        "cd '" + dir_ + "' && '" JEXQCC_BINARY_DIR "/qcvm' " + numbering + "progs.dat >.run 2>&1";
    EXPECT_EQ(system(command.c_str()), 0);
    std::ifstream in(dir_ + "/.run", std::ios::binary);
    output.assign(std::istreambuf_iterator<char>(in), {});
    return output;
  }
};

TEST_F(NewerConstructs, ProgramsPrintWhatTheyMean) {
  // In the enum case RampUp, Result::Ok and Ok each print 1, Mode::Busy and Busy print 3,
  // OneAndHalf prints 1.5 after two padding spaces, and Three prints 3: "11133  1.53". In the loop
  // case x climbs from 7 to 10, then falls until it is below 5, so "ac" is followed by 10 and 4.
  // The modulo case gives 125 % 60 = 5 and 135 % 60 = 15. The mod case prints 42, not 1, because
  // the body wins over the builtin.
  const RunCase cases[] = {
      {"void parameter list",
       {{"prog.qc",
         "float random(void) : 7;\n"
         "void reset(void) { print(\"reset \"); };\n"
         "float(void) one = { return 1; };\n"
         "void() main = { local float r; reset(); r = random(-1, 1);\n"
         "  if (r >= -1 && r <= 1) print(\"in range \"); print(ftos(one())); };\n"}},
       "reset in range 1"},
      {"enum base types and scoped enums",
       {{"prog.qc",
         "enum : int { RampOff, RampUp };\n"
         "enum class Result : int { Fail = 0, Ok };\n"
         "enum class Mode { Idle = 2, Busy };\n"
         "enum : float { Half = 0.5, OneAndHalf };\n"
         "enum integer { Three = 3 };\n"
         "void() main = { print(ftos((float)RampUp)); print(ftos((float)Result::Ok));\n"
         "  print(ftos((float)Ok)); print(ftos(Mode::Busy)); print(ftos(Busy));\n"
         "  print(ftos(OneAndHalf)); print(ftos((float)Three)); };\n"}},
       "11133  1.53"},
      {"if, while and do with !(...)",
       {{"prog.qc",
         "void() main = { local float x = 7;\n"
         "  if !(x == 3) print(\"a\"); if !(x == 7) print(\"b\"); else print(\"c\");\n"
         "  while !(x >= 10) x = x + 1; print(ftos(x));\n"
         "  do x = x - 1; while !(x < 5); print(ftos(x)); };\n"}},
       "ac104"},
      {"% after an operand is modulo",
       {{"prog.qc",
         "void() main = { local float secs = 125;\n"
         "  print(ftos(secs%60)); print(\" \"); print(ftos((secs + 10)%60)); };\n"}},
       "5 15"},
      {"builtin declared after a body",
       {{"prog.qc",
         "float(float a, float n) mod = { return 42; };\n"
         "float(float a, float n) mod = #245;\n"
         "void() main = { print(ftos(mod(7, 3))); };\n"}},
       "42"},
      {"directive lines in a project file",
       {{"progs.src",
         "progs.dat\n"
         "#pragma noref 1\n"
         "#define FEATURE\n"
         "defs.qc\n"
         "#ifdef FEATURE\n"
         "feature.qc\n"
         "#else\n"
         "missing.qc\n"
         "#endif\n"
         "#ifndef FEATURE\n"
         "missing.qc\n"
         "#elif 1\n"
         "#include \"extra.qc\"\n"
         "#endif\n"
         "#undef FEATURE\n"
         "#if defined(FEATURE)\n"
         "missing.qc\n"
         "#endif\n"
         "main.qc\n"},
        {"defs.qc", kPrelude},
        {"feature.qc", "void() feature = { print(\"feature \"); };\n"},
        {"extra.qc", "void() extra = { print(\"extra\"); };\n"},
        {"main.qc", "void() main = { feature(); extra(); };\n"}},
       "feature extra"},
      {"conditionals in an include list",
       {{"progs.src",
         "#define FEATURE\n"
         "#includelist\n"
         "defs.qc\n"
         "#ifdef FEATURE\n"
         "feature.qc\n"
         "#else\n"
         "missing.qc\n"
         "#endif\n"
         "#ifndef FEATURE\n"
         "missing.qc\n"
         "#else\n"
         "extra.qc\n"
         "#endif\n"
         "main.qc\n"
         "#endlist\n"},
        {"defs.qc", kPrelude},
        {"feature.qc", "void() feature = { print(\"feature \"); };\n"},
        {"extra.qc", "void() extra = { print(\"extra\"); };\n"},
        {"main.qc", "void() main = { feature(); extra(); };\n"}},
       "feature extra"},
  };
  for (const RunCase &c : cases) {
    for (const char *target : {"standard", "jex", "hexen2"}) {
      SCOPED_TRACE(std::string(c.name) + " on " + target);
      // progs.src is written anew for every case, so an earlier list never carries over. No case
      // writes missing.qc: it is named only in branches that must be skipped, and taking one would
      // fail the compile.
      WriteFiles(c.files);
      std::string output;
      // Stops the test on failure, because RunProgram could otherwise run the progs.dat of an
      // earlier target.
      ASSERT_EQ(RunJexqcc(std::string("-stdout -T") + target, &output), 0) << output;
      // This word would show that a % after an operand was read as the old integer prefix.
      EXPECT_EQ(output.find("deprecated"), std::string::npos) << output;
      EXPECT_EQ(RunProgram(target), c.printed);
    }
  }
}

TEST_F(NewerConstructs, BadFormsFailWithAClearMessage) {
  const ErrorCase cases[] = {
      {"void beside a parameter", {{"prog.qc", "void(float a, void) f;\n"}},
       "void must be the only parameter"},
      {"void before a parameter", {{"prog.qc", "void(void, float a) f;\n"}},
       "void must be the only parameter"},
      {"default before a parameter without one",
       {{"prog.qc", "void(float a = 1, float b) f = {};\n"}},
       "parameter b has no default value but follows one that has"},
      {"default that is no constant",
       {{"prog.qc", "float g;\nvoid(float a = g) f = {};\n"}},
       "default value of parameter a is not a constant"},
      {"prior outside a wrapping function",
       {{"prog.qc", "void() f = { prior(); };\n"}},
       "prior used outside a __wrap function body"},
      {"wrapping a function without a body",
       {{"prog.qc", "void() f;\n__wrap void() f = { prior(); };\n"}},
       "cannot wrap f: it has no body yet"},
      {"wrapping a builtin",
       {{"prog.qc", "void() f = #3;\n__wrap void() f = { prior(); };\n"}},
       "cannot wrap f: it has no body yet"},
      {"enum base type", {{"prog.qc", "enum : string { A };\n"}},
       "enum base type must be int, integer or float, not \"string\""},
      {"unknown scoped name",
       {{"prog.qc", "void() main = { local float x; x = Nope::A; };\n"}},
       "Not a class \"Nope\""},
      {"#endif without #if in a project file",
       {{"progs.src", "progs.dat\nprog.qc\n#endif\n"}, {"prog.qc", ""}},
       "progs.src:3: error: unmatched #endif"},
      {"#if left open in a project file",
       {{"progs.src", "progs.dat\n#ifdef X\nprog.qc\n"}, {"prog.qc", ""}},
       "progs.src:2: error: #if with no endif"},
      {"#error in a project file",
       {{"progs.src", "progs.dat\n#error stop here\nprog.qc\n"}, {"prog.qc", ""}},
       "#Error:  stop here"},
      {"#endif without #ifdef in an include list",
       {{"progs.src", "#includelist\n#endif\n#endlist\n"}},
       "unmatched #endif"},
  };
  for (const ErrorCase &c : cases) {
    SCOPED_TRACE(c.name);
    WriteFiles(c.files);
    std::string output;
    // Exactly 1 is wanted, so neither a successful compile nor a crash passes. A failed check does
    // not stop the loop, and the remaining cases still run.
    EXPECT_EQ(RunJexqcc("-stdout", &output), 1) << output;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
  }
}

// The old % integer notation stays where an operand is expected, with its
// warning.
TEST_F(NewerConstructs, PercentIntegerWhereAnOperandIsExpected) {
  // Neither % has an operand on its left, after return and after the equals sign, so each starts
  // an integer.
  WriteFiles({{"prog.qc",
               "int() seven = { return %7; };\n"
               "void() main = { local int i; i = %5; print(ftos((float)(i + seven()))); };\n"}});
  std::string output;
  ASSERT_EQ(RunJexqcc("-stdout -Tjex", &output), 0) << output;
  size_t first = output.find("% prefixes to denote integers are deprecated");
  ASSERT_NE(first, std::string::npos) << output;
  // Starting one past the first match finds a second warning, so both uses must be reported and
  // not just the first.
  EXPECT_NE(output.find("% prefixes to denote integers are deprecated", first + 1), std::string::npos)
      << output;
  // 5 from i plus 7 from seven() gives 12.
  EXPECT_EQ(RunProgram(), "12");
}

// The warning of a builtin after a body names the ignored number.
TEST_F(NewerConstructs, BuiltinAfterABodyIsAWarning) {
  WriteFiles({{"prog.qc",
               "float(float a, float n) mod = { return 1; };\n"
               "float(float a, float n) mod = #245;\n"}});
  std::string output;
  // There is no main here, as the program is only compiled; the warning must leave the exit status
  // at 0.
  EXPECT_EQ(RunJexqcc("-stdout", &output), 0) << output;
  EXPECT_NE(output.find("prog.qc:4: warning: mod has a body; the builtin declaration 245 is ignored"),
            std::string::npos)
      << output;
}

}  // namespace

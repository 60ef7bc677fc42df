// Macro definitions and their expansion as the scanner's token stream
// shows them, with the diagnostics they give.
#include <random>
#include <string>
#include <vector>

#include "tests/language/preprocessor_test_support.h"

namespace {

using Tokens = std::vector<std::string>;

struct MacroCase {
  const char *source;
  Tokens tokens;
  const char *printed;  // text that must appear in the output ("" = none)
};

const MacroCase kExpansionCases[] = {
    {"#define A 1\nA + A", {"f 1", "p +", "f 1"}, ""},
    {"#define NOTHING\na NOTHING b", {"n a", "n b"}, ""},
    {"#define X 1 // note\nX", {"f 1"}, ""},
    {"#define Y 1 /* a\n b */ + 2\nY __LINE__", {"f 1", "p +", "f 2", "f 3"}, ""},
    {"#define S \"a // b\" c\nS", {"s a // b", "n c"}, ""},
    {"#define M a \\\n  b\nM __LINE__", {"n a", "n b", "f 3"}, ""},
    {"#define F(x) # x\nF(a  b)", {"s a b"}, ""},
    {"#define G(a, b) a ## b\nG(x, y)", {"n xy"}, ""},
    {"#define G2(a) pre_ ## a ## _post\nG2(mid)", {"n pre_mid_post"}, ""},
    {"#define H(...) __VA_ARGS__\nH(1, 2)", {"f 1", "p ,", "f 2"}, ""},
    {"#define K(a, ...) a(__VA_ARGS__)\nK(f, 1, (2, 3))",
     {"n f", "p (", "f 1", "p ,", "p (", "f 2", "p ,", "f 3", "p )", "p )"}, ""},
    {"#define SWAP(a,b) b a\nSWAP((1,2), \"x,y\")",
     {"s x,y", "p (", "f 1", "p ,", "f 2", "p )"}, ""},
    {"#define E() 7\nE()", {"f 7"}, ""},
    {"#define P1(v1) v1 + v10\nP1(4)", {"f 4", "p +", "n v10"}, ""},
    // arguments may span lines and hold comments
    {"#define T(a,b) a b\nT(1 /* c */,\n  2) __LINE__", {"f 1", "f 2", "f 3"}, ""},
    // a macro is never expanded inside its own expansion
    {"#define SELF SELF + 1\nSELF", {"n SELF", "p +", "f 1"}, ""},
    {"#define PA PB\n#define PB PA\nPA", {"n PA"}, ""},
    {"#define R(x) R(x)\nR(1)", {"n R", "p (", "f 1", "p )"}, ""},
    // after the expansion ends the macro is available again
    {"#define ONE 1\nONE ONE", {"f 1", "f 1"}, ""},
    // built-in macros; inside arguments they are replaced, unless the
    // argument is stringised
    {"a\n__LINE__ __LINESTR__ __FILE__ __NULL__",
     {"n a", "f 2", "s 2", "s test.qc", "i 0"}, ""},
    {"#define Q(x) x\n\nQ(__LINE__)", {"f 3"}, ""},
    {"#define STR(x) #x\nSTR(__LINE__)", {"s __LINE__"}, ""},
    {"#define __LINE__ 99\n__LINE__", {"f 99"}, ""},
    {"__FUNC__", {"s <NO FUNCTION>"}, ""},
    // explicit use after "#"
    {"#define NUM 5\nx = #NUM;", {"n x", "p =", "f 5", "p ;"}, ""},
    // #undef and #append
    {"#define U 1\n#undef U\nU", {"n U"}, ""},
    {"#define L 1\n#append L + 2\nL", {"f 1", "p +", "f 2"}, ""},
    {"#append NEW 3\nNEW", {"f 3"}, ""},
    // a continued line beginning with "#" keeps its line break and runs as
    // a directive when the expansion is read
    {"#define D x \\\n#define INNER 5 \\\n y\nD INNER",
     {"n x", "n y", "f 5"},
     "preprocessor directive within preprocessor macro D"},
};

TEST_F(PreprocessorTest, MacrosExpandToTokens) {
  for (const MacroCase &c : kExpansionCases) {
    SCOPED_TRACE(c.source);
    ResetPreprocessor(4096);
    EXPECT_EQ(Run(c.source), c.tokens);
    if (*c.printed)
      EXPECT_TRUE(PrintedHas(c.printed)) << Printed();
    else
      EXPECT_EQ(Printed(), "");
  }
}

// Every name token carries the key value of its text however it was
// scanned: plain or with UTF-8 characters, from the source or from an
// expansion. The macro test still takes the scanner's macro word, which a
// name followed by "!" or "<" continues, so such a name is no macro's.
TEST_F(PreprocessorTest, NameTokensCarryTheKeyValueOfTheirText) {
  const MacroCase kCases[] = {
      {"alpha _b9 x", {"n alpha", "n _b9", "n x"}, ""},
      {"caf\xc3\xa9 \xc3\xa9t\xc3\xa9 z", {"n caf\xc3\xa9", "n \xc3\xa9t\xc3\xa9", "n z"}, ""},
      {"#define A left\nA A! A<1", {"n left", "n A", "p !", "n A", "p <", "f 1"}, ""},
      {"#define G(a, b) a ## b\nG(x, y) z", {"n xy", "n z"}, ""},
      {"#define \xc3\xa9 right\n\xc3\xa9 caf\xc3\xa9", {"n right", "n caf\xc3\xa9"}, ""},
  };
  for (const MacroCase &c : kCases) {
    SCOPED_TRACE(c.source);
    ResetPreprocessor(4096);
    Tokens tokens;
    for (Start(c.source); g_lexer.tokenKind != TokenEof; LexNext()) {
      tokens.push_back(DescribeToken());
      if (g_lexer.tokenKind == TokenName) {
        EXPECT_EQ(g_lexer.tokenKey, HashKeyValue(g_lexer.tokenText))
            << g_lexer.tokenText;
      }
    }
    EXPECT_EQ(tokens, c.tokens);
  }
}

const MacroCase kDefinitionDiagnostics[] = {
    {"#define X\n#define X\n", {}, "Identical precompiler definition of X"},
    {"#define X 1\n#define X 2\nX", {"f 2"},
     "Alternate precompiler definition of X"},
    {"#undef Y", {}, "Precompiler constant Y was not defined"},
    {"#define F(a) a\n#append F(a, b) +b\nF(1,2)", {"p +", "f 2"},
     "different number of macro arguments in macro append"},
    {"#define F(a) a\n#append F(b) +b\nF(1)", {"p +", "f 1"},
     "arguments differ in macro append"},
    {"#define\nx", {"error", "n x"},
     "error: No name defined for compiler constant"},
    {"#define F(a b) a\nx", {"error", "n x"},
     "error: missing ) in macro parameter list"},
    {"#define F(a\nx", {"error", "n x"}, "error: missing ) in macro parameter list"},
    {"#define V(..., a) a\nx", {"error", "n x"}, "error: varadic argument must be last"},
    {"#define F(x) x\nF + 1", {"error", "p +", "f 1"},
     "error: Macro without argument list"},
    {"#define F(x,y) x\nF(1) z", {"error", "n z"}, "error: Not enough macro parameters"},
    {"#define F(x) x\nF(1,2) z", {"error", "f 2", "p )", "n z"},
     "error: Too many parameters in macro call"},
    {"#define F(x,y) x\nF(1, (2", {"error"}, "error: EOF on macro call"},
    {"#define F(x) x\nF(\"a)", {"error"}, "error: EOF on macro call"},
    {"#define F(x) #1 x\nF(2)", {"p #", "f 1", "f 2"},
     "'#' is not followed by a macro parameter in F"},
    {"#define W 1 junk /* open\n", {}, "EOF inside quote in define W"},
};

TEST_F(PreprocessorTest, MacroDefinitionDiagnostics) {
  for (const MacroCase &c : kDefinitionDiagnostics) {
    SCOPED_TRACE(c.source);
    ResetPreprocessor(4096);
    EXPECT_EQ(Run(c.source), c.tokens);
    EXPECT_TRUE(PrintedHas(c.printed)) << Printed();
  }
}

// Names of 64 characters or more are refused; a name past the word limit
// ends the run with a clear message.
TEST_F(PreprocessorTest, MacroNameLengthLimits) {
  EXPECT_EQ(Run("#define " + std::string(63, 'a') + " 2\n" + std::string(63, 'a')),
            Tokens({"f 2"}));
  EXPECT_EQ(Run("#define " + std::string(64, 'b') + " 2\nx"), Tokens({"error", "n x"}));
  EXPECT_TRUE(PrintedHas("Compiler constant name length is too long or short"));

  g_memoryHost.printed.clear();
  EXPECT_THROW(Scan("#define " + std::string(2000, 'c') + " 1\n"), FatalCompileError);
  EXPECT_TRUE(PrintedHas("token exceeds 1023 chars")) << Printed();
  // a long word in the text is just a name
  EXPECT_EQ(Run(std::string(2000, 'd')).size(), 1u);
}

// -D and the predefined constant go through DefineConstant.
TEST_F(PreprocessorTest, MacroDefineConstantAndDescribe) {
  DefineConstant("JEXQCC");
  MacroDef *value = DefineConstant("LEVEL");
  value->value = HunkStrdup("3");
  EXPECT_EQ(Run("#ifdef JEXQCC\nLEVEL\n#endif"), Tokens({"f 3"}));
  DefineConstant("LEVEL");
  EXPECT_TRUE(PrintedHas("Duplicate definition for Precompiler constant LEVEL"));
  g_memoryHost.printed.clear();
  EXPECT_THROW(DefineConstant(""), ParseErrorSignal);

  Run("#define SUM(a,b) a + b\n#define V(x, ...) x\n#define E()\n#define K 12\n");
  const struct {
    const char *name;
    const char *text;
  } cases[] = {{"SUM", "#define SUM(a,b)\na + b"},
               {"V", "#define V(x,...)\nx"},
               {"E", "#define E()"},
               {"K", "#define K\n12"},
               {"JEXQCC", "#define JEXQCC"}};
  char buffer[256];
  for (const auto &c : cases) {
    EXPECT_TRUE(DescribeMacro(c.name, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, c.text);
  }
  EXPECT_FALSE(DescribeMacro("nothing", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "");
  char small[12];
  EXPECT_TRUE(DescribeMacro("SUM", small, sizeof small));
  EXPECT_STREQ(small, "#define SUM");
}

// The option set-up's hooks make a fresh table and the -D constants.
TEST_F(PreprocessorTest, MacroOptionHooksDefineConstants) {
  InstallPreprocessorHooks();
  Run("#define OLD 1\n");
  g_optionPreprocessorHooks.resetConstants();
  g_optionPreprocessorHooks.defineConstant("NEWC", "4");
  g_optionPreprocessorHooks.defineConstant(std::string(100, 'x').c_str(), "1");
  EXPECT_EQ(g_diag.errorCount, 1);
  EXPECT_EQ(FindMacro("OLD"), nullptr);
  EXPECT_EQ(Run("NEWC"), Tokens({"f 4"}));
}

// With the caseinsens flag the table ignores case.
TEST_F(PreprocessorTest, MacroCaseInsensitiveTable) {
  SelectHashOps(true);
  ResetPreprocessor(4096);
  EXPECT_EQ(Run("#define Big 1\nbig BIG"), Tokens({"f 1", "f 1"}));
  // the constants of the option set-up come before the mode is chosen
  SelectHashOps(false);
  ResetPreprocessor(4096);
  DefineConstant("JEXQCC");
  SelectHashOps(true);
  EXPECT_EQ(Run("#ifdef jexqcc\nyes\n#endif\n#undef JEXQCC\n#ifdef JEXQCC\nno\n#endif"),
            Tokens({"n yes"}));
  SelectHashOps(false);
}

// With debugmacros every expansion is printed, in both location styles.
TEST_F(PreprocessorTest, MacroDebugPrintsExpansions) {
  SetFlag(FlagDebugmacros, true);
  Run("#define F(x) x + x\n\nF(2)");
  EXPECT_TRUE(PrintedHas("test.qc:3: macro F: 2 + 2\n")) << Printed();
  SetFlag(FlagMsvcstyle, true);
  Run("#define C 5\nC");
  EXPECT_TRUE(PrintedHas("test.qc(2) : macro C: 5\n")) << Printed();
}

// A deep nesting of calls in arguments grows the buffers without limits
// of their own.
TEST_F(PreprocessorTest, MacroLargeExpansions) {
  std::string call = "#define ID(x) x\n#define CAT(a,b) a b\nCAT(";
  std::string big(100000, 'z');
  EXPECT_EQ(Run(call + big + ", 1)"),
            Tokens({"error", "f 1"}));  // the name is too long for a name
  std::string many = "#define W(...) __VA_ARGS__\nW(";
  for (int i = 0; i < 5000; ++i) many += "1,";
  many += "2)";
  EXPECT_EQ(Run(many).size(), 10001u);
}

}  // namespace

namespace {

// A macro whose expansion was abandoned (a new file dropped the scanner's
// pushed texts) expands again afterwards.
TEST_F(PreprocessorTest, MacroInUseMarkSurvivesDroppedFrames) {
  LexStartFile(SourceCopy("#define M 1 2\nM"), "a.qc", "a.qc");
  LexBeginLine(false);
  LexNext();
  EXPECT_EQ(DescribeToken(), "f 1");
  Start("M");
  EXPECT_EQ(DescribeToken(), "f 1");
}

}  // namespace

namespace {

// Lines stitched from directive fragments: every text ends, with errors
// where it must, and nothing reads past the text.
TEST_F(PreprocessorTest, MacroRandomDirectiveTexts) {
  static const char *const kPieces[] = {
      "#define ", "#undef ", "#if ", "#ifdef ", "#elif ", "#else", "#endif",
      "#include \"", "#pragma ", "#append ", "$frame ", "$", "F", "F(", "G",
      "(", ")", ",", "...", "##", "#", "\\\n", "\"", "/*", "*/", "//", "\n",
      " ", "x", "1", "defined(", "&&", "==", "__VA_ARGS__", "__LINE__", "'"};
  std::mt19937 random(2024);
  for (int round = 0; round < 400; ++round) {
    std::string text = "#define F(a, ...) a ## __VA_ARGS__ #a\n#define G F(G, 1)\n";
    int pieces = 1 + int(random() % 60);
    for (int i = 0; i < pieces; ++i)
      text += kPieces[random() % (sizeof kPieces / sizeof *kPieces)];
    ResetPreprocessor(64);
    try {
      Scan(text);
    } catch (const FatalCompileError &) {
      // a word past the limit or an include list without its end
    }
  }
}

}  // namespace

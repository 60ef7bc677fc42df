// Conditional compilation: which lines are compiled, the condition
// grammar, skipping across comments and strings, and the errors.
#include <string>
#include <vector>

#include "tests/language/preprocessor_test_support.h"

namespace {

using Tokens = std::vector<std::string>;

// The tokens are those that survive the conditionals; an empty list means that no branch was
// compiled.
struct ConditionalCase {
  const char *source;
  Tokens tokens;
};

// Comparisons group to the right. 1 > 2 > 3 is read as 1 > (2 > 3), that is 1 > 0, which is true,
// though grouping from the left would make it false. In the same way 1 < 2 == 1 becomes 1 < 0 and
// selects nothing. An #endif in a comment or an #else in a string does not end a skipped block.
const ConditionalCase kBranchCases[] = {
    {"#define A 1\n#if A == 1\nyes\n#else\nno\n#endif", {"n yes"}},
    {"#if B\nyes\n#else\nno\n#endif", {"n no"}},
    {"#define A 1\n#if defined(A) && !defined( B )\nyes\n#endif", {"n yes"}},
    {"#if defined(B) || 0\nyes\n#elif 2 > 1\nmid\n#else\nno\n#endif", {"n mid"}},
    {"#ifdef B\nno\n#elifdef C\nno2\n#elifndef B\nyes\n#endif", {"n yes"}},
    {"#ifdef B\nno\n#elifdef JEXQCC\nyes\n#else\nno2\n#endif", {"n yes"}},
    {"#ifndef B\nyes\n#endif\nafter", {"n yes", "n after"}},
    // nested conditionals in a skipped block are skipped as a whole
    {"#if 0\n#if 1\na\n#else\nb\n#endif\nc\n#else\nd\n#endif", {"n d"}},
    {"#if 1\na\n#elif 1\nb\n#else\nc\n#endif\ne", {"n a", "n e"}},
    {"#if 1\n#if 0\na\n#else\nb\n#endif\n#else\nc\n#endif", {"n b"}},
    {"  #  if 0\nx\n\t#\tendif\ny", {"n y"}},
    // comments and strings that span lines are followed while skipping
    {"#if 0\n/*\n#endif\n*/\nx\n#endif\ny", {"n y"}},
    {"#if 0\n\"a\n#else\"\nx\n#else\nz\n#endif", {"n z"}},
    {"#if 0 // note\nx\n#endif // done\ny", {"n y"}},
    // the grammar: right grouping, names as their values, words as 0
    {"#define TWO 2\n#if TWO == 2\nr\n#endif", {"n r"}},
    {"#if 1 > 2 > 3\nr\n#endif", {"n r"}},
    {"#if 1 < 2 == 1\nr\n#endif", {}},
    {"#if (1 || 0) && !(0)\nr\n#endif", {"n r"}},
    {"#if word\nr\n#else\ns\n#endif", {"n s"}},
    {"#if 0 || 0 || 1\nr\n#endif", {"n r"}},
    {"#if -1 < 0\nr\n#endif", {"n r"}},
};

TEST_F(PreprocessorTest, ConditionalsChooseBranches) {
  for (const ConditionalCase &c : kBranchCases) {
    SCOPED_TRACE(c.source);
    // Each case starts from an empty state, so a macro such as A from one source cannot decide a
    // branch in the next. JEXQCC is defined after the reset because one case tests for it.
    ResetPreprocessor(4096);
    DefineConstant("JEXQCC");
    EXPECT_EQ(Run(c.source), c.tokens);
    EXPECT_EQ(Printed(), "");
    // Each source closes its blocks, so a depth other than 0 would mean an opening or closing
    // directive was miscounted.
    EXPECT_EQ(g_preprocessor.conditionalDepth, 0);
  }
}

struct ConditionalErrorCase {
  const char *source;
  const char *message;
  Tokens tokens;
};

const ConditionalErrorCase kErrorCases[] = {
    {"x\n#endif\ny", "test.qc:2: error: unmatched #endif", {"n x", "error", "n y"}},
    {"a\n#if 0\nb\nc\n", "test.qc:2: error: #if with no endif", {"n a", "error"}},
    {"#if 1\na\n#else\nb\n", "test.qc:3: error: #if with no endif", {"n a", "error"}},
    {"#else\nz", "error: #else outside of #if\n", {"error", "n z"}},
    {"#elif 1\nz", "error: #else outside of #if\n", {"error", "n z"}},
    {"#if (1\n#endif\nz", "error: unclosed bracket condition\n", {"error", "error", "n z"}},
    {"#if defined X\n#endif", "error: no opening bracket after defined\n",
     {"error", "error"}},
    {"#if defined(X\n#endif", "error: unclosed defined condition\n",
     {"error", "error"}},
    {"#if 1 ==\n#endif", "error: unexpected end-of-line\n", {"error", "error"}},
    {"#if 0\n#elifx\n#endif\nz", "error: malformed #elif\n", {"error", "error", "n z"}},
    {"#ifdefX\nz", ": Unknown pragma 'ifdefX'", {"n z"}},
    {"#ifx 1\nz", ": Unknown pragma 'ifx'", {"n z"}},
    {"#if 1\nz\n#endif junk", "error: unexpected tokens at end of line", {"n z"}},
};

TEST_F(PreprocessorTest, ConditionalErrors) {
  for (const ConditionalErrorCase &c : kErrorCases) {
    SCOPED_TRACE(c.source);
    ResetPreprocessor(4096);
    // The tokens show that scanning recovers after the error, and the message check shows which
    // error it was.
    EXPECT_EQ(Run(c.source), c.tokens);
    EXPECT_TRUE(PrintedHas(c.message)) << Printed();
  }
}

// Deeply nested conditions are refused, never a stack overflow; deeply
// nested blocks are fine.
TEST_F(PreprocessorTest, ConditionalDeepNesting) {
  std::string brackets = "#if " + std::string(100000, '(') + "1\nx\n#endif\ny";
  // The refused #if opens no block, so x is compiled and the later #endif is an error of its own.
  EXPECT_EQ(Run(brackets), Tokens({"error", "n x", "error", "n y"}));
  EXPECT_TRUE(PrintedHas("condition nested too deeply"));
  std::string nots = "#if " + std::string(100000, '!') + "1\nx\n#endif\ny";
  // Only the last token is checked here: a long run of ! may be handled in its own way, but the
  // scan must reach the end of the source.
  EXPECT_EQ(Run(nots).back(), "n y");

  std::string blocks;
  // Two thousand open blocks must all be tracked and closed again without a message, unlike the
  // bracket nesting above.
  for (int i = 0; i < 2000; ++i) blocks += "#if 1\n";
  blocks += "in\n";
  for (int i = 0; i < 2000; ++i) blocks += "#endif\n";
  EXPECT_EQ(Run(blocks), Tokens({"n in"}));
  EXPECT_EQ(Printed(), "");
}

// An included file starts with its own conditional state, and the
// including file's open blocks survive the include.
TEST_F(PreprocessorTest, ConditionalStateIsPerFile) {
  MakeRunTables();
  SetMemoryFile("inc.qc", "// comment only\n");
  // The #endif after the include has to find the #if opened before it. If the include lost that
  // state, #endif would be reported as unmatched and the empty output check would fail.
  EXPECT_EQ(Run("#if 1\n#include \"inc.qc\"\nx\n#endif\ny"), Tokens({"n x", "n y"}));
  EXPECT_EQ(Printed(), "");
  ResetFrameMacros(true);
  EXPECT_EQ(g_preprocessor.conditionalDepth, 0);
}

}  // namespace

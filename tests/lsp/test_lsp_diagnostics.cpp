// Reading the compiler's printed messages as diagnostics: both location
// styles, codes, severities, location-less reports and the fatal block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/lsp/lsp_diagnostics.h"

// A printed line and the message it must give (file "-" for none).
struct MessageCase {
  const char *printed;
  const char *file;
  int line;
  // Rows whose file is "-" leave the loop before this is compared, so their 0 is only a filler.
  int severity;
  const char *code;
  const char *text;
};

TEST(LspDiagnostics, PrintedLinesBecomeMessages) {
  const MessageCase cases[] = {
      {"w.qc:3: error: \"floot\" is not a type", "w.qc", 3, kSeverityError, "", "\"floot\" is not a type"},
      {"sub/a.qc:12: warning Q205: unused", "sub/a.qc", 12, kSeverityWarning, "Q205", "unused"},
      {"a.qc:4: werror Q1: promoted", "a.qc", 4, kSeverityError, "Q1", "promoted"},
      {"a.qc(7) : warning: msvc style", "a.qc", 7, kSeverityWarning, "", "msvc style"},
      {"a.qc:9: note: defined here", "a.qc", 9, kSeverityInformation, "", "defined here"},
      {":: error: no place", "", 0, kSeverityError, "", "no place"},
      {": warning Q3: no place either", "", 0, kSeverityWarning, "Q3", "no place either"},
      {"compiling a.qc", "-", 0, 0, "", ""},
      {"in function main (line 3),", "-", 0, 0, "", ""},
      {"a.qc:2: something else: text", "-", 0, 0, "", ""},
  };
  for (const MessageCase &c : cases) {
    // The last two arguments are the raising place. They are empty here, so a file or line in the
    // result can only come from the printed text.
    std::vector<CompilerMessage> messages = ReadCompilerMessages(c.printed, "", 0);
    // An empty file could not mark these rows, since it is a valid result for `:: error:`.
    if (std::string(c.file) == "-") {
      EXPECT_TRUE(messages.empty()) << c.printed;
      continue;
    }
    ASSERT_EQ(messages.size(), 1u) << c.printed;
    EXPECT_EQ(messages[0].file, c.file) << c.printed;
    EXPECT_EQ(messages[0].line, c.line) << c.printed;
    EXPECT_EQ(messages[0].severity, c.severity) << c.printed;
    EXPECT_EQ(messages[0].code, c.code) << c.printed;
    EXPECT_EQ(messages[0].text, c.text) << c.printed;
  }
}

// The banner prints no location, so the message takes the file and line passed in, and its text is
// the line below the banner.
TEST(LspDiagnostics, FatalBlockTakesTheRaisingPlace) {
  std::vector<CompilerMessage> messages = ReadCompilerMessages(
      "\n************ ERROR ************\nToo many globals\n", "/p/defs.qc", 40);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].file, "/p/defs.qc");
  EXPECT_EQ(messages[0].line, 40);
  EXPECT_EQ(messages[0].text, "Too many globals");
}

TEST(LspDiagnostics, SummaryAfterErrorsAddsNothing) {
  std::vector<CompilerMessage> messages = ReadCompilerMessages(
      "w.qc:1: error: bad\n\n************ ERROR ************\nErrors have occured\n", "w.qc", 9);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "bad");
}

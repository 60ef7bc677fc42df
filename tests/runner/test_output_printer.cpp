// Printing a front-end compile: the buffer rule, colours and severity, the
// lines shown and annotated, the text decoding and the clickable lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/runner/clickable_lines.h"
#include "frontend/runner/output_printer.h"

namespace {

// What the window operations were asked.
struct WindowLog {
  // Each shown piece with its colour, in the order it was appended.
  std::vector<std::pair<std::u16string, unsigned>> appended;
  std::vector<int> severities;
  std::vector<std::string> annotations;
  int clears = 0, annotationClears = 0;
};
WindowLog g_window;

void LogClear() { ++g_window.clears; }
void LogAppend(const std::u16string &text, unsigned colour) {
  g_window.appended.push_back({text, colour});
}
void LogSeverity(int severity) { g_window.severities.push_back(severity); }
void LogAnnotate(const std::string &file, int line, const std::string &text) {
  g_window.annotations.push_back(file + "|" + std::to_string(line) + "|" + text);
}
void LogClearAnnotations() { ++g_window.annotationClears; }

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_window = WindowLog();
    // The printer is reset before its window operations are set, because the reset would drop
    // them. This also restores the default annotation switch and severity.
    g_printer = OutputPrinter();
    g_printer.window = {LogClear, LogAppend, LogSeverity, LogAnnotate, LogClearAnnotations};
    testing::internal::CaptureStdout();
  }
  void TearDown() override {
    // Ends the capture begun in SetUp; a test that ends it early must start another, or there
    // would be none to end here.
    testing::internal::GetCapturedStdout();
    g_printer = OutputPrinter();
  }
};

}  // namespace

TEST_F(PrinterTest, ErrorsAndWarningsTakeTheirColoursAndRaiseTheSeverity) {
  PrintOutput("compiling %s\n", "a.qc");
  PrintOutput("a.qc:3: warning: unused\n");
  EXPECT_EQ(g_printer.severity, SeverityWarning);
  PrintOutput("a.qc:4: error: bad\n");
  PrintOutput("b.qc:9: warning: later\n");
  EXPECT_EQ(g_printer.severity, SeverityError) << "a warning never lowers it";
  PrintOutput("x.qc:1: werror: promoted\n");
  ASSERT_EQ(g_window.appended.size(), 5u);
  EXPECT_EQ(g_window.appended[0].first, u"compiling a.qc\n");
  EXPECT_EQ(g_window.appended[0].second, kOutputBlack);
  EXPECT_EQ(g_window.appended[1].second, kOutputWarningColour);
  EXPECT_EQ(g_window.appended[2].second, kOutputErrorColour);
  EXPECT_EQ(g_window.appended[3].second, kOutputWarningColour);
  EXPECT_EQ(g_window.appended[4].second, kOutputErrorColour);
  // The window hears only of rises: the first warning gives 1 and the first error 2. The later
  // warning is lower and the werror line is equal, so neither is reported.
  EXPECT_EQ(g_window.severities, (std::vector<int>{1, 2}));
  EXPECT_EQ(SeverityBackground(SeverityWarning), 0xffff00);
  EXPECT_EQ(SeverityBackground(SeverityError), 0xff0000);
  // -1 stands for no background colour, since 0 would be a valid colour.
  EXPECT_EQ(SeverityBackground(SeverityNone), -1);
}

TEST_F(PrinterTest, AnEmptyTextClearsTheOutputSeverityAndAnnotations) {
  g_printer.annotations = true;
  PrintOutput("a.qc:4: error: bad\n");
  // An empty text is the request to clear. It must go through PrintOutputText, and the reset
  // severity is reported to the window as well.
  PrintOutputText("");
  EXPECT_EQ(g_window.clears, 1);
  EXPECT_EQ(g_window.annotationClears, 1);
  EXPECT_EQ(g_printer.severity, SeverityNone);
  EXPECT_EQ(g_window.severities.back(), SeverityNone);
  g_printer.annotations = false;
  PrintOutputText("");
  EXPECT_EQ(g_window.annotationClears, 1) << "annotations are kept while the switch is off";
}

TEST_F(PrinterTest, CodeLinesAreNotShownButAnnotate) {
  g_printer.annotations = true;
  // One call carries three lines, each handled by itself. The code line goes only to the
  // annotations, with the tab and blanks before its text removed, so two pieces are shown and two
  // annotations made.
  PrintOutput("a.qc:12: error: bad thing\ncode: a.qc:12:\t  x = y;\ntail");
  ASSERT_EQ(g_window.appended.size(), 2u);
  EXPECT_EQ(g_window.appended[0].first, u"a.qc:12: error: bad thing\n");
  EXPECT_EQ(g_window.appended[1].first, u"tail") << "a remainder without a line break as it is";
  EXPECT_EQ(g_window.annotations,
            (std::vector<std::string>{"a.qc|12|error: bad thing", "a.qc|12|x = y;"}));
  g_printer.annotations = false;
  // With the switch off the line is still printed, but the annotation count stays at 2.
  PrintOutput("a.qc:13: error: unannotated\n");
  EXPECT_EQ(g_window.annotations.size(), 2u);
}

TEST_F(PrinterTest, StandardOutputGetsEveryTextAndLongTextsEndInDots) {
  // The formatted text is cut to 1023 characters: 1019 of x, then three dots and a line break. The
  // 5 characters of the second call follow whole, giving 1028.
  PrintOutput("%s", std::string(2000, 'x').c_str());
  PrintOutput("done\n");
  std::string out = testing::internal::GetCapturedStdout();
  // Starts a new capture for TearDown to end.
  testing::internal::CaptureStdout();
  ASSERT_EQ(out.size(), 1023u + 5u);
  EXPECT_EQ(out.substr(1019, 4), "...\n");
  EXPECT_EQ(out.substr(1023), "done\n");
}

TEST(OutputText, DecodesUtf8ForTheControl) {
  EXPECT_EQ(DecodeOutputText("a\r\nb"), u"a\nb");
  EXPECT_EQ(DecodeOutputText("\xc3\xa9"), u"\u00e9");
  // A character above U+FFFF becomes two UTF-16 units, a surrogate pair.
  EXPECT_EQ(DecodeOutputText("\xf0\x9f\x98\x80"), u"\U0001F600");
  // A byte that cannot start a sequence is kept as 0xe000 plus its value, so 0xff becomes 0xe0ff
  // and remains recognisable.
  EXPECT_EQ(DecodeOutputText("\xff"), std::u16string(1, char16_t(0xe0ff)));
  // The two bytes of the unfinished sequence give one replacement character, and the x that broke
  // it is kept.
  EXPECT_EQ(DecodeOutputText("\xe2\x82x"), u"\ufffdx") << "a broken sequence";
}

TEST(OutputText, ReadsSourcePositionsAndCombinesAnnotations) {
  std::string file, text;
  int line = 0;
  ASSERT_TRUE(ParseSourcePositionLine("a.qc:12: error: x", &file, &line, &text));
  EXPECT_EQ(file, "a.qc");
  EXPECT_EQ(line, 12);
  EXPECT_EQ(text, "error: x");
  // The digits must be followed directly by a colon, so 12x is no line number.
  EXPECT_FALSE(ParseSourcePositionLine("a.qc:12x: no", &file, &line, &text));
  EXPECT_FALSE(ParseSourcePositionLine("in function f (line 3),", &file, &line, &text));
  EXPECT_EQ(CombineAnnotation("", "one"), "one");
  EXPECT_EQ(CombineAnnotation("one", "two"), "one\ntwo");
  // Joined, the texts would take 8190 + 1 + 3 = 8194 characters. That is too long, so the new text
  // replaces the old one instead of being cut.
  EXPECT_EQ(CombineAnnotation(std::string(8190, 'a'), "two"), "two");
}

TEST(OutputText, ClickableLinesNameTheirFileAndLine) {
  // A number of 0 means that the line names a file but no position in it.
  struct Case { const char *line; bool found; const char *file; int number; };
  const Case cases[] = {
      {"a.qc:12: error: bad", true, "a.qc", 12},
      {"warning: b.qc:7: something", true, "b.qc", 7},
      {"C:\\quake\\src\\c.qc:5: error: x", true, "C:\\quake\\src\\c.qc", 5},
      {"compiling src/c.qc   ", true, "src/c.qc", 0},
      {"Source file: progs.src", true, "progs.src", 0},
      {"Including: defs.qh", true, "defs.qh", 0},
      {"including x.qh", true, "x.qh", 0},
      {"prototyping p.qc", true, "p.qc", 0},
      {"Couldn't open file missing.qc", true, "missing.qc", 0},
      {"in function main (line 3),", false, "", 0},
      {"Compile finished: progs.dat", false, "", 0},
  };
  // The rows cover a severity word before the position, a drive letter whose colon must not end
  // the file name, and blanks after a name. The last two rows have no target: one gives a line
  // without a file, the other names the compiled output.
  for (const Case &c : cases) {
    OutputLineTarget target;
    ASSERT_EQ(ParseOutputLineTarget(c.line, &target), c.found) << c.line;
    // Rows without a target hold only fillers for file and number, so there is nothing to compare.
    if (!c.found) continue;
    EXPECT_EQ(target.file, c.file) << c.line;
    EXPECT_EQ(target.line, c.number) << c.line;
  }
}

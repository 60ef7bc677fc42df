// The diagnostics reporter: wording, location styles, codes, counting,
// context lines, notes, parse errors and fatal errors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compiler/codegen/definition_notes.h"
#include "compiler/codegen/defs.h"
#include "compiler/codegen/program.h"
#include "compiler/driver/driver.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"
#include "tests/support/memory_run.h"

namespace {

class DiagnosticsReport : public ::testing::Test {
 protected:
  void SetUp() override {
    savedHost_ = g_session.host;
    savedFile_ = g_lexer.fileName;
    savedLine_ = g_lexer.line;
    savedProgram_ = g_program;
    ASSERT_TRUE(StartMemoryRun());
    g_lexer.fileName = "a.qc";
    g_lexer.line = 3;
  }
  void TearDown() override {
    ResetDiagnostics();
    ResetWarningDefaults(false);
    ResetFlagDefaults();
    g_session.host = savedHost_;
    g_lexer.fileName = savedFile_;
    g_lexer.line = savedLine_;
    g_program = savedProgram_;
  }
  std::string TakePrinted() {
    std::string text = g_memoryHost.printed;
    g_memoryHost.printed.clear();
    return text;
  }

  const CompilerHost *savedHost_;
  const char *savedFile_;
  int savedLine_;
  ProgramTables savedProgram_;
};

// Wording, code and style of one report, and what it counts.
TEST_F(DiagnosticsReport, WordingStylesAndCounts) {
  struct Case {
    WarningId id;
    int state;  // -1 keeps the default
    bool msvc;
    const char *file;
    const char *expected;
    int errors, warnings;
  };
  const Case cases[] = {
      {kWarnNoEffect, -1, false, "a.qc", "a.qc:3: warning Q205: Statement does not do anything\n", 0, 1},
      {kWarnNoEffect, -1, true, "a.qc", "a.qc(3) : warning Q205: Statement does not do anything\n", 0, 1},
      {kWarnNoEffect, 2, false, "a.qc", "a.qc:3: werror Q205: Statement does not do anything\n", 1, 0},
      {kWarnNoEffect, 2, true, "a.qc", "a.qc(3) : werror Q205: Statement does not do anything\n", 1, 0},
      {kWarnUndefinedConstant, -1, false, "a.qc", "a.qc:3: warning: Statement does not do anything\n", 0, 1},
      {kErrorSyntax, -1, false, "a.qc", "a.qc:3: error: Statement does not do anything\n", 1, 0},
      {kErrorSyntax, -1, true, "a.qc", "a.qc(3) : error: Statement does not do anything\n", 1, 0},
      {kWarnNoEffect, -1, false, nullptr, ": warning Q205: Statement does not do anything\n", 0, 1},
      {kWarnNoEffect, -1, true, "", ": warning Q205: Statement does not do anything\n", 0, 1},
      {kWarnNoEffect, 2, false, nullptr, ": werror Q205: Statement does not do anything\n", 1, 0},
      {kErrorSyntax, -1, false, nullptr, ":: error: Statement does not do anything\n", 1, 0},
      {kWarnUnreferencedConstant, -1, false, "a.qc", "", 0, 0},
      {kWarnNoEffect, 0, false, "a.qc", "", 0, 0},
  };
  for (const Case &c : cases) {
    ResetDiagnostics();
    ResetWarningDefaults(false);
    if (c.state >= 0) g_diag.warningState[c.id] = uint8_t(c.state);
    SetFlag(FlagMsvcstyle, c.msvc);
    bool reported = ReportWarningAt(c.id, c.file, 3, "Statement does not do %s", "anything");
    EXPECT_EQ(TakePrinted(), c.expected) << c.id << " " << c.expected;
    EXPECT_EQ(reported, c.expected[0] != 0) << c.expected;
    EXPECT_EQ(g_diag.errorCount, c.errors) << c.expected;
    EXPECT_EQ(g_diag.warningCount, c.warnings) << c.expected;
  }
}

// ReportWarning uses the scanner's position; ReportWarningText prints an
// already formatted text (a '%' in it stays as it is).
TEST_F(DiagnosticsReport, CurrentPositionAndPlainText) {
  g_lexer.fileName = "defs.qc";
  g_lexer.line = 41;
  EXPECT_TRUE(ReportWarning(kWarnTooFewParameters, "too few parameters on call to %s", "walkmove"));
  EXPECT_TRUE(ReportWarningText(kWarnMissingPunctuation, "b.qc", 9, "100% sure"));
  EXPECT_EQ(TakePrinted(),
            "defs.qc:41: warning Q105: too few parameters on call to walkmove\n"
            "b.qc:9: warning: 100% sure\n");
}

// A null format or text only counts.
TEST_F(DiagnosticsReport, NullTextOnlyCounts) {
  EXPECT_TRUE(ReportWarningAt(kWarnNoEffect, "a.qc", 1, nullptr));
  EXPECT_TRUE(ReportWarningText(kErrorNotLvalue, "a.qc", 1, nullptr));
  EXPECT_FALSE(ReportWarningText(kWarnUnreferencedConstant, "a.qc", 1, nullptr));
  EXPECT_EQ(TakePrinted(), "");
  EXPECT_EQ(g_diag.warningCount, 1);
  EXPECT_EQ(g_diag.errorCount, 1);
}

// Messages are cut at 1023 characters, fatal ones at 2047.
TEST_F(DiagnosticsReport, LongMessagesAreCut) {
  std::string longText(3000, 'x');
  ReportWarningAt(kWarnGeneral, nullptr, 0, "%s", longText.c_str());
  EXPECT_EQ(TakePrinted(), ": warning: " + std::string(1023, 'x') + "\n");
  EXPECT_THROW(FatalError(kWarnGeneral, "%s", longText.c_str()), FatalCompileError);
  EXPECT_EQ(TakePrinted(), "\n************ ERROR ************\n" +
                               std::string(2047, 'x') + "\n");
}

// One context line per change of function; "at global scope," once.
TEST_F(DiagnosticsReport, ContextLines) {
  QccDef think{};
  think.name = "monster_think";
  think.line = 10;
  QccDef run{};
  run.name = "monster_run";
  run.line = 30;

  ReportWarningAt(kWarnNoEffect, "a.qc", 1, "one");  // global scope from the start
  SetReportFunction(&think);
  ReportWarningAt(kWarnNoEffect, "a.qc", 11, "two");
  ReportNote(kWarnNoEffect, "a.qc", 12, "three");
  SetReportFunction(&run);
  ReportWarningAt(kWarnNoEffect, "a.qc", 31, "four");
  SetReportFunction(nullptr);
  ReportWarningAt(kWarnNoEffect, "a.qc", 40, "five");
  ReportWarningAt(kWarnNoEffect, "a.qc", 41, "six");
  ResetDiagnostics();  // a new run
  SetReportFunction(&run);
  ReportWarningAt(kWarnNoEffect, "a.qc", 32, "seven");
  EXPECT_EQ(TakePrinted(),
            "a.qc:1: warning Q205: one\n"
            "in function monster_think (line 10),\n"
            "a.qc:11: warning Q205: two\n"
            "a.qc:12: note: three\n"
            "in function monster_run (line 30),\n"
            "a.qc:31: warning Q205: four\n"
            "at global scope,\n"
            "a.qc:40: warning Q205: five\n"
            "a.qc:41: warning Q205: six\n"
            "in function monster_run (line 30),\n"
            "a.qc:32: warning Q205: seven\n");
}

// Notes: both styles, no location, suppressed when the id is off, never
// counted.
TEST_F(DiagnosticsReport, Notes) {
  ReportNote(kWarnNoEffect, "b.qc", 5, "see %s", "here");
  ReportNote(kWarnNoEffect, nullptr, 0, "no place");
  ReportNote(kWarnUnreferencedConstant, "b.qc", 5, "off");
  SetFlag(FlagMsvcstyle, true);
  ReportNote(kErrorSyntax, "b.qc", 6, "msvc");
  EXPECT_EQ(TakePrinted(),
            "b.qc:5: note: see here\n"
            "note: no place\n"
            "b.qc(6) : note: msvc\n");
  EXPECT_EQ(g_diag.warningCount, 0);
  EXPECT_EQ(g_diag.errorCount, 0);
}

// The code a message shows names that same warning back to the options
// and pragmas, in any case: no two warnings share a code, and a code is a
// letter and three digits after the blank that separates it in messages.
// Error-class ids and warnings without a code show none.
TEST_F(DiagnosticsReport, EachShownCodeNamesItsOwnWarning) {
  for (int id = 0; id < kWarningCount; id++) {
    const std::string shown = WarningCodeText(WarningId(id));
    if (shown.empty()) continue;
    SCOPED_TRACE(shown);
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0], ' ');
    EXPECT_TRUE(shown[1] == 'Q' || shown[1] == 'J');
    EXPECT_EQ(shown.find_first_not_of("0123456789", 2), std::string::npos);
    EXPECT_EQ(WarningIdFromCode(shown.c_str() + 1), id);
    std::string lower = shown.substr(1);
    lower[0] = char(lower[0] - 'A' + 'a');
    EXPECT_EQ(WarningIdFromCode(lower.c_str()), id);
  }
  EXPECT_STREQ(WarningCodeText(kWarnNoEffect), " Q205");
  EXPECT_STREQ(WarningCodeText(kWarnUndefinedConstant), "");
  EXPECT_STREQ(WarningCodeText(kErrorSyntax), "");
  EXPECT_EQ(WarningIdFromCode("Q999"), kWarnNone);
  EXPECT_EQ(WarningIdFromCode(" Q205"), kWarnNone);
  EXPECT_EQ(WarningIdFromCode(""), kWarnNone);
}

// Parse errors: printed at the current position in either style, the first
// location kept, nothing counted by the reporter itself.
TEST_F(DiagnosticsReport, ParseErrors) {
  EXPECT_THROW(ParseError(kErrorExpected, "expected %s", "';'"), ParseErrorSignal);
  g_lexer.fileName = "b.qc";
  g_lexer.line = 9;
  SetFlag(FlagMsvcstyle, true);
  EXPECT_THROW(ParseError(kErrorExpected, "again"), ParseErrorSignal);
  EXPECT_EQ(TakePrinted(), "a.qc:3: error: expected ';'\nb.qc(9) : error: again\n");
  EXPECT_STREQ(g_diag.firstErrorFile, "a.qc");
  EXPECT_EQ(g_diag.firstErrorLine, 3);
  EXPECT_EQ(g_diag.errorCount, 0);
}

// Fatal errors: the error block, the first location, the queue emptied.
TEST_F(DiagnosticsReport, FatalErrors) {
  int savedLists = g_session.sourceListCount;
  g_session.sourceListCount = 2;
  g_lexer.fileName = "c.qc";
  g_lexer.line = 77;
  EXPECT_THROW(FatalError(kWarnGeneral, "Errors have occured\n"), FatalCompileError);
  EXPECT_EQ(TakePrinted(), "\n************ ERROR ************\nErrors have occured\n\n");
  EXPECT_STREQ(g_diag.firstErrorFile, "c.qc");
  EXPECT_EQ(g_diag.firstErrorLine, 77);
  EXPECT_EQ(g_session.sourceListCount, 0);
  g_session.sourceListCount = savedLists;
}

// A parse error carrying a definition is followed by where it was defined,
// only while id 1 is on; the plain parse error never is. A warning's notes
// follow the warning's own id.
TEST_F(DiagnosticsReport, DefinitionSiteNotes) {
  static char strings[] = "\0\0defs.qc";
  g_program.strings = strings;
  g_program.stringsSize = int32_t(sizeof strings);
  QccType floatType{};
  floatType.kind = kTypeFloat;
  floatType.name = "float";
  floatType.size = 1;
  QccDef health{};
  health.type = &floatType;
  health.name = "health";
  health.file = 2;
  health.line = 12;
  QccDef noLine = health;
  noLine.line = 0;

  EXPECT_THROW(ParseErrorDef(kErrorExpected, &health, "bad use of %s", "health"), ParseErrorSignal);
  SetFlag(FlagMsvcstyle, true);
  EXPECT_THROW(ParseErrorDef(kErrorExpected, &health, "again"), ParseErrorSignal);
  SetFlag(FlagMsvcstyle, false);
  EXPECT_THROW(ParseErrorDef(kErrorExpected, &noLine, "no line"), ParseErrorSignal);
  EXPECT_THROW(ParseError(kErrorExpected, "plain"), ParseErrorSignal);
  g_diag.warningState[kWarnDefinitionNote] = 0;
  EXPECT_THROW(ParseErrorDef(kErrorExpected, &health, "id 1 off"), ParseErrorSignal);
  EXPECT_EQ(TakePrinted(),
            "a.qc:3: error: bad use of health\n"
            "defs.qc:12:    float health  is defined here\n"
            "a.qc(3) : error: again\n"
            "defs.qc(12) :    float health  is defined here\n"
            "a.qc:3: error: no line\n"
            "a.qc:3: error: plain\n"
            "a.qc:3: error: id 1 off\n");

  // A warning and its notes share one id: both show, or neither; a null
  // definition or one without a line adds no note.
  EXPECT_TRUE(ReportWithDefinitionNoteAt(kWarnDuplicateDefinition, &health,
                                         "a.qc", 4, "%s twice", "health"));
  g_diag.warningState[kWarnDuplicateDefinition] = 2;
  EXPECT_TRUE(ReportWithDefinitionNotes(kWarnDuplicateDefinition, nullptr,
                                        &health, "again"));
  EXPECT_TRUE(ReportWithDefinitionNoteAt(kErrorUndefinedFunction, &noLine,
                                         nullptr, 0, "no body"));
  EXPECT_FALSE(ReportWithDefinitionNoteAt(kWarnUnreferencedConstant, &health,
                                          "a.qc", 5, "off"));
  EXPECT_EQ(TakePrinted(),
            "a.qc:4: warning Q207: health twice\n"
            "defs.qc:12:    float health  is defined here\n"
            "a.qc:3: werror Q207: again\n"
            "defs.qc:12:    float health  is defined here\n"
            ":: error: no body\n");
  EXPECT_EQ(g_diag.warningCount, 1);
  EXPECT_EQ(g_diag.errorCount, 2);
}

}  // namespace

// Shared fixture of the preprocessor tests: the scanner fixture with a
// fresh macro table and frame-macro table, and the settings the directives
// and pragmas write put back afterwards.
#pragma once

#include <string>
#include <vector>

#include "compiler/codegen/program.h"
#include "compiler/driver/driver_steps.h"
#include "compiler/driver/options.h"
#include "compiler/language/hash.h"
#include "compiler/language/preprocessor.h"
#include "compiler/language/text_loading.h"
#include "tests/language/lexer_test_support.h"

struct PreprocessorTest : LexerTest {
  void SetUp() override {
    LexerTest::SetUp();
    SelectHashOps(false);
    ResetOptimisationDefaults();
    ResetPreprocessor(4096);
    savedProgram_ = g_program;
    g_program.numStatements = 1;
    g_session.outputFile[0] = 0;
    g_session.sourceDir[0] = 0;
    g_targetOption = TargetId;
    g_optimisationsGiven = false;
  }
  void TearDown() override {
    g_program = savedProgram_;
    g_session.outputFile[0] = 0;
    g_session.sourceListCount = 0;
    g_targetOption = TargetId;
    g_optimisationsGiven = false;
    ResetFlagDefaults();
    ResetOptimisationDefaults();
    ResetWarningDefaults(false);
    g_lexer.fileName = nullptr;
    g_lexer.filePath = nullptr;
    LexerTest::TearDown();
  }

  // Makes the run's tables as a compile does before its first file, so
  // that included files can be compiled.
  static void MakeRunTables() {
    ResetLimits(g_session.limits);
    AllocateRunTables();
    ResetOutputTables();
  }

  // Scans `text` after clearing the captured output.
  static std::vector<std::string> Run(const std::string &text) {
    g_memoryHost.printed.clear();
    return Scan(text);
  }

  // True when the captured output contains `text`.
  static bool PrintedHas(const std::string &text) {
    return Printed().find(text) != std::string::npos;
  }

  ProgramTables savedProgram_;
};

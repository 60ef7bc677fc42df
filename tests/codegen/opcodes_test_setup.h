// Shared set-up of the instruction-set, temporaries and immediates tests:
// a fresh hunk with the program tables, types, definitions, string table,
// temporaries and immediate pools of one run, printing into the memory host.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/codegen/string_table.h"
#include "compiler/codegen/values.h"
#include "compiler/driver/driver.h"
#include "compiler/driver/driver_steps.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/options.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/hash.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"
#include "tests/support/memory_run.h"

// Starts a run's code-generator tables with small statement and function
// arrays; every optimisation off, target id.
inline void StartOpcodesTestRun(int32_t maxStatements = 4096) {
  ASSERT_TRUE(StartMemoryRun(TargetId));
  g_session.limits.maxStatements = maxStatements;
  g_session.limits.maxFunctions = 64;

  AllocateRunTables();
  // Output tables without the system definitions: globals start after the
  // 28 reserved words.
  g_program.stringsSize = 2;
  g_program.numStatements = 1;
  g_program.numFunctions = 1;
  g_program.numGlobals = 28;
  ResetStringTable();
  g_lexer.fileName = "test.qc";
  g_lexer.line = 1;
  g_lexer.previousTokenLine = 1;
}

// Everything printed since the run started.
inline const std::string &OpcodesTestPrinted() { return g_memoryHost.printed; }

// A value naming the definition with its own type.
inline QccValue ValueOf(QccDef *def) { return QccValue{def, 0, def->type}; }

// The run's tables: taken from the compile hunk at the start of a run, the
// output tables reset and the system definitions made; the option set-up
// and the per-list release. Calls into the other parts of the core go
// through the functions of this file, so a part that is not yet built is
// stood in for in one place.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/codegen/string_table.h"
#include "compiler/codegen/values.h"
#include "compiler/driver/driver_steps.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/options.h"
#include "compiler/driver/populator.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/hash.h"
#include "compiler/language/preprocessor.h"
#include "compiler/language/types.h"

SystemDefinitions g_systemDefs;

// Bytes of `count` elements of `size` bytes from the hunk.
static void *HunkArray(int64_t count, size_t size) {
  if (count < 0) count = 0;
  return HunkAlloc(size_t(count) * size);
}

// Takes the program tables, the name tables, the immediate pools and the
// type table from the hunk, in that order. The strings, statements,
// functions and globals, filled from the front, are populated ahead of
// their use.
void AllocateRunTables() {
  const CompilerLimits &limits = g_session.limits;
  g_program = ProgramTables{};
  g_program.strings = static_cast<char *>(HunkArray(limits.maxStrings, 1));
  ServeRegion(kRegionStrings, g_program.strings, size_t(std::max(limits.maxStrings, 0)));
  g_program.statements = static_cast<QccStatement *>(
      HunkArray(limits.maxStatements, sizeof(QccStatement)));
  ServeRegion(kRegionStatements, g_program.statements,
              size_t(std::max(limits.maxStatements, 0)) * sizeof(QccStatement));
  ResetOperandTypes();
  g_program.functions = static_cast<QccFunction *>(
      HunkArray(limits.maxFunctions, sizeof(QccFunction)));
  ServeRegion(kRegionFunctions, g_program.functions,
              size_t(std::max(limits.maxFunctions, 0)) * sizeof(QccFunction));
  g_program.globals = static_cast<uint32_t *>(
      HunkArray(int64_t(limits.maxRegs) + 131072, sizeof(uint32_t)));
  ServeRegion(kRegionGlobals, g_program.globals,
              size_t(std::max(int64_t(limits.maxRegs) + 131072, int64_t(0))) *
                  sizeof(uint32_t));
  ServeHunkFromUse();
  ResetTemps();
  InitDefinitions(uint32_t(limits.maxRegs) / 2);
  InitImmediates();
  InitTypes(limits.maxTypes);
}

// Makes the system definitions: "return" and parm0 ... parm7, the vectors
// the engine reads at global offsets 1, 4, 7 ... 25. They are the first
// definitions of the list, so the writer places them in that order from
// offset 1; they stay out of the name table (see g_systemDefs).
static void MakeSystemDefinitions() {
  g_systemDefs.returnValue =
      MakeDef(type_vector, "return", nullptr, 0, nullptr, 0, false, kDefUsed);
  for (int i = 0; i < 8; ++i) {
    char name[16];
    snprintf(name, sizeof name, "parm%i", i);
    g_systemDefs.parms[i] = MakeDef(type_vector, name, nullptr, 0,
                                    nullptr, 0, false, kDefUsed);
  }
}

// Resets the output tables: the reserved entries, the empty strings and
// the system definitions.
void ResetOutputTables() {
  g_program.stringsSize = 2;
  g_program.numStatements = 1;
  g_program.numFunctions = 1;
  g_program.numFields = 0;
  ResetStringTable();
  MakeSystemDefinitions();
  g_program.numGlobals = MakeParmDefinitions();
  ResetFrameMacros(false);
}

// Resets the flags to their defaults and runs the option set-up.
void RunOptionSetup() {
  InstallPreprocessorHooks();
  ResetFlagDefaults();
  SetupOptions();
  g_diag.msvcstyle = FlagOn(FlagMsvcstyle);
}

// Number of temporaries made in the run.
unsigned CountTemporaries() { return unsigned(g_temps.used); }

// The run's tables: taken from the compile hunk at the start of a run, the
// output tables reset and the system definitions made; the option set-up
// and the per-list release. Calls into the other parts of the core go
// through the functions of this file, so a part that is not yet built is
// stood in for in one place.
#include <cstring>

#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/driver/driver_steps.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/options.h"
#include "compiler/driver/session.h"
#include "compiler/driver/string_table.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/hash.h"
#include "compiler/language/types.h"

// Bytes of `count` elements of `size` bytes from the hunk.
static void *HunkArray(int64_t count, size_t size) {
  if (count < 0) count = 0;
  return HunkAlloc(size_t(count) * size);
}

// Takes the program tables and the name tables from the hunk.
void AllocateRunTables() {
  const CompilerLimits &limits = g_session.limits;
  g_program = ProgramTables{};
  g_program.strings =
      static_cast<char *>(HunkArray(limits.maxStrings, 1));
  g_program.statements = static_cast<QccStatement *>(
      HunkArray(limits.maxStatements, sizeof(QccStatement)));
  // Seam: the function array (QccFunction records) and the definition
  // tables are taken here once the definitions part provides its set-up.
  g_program.globals = static_cast<uint32_t *>(
      HunkArray(int64_t(limits.maxRegs) + 131072, sizeof(uint32_t)));
  InitTypes(limits.maxTypes);
}

// Resets the output tables: the reserved entries and the empty strings.
void ResetOutputTables() {
  g_program.stringsSize = 2;
  g_program.numStatements = 1;
  g_program.numFunctions = 1;
  g_program.numGlobals = 1;
  g_program.numFields = 0;
  ResetStringTable();
  // Seam: the system definitions "return" and parm0 ... parm7 are made here
  // once the definitions part provides MakeDef.
}

// Resets the flags to their defaults and runs the option set-up.
void RunOptionSetup() {
  ResetFlagDefaults();
  SetupOptions();
  g_diag.msvcstyle = FlagOn(FlagMsvcstyle);
}

// Releases the per-list state of the preprocessor (none is kept yet).
void ReleaseListState() {}

// Number of temporaries made in the run.
unsigned CountTemporaries() { return 0; }

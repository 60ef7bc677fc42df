// The finish of a source list: bodiless functions, the header CRC, the
// progs file, packaging and the statistics.
#include <cstring>

#include "compiler/codegen/array_accessors.h"
#include "compiler/codegen/calls.h"
#include "compiler/codegen/definition_notes.h"
#include "compiler/codegen/defs.h"
#include "compiler/codegen/program.h"
#include "compiler/driver/driver_steps.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/packager.h"
#include "compiler/driver/progdefs.h"
#include "compiler/driver/progs_writer.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/types.h"

// The entity type (class) a "spawnfunc_" name names, or null.
static QccType *SpawnFunctionClass(const char *name) {
  if (strncmp(name, "spawnfunc_", 10) != 0) return nullptr;
  QccType *type = FindNamedType(name + 10);
  return type && type->kind == kTypeEntity ? type : nullptr;
}

// Checks the functions that have no body; fatal when one is reported.
static void CheckBodilessFunctions() {
  bool reported = false;
  for (QccDef *def = g_program.defHead ? DefNext(g_program.defHead) : nullptr;
       def; def = DefNext(def)) {
    if (!def->type || def->type->kind != kTypeFunction || !def->constant ||
        !def->name)
      continue;
    // Accessors of local arrays belong to the array's function.
    if (!def->initialised && IsArrayAccessorName(def->name)) {
      GenerateArrayAccessor(def);
      continue;
    }
    if (DefScope(def)) continue;
    if (def->initialised == 2) {
      g_session.functionsWithoutBodies = true;
      continue;
    }
    if (def->initialised) continue;
    if (QccType *classType = SpawnFunctionClass(def->name)) {
      GenerateSpawnFunction(def, classType);
    } else {
      ReportWithDefinitionNoteAt(kErrorUndefinedFunction, def, nullptr, 0,
                                 "function %s has no body", def->name);
      g_session.functionsWithoutBodies = true;
      reported = true;
    }
  }
  if (reported) FatalError(kWarnGeneral, "compilation errors");
}

// Prints one optimisation counter when it is not zero.
static void PrintCounter(const char *format, int value) {
  if (value) HostPrint(format, value);
}

// Prints the statistics of a verbose run.
static void PrintStatistics() {
  const OptimisationResults &r = g_session.optres;
  HostPrint("Compile Complete\n\n");
  PrintCounter("optres_shortenifnots %i\n", r.shortenifnots);
  PrintCounter("optres_overlaptemps %i\n", r.overlaptemps);
  PrintCounter("optres_noduplicatestrings %i\n", r.noduplicatestrings);
  PrintCounter("optres_constantarithmatic %i\n", r.constantarithmatic);
  PrintCounter("optres_nonvec_parms %i\n", r.nonvecParms);
  PrintCounter("optres_constant_names %i\n", r.constantNames);
  PrintCounter("optres_constant_names_strings %i\n", r.constantNamesStrings);
  PrintCounter("optres_precache_file %i\n", r.precacheFile);
  PrintCounter("optres_filenames %i\n", r.filenames);
  PrintCounter("optres_assignments %i\n", r.assignments);
  PrintCounter("optres_unreferenced %i\n", r.unreferenced);
  PrintCounter("optres_locals %i\n", r.locals);
  PrintCounter("optres_function_names %i\n", r.functionNames);
  PrintCounter("optres_dupconstdefs %i\n", r.dupconstdefs);
  PrintCounter("optres_return_only %i\n", r.returnOnly);
  PrintCounter("optres_compound_jumps %i\n", r.compoundJumps);
  PrintCounter("optres_stripfunctions %i\n", r.stripfunctions);
  PrintCounter("optres_locals_overlapping %i\n", r.localsOverlapping);
  PrintCounter("optres_logicops %i\n", r.logicops);
  PrintCounter("optres_inlines %i\n", r.inlines);
  PrintCounter("optres_test1 %i\n", r.test1);
  PrintCounter("optres_test2 %i\n", r.test2);
  HostPrint("numtemps %u\n", CountTemporaries());
}

// The steps that may raise parse errors, which here end the run.
static bool WriteOutputs() {
  CheckBodilessFunctions();
  uint16_t crc = GenerateProgdefs("progdefs.h");
  if (g_diag.errorCount != 0) FatalError(kWarnGeneral, "compilation errors");
  g_precacheTableSource = FillPrecacheTableViews;  // the verbose file lists
  // The program is complete: its immediates need no more looking up.
  ReleaseImmediateLookups();
  bool written = WriteProgs(crc);
  Package();
  return written;
}

// Finishes a source list.
void FinishSourceList() {
  bool written;
  try {
    written = WriteOutputs();
  } catch (const ParseErrorSignal &) {
    FatalError(kWarnGeneral, "%s", "");
  }
  if (written && g_session.verbosity >= 1) PrintStatistics();
  if (written && !g_diag.msvcstyle) HostPrint("Done. %i warnings\n",
                                              g_diag.warningCount);
  g_session.compiling = false;
}

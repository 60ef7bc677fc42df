// The finish of a source list: bodiless functions, the header CRC, the
// progs file, packaging and the statistics.
#include "compiler/driver/driver_steps.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/progs_writer.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"

// Checks the functions that have no body; fatal when one is reported.
static void CheckBodilessFunctions() {
  // Seam: walks the definition list once the definitions part is built,
  // generating array accessors and spawn functions and reporting the rest.
  bool reported = false;
  if (reported) FatalError(0, "compilation errors");
}

// Generates the progdefs.h text and returns its header CRC.
static uint16_t GenerateHeaderCrc() {
  // Seam: the header generator supplies the CRC once it is built.
  return 0;
}

// Packs the precached files.
static void PackagePrecachedFiles() {
  // Seam: the packager runs here once it is built.
}

// Writes the progs file; false when nothing was written.
static bool WriteProgramFile(uint16_t crc) {
  // Seam: the progs writer (WriteProgs) is called here once it is built.
  (void)crc;
  HostPrint("nothing to write\n");
  return false;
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
  uint16_t crc = GenerateHeaderCrc();
  if (g_diag.errorCount != 0) FatalError(0, "compilation errors");
  bool written = WriteProgramFile(crc);
  PackagePrecachedFiles();
  return written;
}

// Finishes a source list.
void FinishSourceList() {
  bool written;
  try {
    written = WriteOutputs();
  } catch (const ParseErrorSignal &) {
    FatalError(0, "%s", "");
  }
  if (written && g_session.verbosity >= 1) PrintStatistics();
  if (written && !g_diag.msvcstyle) HostPrint("Done. %i warnings\n",
                                              g_diag.warningCount);
  g_session.compiling = false;
}

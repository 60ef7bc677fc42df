// The progs writer's entry: table limits, storage, target resolution, the
// tables, statistics, writing the file and its line-number side file.
#include "compiler/driver/progs_writer.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/precache_names.h"
#include "compiler/codegen/program.h"
#include "compiler/codegen/string_table.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/output_stream.h"
#include "compiler/driver/options.h"
#include "compiler/driver/progs_writer_internal.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/text_loading.h"
#include "compiler/language/types.h"

WriterListingHooks g_writerListingHooks;

// Formats the default banner with the local date.
void FormatDefaultBanner() {
  char date[64] = "";
  time_t now = time(nullptr);
  struct tm local {};
  if (localtime_r(&now, &local))
    strftime(date, sizeof date, "Compiled [%Y/%m/%d]. ", &local);
  snprintf(g_pragmas.copyrightText, sizeof g_pragmas.copyrightText, "%sJEXQCC: Dec 28 2015",
           date);
}

namespace {

// A table over its limit is fatal, with the qcc.cfg value to add.
void CheckTableLimit(const char *what, const char *key, int32_t count,
                     int32_t limit) {
  if (count <= limit) return;
  FatalError(kWarnGeneral, "Too many %s - %i\nAdd \"%s\" \"%i\" to qcc.cfg",
             what, count, key, (count + 32768) & ~32767);
}

// Points the sections at the compiler's statements, converted as they are
// written; an empty record stands in when there are none.
void SetSectionStatements(ProgsSections *s) {
  static const ProgsStatement kReserved{};
  s->numStatements = g_program.numStatements < 1 ? 1 : g_program.numStatements;
  if (g_program.statements) {
    s->compiledStatements = g_program.statements;
  } else {
    s->statements = &kReserved;
    s->numStatements = 1;
  }
}

// The field listing of a very verbose run.
void PrintFieldListing(const DefinitionTables &t) {
  HostPrint("Fields Listing:\n");
  for (int32_t i = 1; i < t.numFieldDefs; ++i)
    HostPrint("%5i : (%s) %s\n", int(t.fieldDefs[i].offset),
              TypeKindName(int(t.fieldDefs[i].type)),
              StringAt(t.fieldDefs[i].name));
}

// The statistics of a verbose run.
void PrintStatistics(const ProgsSections &s) {
  const CompilerLimits &l = g_session.limits;
  HostPrint("%6i strofs (of %i)\n", (s.stringsSize + 3) & ~3, l.maxStrings);
  HostPrint("%6i numstatements (of %i)\n", s.numStatements, l.maxStatements);
  HostPrint("%6i numfunctions (of %i)\n", s.numFunctions, l.maxFunctions);
  HostPrint("%6i numglobaldefs (of %i)\n", s.numGlobalDefs, l.maxGlobals);
  HostPrint("%6i numfielddefs (%i unique) (of %i)\n", s.numFieldDefs,
            s.entityFields, l.maxFields);
  HostPrint("%6i numpr_globals (of %i)\n", s.numGlobals, l.maxRegs);
  HostPrint("%6i nummodels\n", 0);
  HostPrint("%6i numsounds\n", 0);
}

// Writes the line-number side file beside the output.
void WriteSideFile(const ProgsSections &s, const char *output) {
  char name[kPathSize];
  if (!LineNumberFileName(output, name, sizeof name)) return;
  if (g_session.verbosity >= 1) HostPrint("Writing %s for debugging\n", name);
  OutputStream out;
  OpenOutputStream(&out, name);
  StreamLineNumberFile(s, &out);
  FinishOutputStream(&out);
}

}  // namespace

// The bodiless names: used, externally supplied functions without a body.
int32_t CollectBodilessNames(char **names, int32_t *bytes) {
  std::vector<char> packed;
  int32_t count = 0;
  for (const QccDef *d : UsedExternFunctions()) {
    const QccFunction *f = FunctionOfValue(d);
    if (f && (f->builtin || f->firstStatement >= 0)) continue;
    packed.insert(packed.end(), d->name, d->name + strlen(d->name) + 1);
    ++count;
  }
  *bytes = int32_t(packed.size());
  *names = static_cast<char *>(HunkAlloc(packed.size() + 1));
  if (!packed.empty()) memcpy(*names, packed.data(), packed.size());
  return count;
}

// Writes the progs file and its side file.
bool WriteProgs(uint16_t crc) {
  const CompilerLimits &limits = g_session.limits;
  CheckTableLimit("statements", "MAX_STATEMENTS", g_program.numStatements,
                  limits.maxStatements);
  CheckTableLimit("strings", "MAX_STRINGS", g_program.stringsSize,
                  limits.maxStrings);
  AssignStorage();
  DefinitionTables tables{};
  BuildDefinitionTables(&tables);
  // Errors of the tables (too many fields) fail the run: nothing is written.
  if (g_diag.errorCount != 0) FatalError(kWarnGeneral, "compilation errors");
  if (g_program.numStatements <= 1 && g_program.numFunctions <= 1 &&
      tables.numGlobalDefs - tables.systemGlobalDefs <= 1 &&
      tables.numFieldDefs <= 1) {
    HostPrint("nothing to write\n");
    return false;
  }

  ProgsSections s{};
  ResolveTarget({int(g_targetOption), g_program.numGlobals,
                 g_session.functionsWithoutBodies, g_pragmas.compressLevel,
                 g_session.verbosity},
                &s.format);
  s.functions = BuildFunctionRecords();
  s.numFunctions = g_program.numFunctions < 1 ? 1 : g_program.numFunctions;
  ReportRecordedPrecaches();
  s.crc = crc;
  s.banner = g_pragmas.copyrightText;
  SetSectionStatements(&s);
  s.globalDefs = tables.globalDefs;
  s.numGlobalDefs = tables.numGlobalDefs;
  s.fieldDefs = tables.fieldDefs;
  s.numFieldDefs = tables.numFieldDefs;
  s.entityFields = tables.entityFields;
  s.globals = g_program.globals;
  s.numGlobals = g_program.numGlobals;
  char *bodiless = nullptr;
  s.bodilessCount = CollectBodilessNames(&bodiless, &s.bodilessBytes);
  s.bodilessNames = bodiless;
  bool lineNumbers = !OptimisationOn(OptFilenames);
  s.lineNumbersInFile = lineNumbers && s.format.target == TargetJexDbg;
  EmbeddedFile *embedded = nullptr;
  if (TargetIsExtended(s.format.target))
    s.numEmbedded = GatherEmbeddedFiles(s.format.target, &embedded);
  s.embedded = embedded;
  // Interning is over: the table is final.
  s.strings = g_program.strings;
  s.stringsSize = g_program.stringsSize;
  ReleaseStringIndex();

  if (!g_session.outputFile[0])
    snprintf(g_session.outputFile, sizeof g_session.outputFile, "progs.dat");
  const char *output = g_session.outputFile;
  if (g_session.verbosity >= 1) {
    PrintStatistics(s);
    HostPrint("Writing %s\n", output);
  }
  if (g_session.verbosity >= 2) {
    if (g_writerListingHooks.fileLists) g_writerListingHooks.fileLists();
    PrintFieldListing(tables);
    if (g_writerListingHooks.autoCvars)
      g_writerListingHooks.autoCvars(tables.globalDefs, tables.numGlobalDefs);
  }

  // The file goes out as it is laid out; a fatal error on the way drops it,
  // so the previous file stays as it was.
  OutputStream out;
  OpenOutputStream(&out, output);
  try {
    StreamProgs(s, &out);
  } catch (...) {
    AbandonOutputStream(&out);
    throw;
  }
  if (s.numEmbedded) g_loadedFiles = nullptr;
  if (g_session.verbosity >= 1) HostPrint("%6i TOTAL SIZE\n", int(StreamOffset(&out)));
  if (!FinishOutputStream(&out)) {
    HostPrint("Error while writing output %s\n", output);
    // The run failed: it must not end as a success.
    g_session.sourceListCount = 0;
    throw FatalCompileError{};
  }
  HostPrint("Compile finished: %s (%s format)\n", output,
            TargetName(s.format.target));
  if (lineNumbers && !s.lineNumbersInFile) WriteSideFile(s, output);
  return true;
}

// The function records of the progs file.
#include <cstring>
#include <vector>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/program.h"
#include "compiler/codegen/string_table.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/progs_writer_internal.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/types.h"

// Parameter count of a function type as the record stores it (at most 8).
static int32_t RecordParmCount(const QccType *type) {
  if (!type) return 0;
  return type->paramCount < 9 ? int32_t(type->paramCount) : kMaxParmSizes;
}

namespace {

// The records whose storage facts were noted while the locals were placed
// (the locals' records are at hand then, and cold again by the time the
// records are built), and per record whether its facts are complete: a
// function with something to report is filled again, reporting it.
struct NotedRecords {
  ProgsFunction *records;
  int32_t count;
  std::vector<bool> complete;
};
NotedRecords s_noted;

// The number of function records: one per function, and at least one.
int32_t RecordCount() {
  return g_program.numFunctions < 1 ? 1 : g_program.numFunctions;
}

}  // namespace

// Clears the storage facts of a record.
static void ClearBodyFacts(ProgsFunction &r) {
  r.parmStart = r.locals = r.numParms = 0;
  memset(r.parmSize, 0, sizeof r.parmSize);
}

// The storage facts of a compiled function's record: parameter start and
// sizes, locals. Reports an unplaced parameter and a function whose locals
// start at 0 when `report` is set; returns whether there was one.
static bool FillBodyRecord(const QccFunction &f, ProgsFunction &r, bool report) {
  bool reportable = false;
  int32_t parmLimit = RecordParmCount(f.type);
  int32_t position = 0;
  bool haveStart = false;
  for (const QccDef *d = f.parameters; d; d = NextLocal(d)) {
    if (DefRoot(d) && DefRoot(d) != d) continue;  // members share their root's words
    bool isParm = position < parmLimit;
    ++position;
    if (!ReceivedStorage(d)) {
      if (isParm && report)
        ReportWarning(kErrorGeneral, "Argument %s was not marked used.\n",
                      d->name);
      reportable |= isParm;
      continue;
    }
    if (!haveStart) r.parmStart = int32_t(d->offset), haveStart = true;
    r.locals += int32_t(d->storageSize);
    if (isParm && r.numParms < kMaxParmSizes)
      r.parmSize[r.numParms++] = uint8_t(d->storageSize);
  }
  if (!r.locals || r.parmStart != 0) return reportable;
  if (report)
    HostPrint("%s:%i: func %s @%i locals@%i+%i, %i parms\n",
              f.fileName ? f.fileName : "", f.line, f.name ? f.name : "",
              r.firstStatement, r.parmStart, r.locals, r.numParms);
  return true;
}

// Starts the records of this storage assignment, to be noted as each
// function's locals are placed.
void StartFunctionRecords() {
  int32_t count = RecordCount();
  s_noted.records =
      static_cast<ProgsFunction *>(HunkAlloc(sizeof(ProgsFunction) * count));
  s_noted.count = count;
  s_noted.complete.assign(size_t(count), false);
}

// Notes the storage facts of function `index`, whose locals were placed.
void NoteFunctionLocals(int32_t index) {
  if (!s_noted.records || index <= 0 || index >= s_noted.count) return;
  const QccFunction &f = g_program.functions[index];
  if (f.builtin) return;
  ProgsFunction &r = s_noted.records[index];
  ClearBodyFacts(r);
  s_noted.complete[size_t(index)] = !FillBodyRecord(f, r, false);
}

// Builds every function record; record 0 stays zero.
ProgsFunction *BuildFunctionRecords() {
  int32_t count = RecordCount();
  bool noted = s_noted.records && s_noted.count == count;
  ProgsFunction *records =
      noted ? s_noted.records
            : static_cast<ProgsFunction *>(HunkAlloc(sizeof(ProgsFunction) * count));
  std::vector<bool> complete;
  if (noted) complete.swap(s_noted.complete);
  s_noted = {};
  for (int32_t i = 1; i < count && g_program.functions; ++i) {
    const QccFunction &f = g_program.functions[i];
    ProgsFunction &r = records[i];
    const char *name = f.name ? f.name : "";
    r.firstStatement = f.builtin ? -f.builtin : f.firstStatement;
    if (f.builtin && OptimisationOn(OptFunctionNames)) {
      r.name = 0;
      g_session.optres.functionNames += int(strlen(name) + 1);
    } else {
      r.name = InternLastingString(name);
    }
    r.file = f.fileName ? InternLastingString(f.fileName) : f.fileOffset;
    if (f.builtin) {
      r.numParms = RecordParmCount(f.type);
    } else if (!noted || !complete[size_t(i)]) {
      ClearBodyFacts(r);
      FillBodyRecord(f, r, true);
    }
  }
  return records;
}

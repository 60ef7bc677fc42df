// The function records of the progs file.
#include <cstring>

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

// The record of a compiled function: parameter start and sizes, locals.
static void FillBodyRecord(const QccFunction &f, ProgsFunction &r) {
  int32_t parmLimit = RecordParmCount(f.type);
  int32_t position = 0;
  bool haveStart = false;
  for (const QccDef *d = f.parameters; d; d = NextLocal(d)) {
    if (DefRoot(d) && DefRoot(d) != d) continue;  // members share their root's words
    bool isParm = position < parmLimit;
    ++position;
    if (!ReceivedStorage(d)) {
      if (isParm)
        ReportWarning(kErrorGeneral, "Argument %s was not marked used.\n",
                      d->name);
      continue;
    }
    if (!haveStart) r.parmStart = int32_t(d->offset), haveStart = true;
    r.locals += int32_t(d->storageSize);
    if (isParm && r.numParms < kMaxParmSizes)
      r.parmSize[r.numParms++] = uint8_t(d->storageSize);
  }
  if (r.locals && r.parmStart == 0)
    HostPrint("%s:%i: func %s @%i locals@%i+%i, %i parms\n",
              f.fileName ? f.fileName : "", f.line, f.name ? f.name : "",
              r.firstStatement, r.parmStart, r.locals, r.numParms);
}

// Builds every function record; record 0 stays zero.
ProgsFunction *BuildFunctionRecords() {
  int32_t count = g_program.numFunctions < 1 ? 1 : g_program.numFunctions;
  ProgsFunction *records =
      static_cast<ProgsFunction *>(HunkAlloc(sizeof(ProgsFunction) * count));
  for (int32_t i = 1; i < count && g_program.functions; ++i) {
    const QccFunction &f = g_program.functions[i];
    ProgsFunction &r = records[i];
    const char *name = f.name ? f.name : "";
    r.firstStatement = f.builtin ? -f.builtin : f.firstStatement;
    if (f.builtin && OptimisationOn(OptFunctionNames)) {
      r.name = 0;
      g_session.optres.functionNames += int(strlen(name) + 1);
    } else {
      r.name = InternString(name);
    }
    r.file = f.fileName ? InternString(f.fileName) : f.fileOffset;
    if (f.builtin) r.numParms = RecordParmCount(f.type);
    else FillBodyRecord(f, r);
  }
  return records;
}

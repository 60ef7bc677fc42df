// The shared start of a memory-host run and the progs file read back.
#include "tests/support/memory_run.h"

#include "compiler/driver/driver.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/hash.h"

// Starts a run on an empty memory host for a target.
bool StartMemoryRun(TargetFormat target) {
  ResetMemoryHost();
  ResetRun(MemoryHost(), 0, nullptr);
  if (!ReserveHunk()) return false;
  ResetLimits(g_session.limits);
  ResetFlagDefaults();
  for (int i = 0; i < OptimisationCount; i++) SetOptimisation(OptimisationId(i), false);
  ResetWarningDefaults(target == TargetHexen2);
  g_targetOption = target;
  SelectHashOps(false);
  return true;
}

// Reads a written progs file back from the memory host.
bool ReadMemoryProgs(std::string_view name, ProgsFile *progs, std::string *error) {
  *progs = ProgsFile{};
  const std::string *data = FindMemoryFile(name);
  if (!data) {
    *error = "no file " + std::string(name) + " was written";
    return false;
  }
  return ReadProgs(reinterpret_cast<const uint8_t *>(data->data()), data->size(), progs, error);
}

// The table of the fuzz targets.
#include <cstring>

#include "fuzz/fuzz_targets.h"

const FuzzTargetRow kCoreFuzzTargets[] = {
    {"compile", FuzzCompile},
    {"preprocess", FuzzPreprocess},
    {"progs_reader", FuzzProgsReader},
    {"qcvm", FuzzQcvm},
    {"settings", FuzzSettings},
    {"scintilla_cfg", FuzzScintillaCfg},
    {"engine_protocol", FuzzEngineProtocol},
    {"qcvm_debug", FuzzQcvmDebug},
    {nullptr, nullptr},
};

// The target named `name` in a null-ended table, or null.
const FuzzTargetRow *FindFuzzTarget(const FuzzTargetRow *table,
                                    const char *name) {
  for (const FuzzTargetRow *row = table; row && row->name; ++row)
    if (strcmp(row->name, name) == 0) return row;
  return nullptr;
}

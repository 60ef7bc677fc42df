// The shared start of a run for tests that drive the compiler's parts
// directly through the memory host, and the reading back of a progs file
// a compile wrote there.
#pragma once

#include <string>
#include <string_view>

#include "compiler/driver/progs_reader.h"
#include "compiler/driver/targets.h"
#include "tests/support/memory_host.h"

// Starts a run on an empty memory host for `target`: the run state reset
// (ResetRun), a fresh hunk, the default limits, flags and warnings of the
// target, every optimisation off, case-sensitive names. False when the hunk
// cannot be reserved.
bool StartMemoryRun(TargetFormat target = TargetId);

// Reads the progs file a compile wrote to the memory host as `name`; false
// with the reason in *error when it is missing or does not read.
bool ReadMemoryProgs(std::string_view name, ProgsFile *progs, std::string *error);

// The packager: after the progs file is written, reports the distinct
// precached names and builds a pak archive for every pack the source named.
#pragma once

#include "compiler/driver/progdefs.h"

// Prints the precache counts and writes the named packs' archives.
void Package();
// Fills the views of the run's precache tables in file-list order (sounds,
// textures, models, files); the source of the verbose file lists.
bool FillPrecacheTableViews(PrecacheTableView views[kPrecacheTableKinds]);

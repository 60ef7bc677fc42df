// Lookup of switches in the current compile's argument vector.
#pragma once

// Index (from 1) of the first argument equal to `name` ignoring ASCII case,
// or 0 when there is none.
int FindArgument(const char *name);

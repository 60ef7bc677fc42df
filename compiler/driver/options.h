// Command-line option set-up: optimisation level, legacy target switches,
// warning defaults, the -D, -O, -K, -F, -T and -W arguments and /Debug.
#pragma once

#include "compiler/driver/option_tables.h"

// The option set-up run at every source-list set-up and before the second
// pass of automatic prototyping; reads g_session.argc / g_session.argv.
// The caller resets the flag table first (ResetFlagDefaults).
void SetupOptions();

// The loop over -D, -O, -K, -F, -T and -W arguments (called by
// SetupOptions, after the warning defaults are in place).
void ParseOptionArguments();

// Applies the name after -K or -F ("name" or "no-name"); `flagSwitch`
// also accepts the -F names outside the table. False when unknown.
bool ApplyFlagOption(const char *text, bool flagSwitch);
// Applies the name after -O ("name" or "no-name"). False when unknown.
bool ApplyOptimisationOption(const char *text);
// Applies the text after -W. Sets `errorAfterParsing` for "error"; false
// for an unknown code.
bool ApplyWarningOption(const char *text, bool *errorAfterParsing);

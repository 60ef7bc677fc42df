// Command-line option set-up: optimisation level, legacy target switches,
// warning defaults, the -D, -O, -K, -F, -T and -W arguments and /Debug.
#pragma once

#include "compiler/driver/option_tables.h"
#include "compiler/driver/targets.h"

// The output target chosen by the options: the legacy switches (-h2, -jex,
// -jexh2, -dp), then any -T argument. The TARGET pragma may change it while
// sources are compiled. The writer reads it when it resolves the target of
// the progs file it writes (for example widening to a 32-bit layout).
extern TargetFormat g_targetOption;

// Set when any -O argument was given; the optimise pragma then leaves the
// command line's optimisation choices alone.
extern bool g_optimisationsGiven;

// The parse-only mark of -Tparse is g_session.parseOnly; the warning states
// are g_diag.warningState.

// Preprocessor entries the option set-up calls. The preprocessor installs
// them; an empty entry is skipped.
struct OptionPreprocessorHooks {
  // Makes a fresh precompiler-constant table (CONSTANTS buckets) and clears
  // its counters and the forced header CRC.
  void (*resetConstants)();
  // Defines a precompiler constant; `value` is null for an empty constant.
  void (*defineConstant)(const char *name, const char *value);
};
extern OptionPreprocessorHooks g_optionPreprocessorHooks;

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

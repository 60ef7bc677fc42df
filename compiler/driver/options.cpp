// The option set-up: optimisation level, legacy target switches, warning
// defaults and groups, the option arguments and /Debug.
#include "compiler/driver/options.h"

#include <strings.h>

#include <cstring>

#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"

TargetFormat g_targetOption = TargetId;
bool g_optimisationsGiven;
OptionPreprocessorHooks g_optionPreprocessorHooks;

// Warnings switched off by "-Wno-mundane".
static const WarningId kMundaneWarnings[] = {kWarnUnreferenced,
                                             kWarnUnreferencedConstant,
                                             kWarnReserved10,
                                             kWarnReserved13,
                                             kWarnNoEffect,
                                             kWarnDuplicateDefinition,
                                             kWarnUndefinedConstant,
                                             kWarnBadPragma,
                                             kWarnBadUtf8,
                                             kWarnAssignmentInCondition,
                                             kWarnPrecachedNotUsed,
                                             kWarnReserved42,
                                             kWarnIdenticalMacro,
                                             kWarnLocalHidesGlobal,
                                             kWarnSuspiciousOperands,
                                             kWarnSelfInMethod};

// True when an argument after the program name equals `name`, ignoring case.
static bool ArgumentPresent(const char *name) {
  for (int i = 1; i < g_session.argc; i++)
    if (g_session.argv[i] && !strcasecmp(g_session.argv[i], name)) return true;
  return false;
}

// The -O level given on the command line, or -1 for none.
static int CommandLineOptimisationLevel() {
  static const char *const kLevels[4][2] = {
      {"-O0", "/O0"}, {"-O1", "/O1"}, {"-O2", "/O2"}, {"-O3", "/O3"}};
  for (int level = 0; level < 4; level++)
    if (ArgumentPresent(kLevels[level][0]) || ArgumentPresent(kLevels[level][1]))
      return level;
  return -1;
}

// The target of the legacy switches.
static TargetFormat LegacyTarget() {
  if (ArgumentPresent("-h2")) return TargetHexen2;
  if (ArgumentPresent("-jex")) return TargetJex;
  if (ArgumentPresent("-jexh2")) return TargetJexH2;
  if (ArgumentPresent("-dp")) return TargetDp;
  return TargetId;
}

// Strips a leading "no-" (any case); returns whether it was there.
static bool StripNo(const char **text) {
  if (strncasecmp(*text, "no-", 3)) return false;
  *text += 3;
  return true;
}

// Sets a -F name that has no table row; false when `name` is none of them.
static bool ApplyExtraFlag(const char *name, bool on) {
  if (!strcasecmp(name, "short-logic"))
    g_extraFlagState[ExtraShortLogic] = on;
  else if (!strcasecmp(name, "correct-logic"))
    g_extraFlagState[ExtraCorrectLogic] =
        g_extraFlagState[ExtraCorrectVectorLogic] = on;
  else if (!strcasecmp(name, "false-empty-strings"))
    g_extraFlagState[ExtraFalseEmptyStrings] = on;
  else if (!strcasecmp(name, "true-empty-strings"))
    g_extraFlagState[ExtraTrueEmptyStrings] = on;
  else
    return false;
  return true;
}

// Applies "name" or "no-name" after -K or -F.
bool ApplyFlagOption(const char *text, bool flagSwitch) {
  bool on = !StripNo(&text);
  if (FlagTableRow *row = FindFlagRow(text)) {
    *row->state = on;
    return true;
  }
  return flagSwitch && ApplyExtraFlag(text, on);
}

// Applies "name" or "no-name" after -O; a bare name is accepted as nothing.
bool ApplyOptimisationOption(const char *text) {
  bool on = !StripNo(&text);
  if (!*text) return true;
  OptimisationRow *row = FindOptimisation(text);
  if (!row) return false;
  *row->state = on;
  return true;
}

// Switches on every warning that is off, except those in `keepOff`.
static void EnableWarnings(const WarningId *keepOff, int keepOffCount) {
  for (int id = 0; id < kWarningCount; id++) {
    bool skip = false;
    for (int k = 0; k < keepOffCount; k++) skip |= keepOff[k] == id;
    if (!skip && !g_diag.warningState[id]) g_diag.warningState[id] = 1;
  }
}

// Applies the text after -W: a group, or a code with its state.
bool ApplyWarningOption(const char *text, bool *errorAfterParsing) {
  static const WarningId kAllKeepsOff[] = {kWarnUnreferencedConstant,
                                           kWarnPrecachedNotUsed,
                                           kWarnTwoComponentVector};
  if (!strcmp(text, "all")) {
    EnableWarnings(kAllKeepsOff, 3);
  } else if (!strcmp(text, "extra")) {
    EnableWarnings(nullptr, 0);
  } else if (!strcmp(text, "none")) {
    memset(g_diag.warningState, 0, kWarningCount);
  } else if (!strcmp(text, "error")) {
    *errorAfterParsing = true;
  } else if (!strncasecmp(text, "no-", 3) && !strcmp(text + 3, "mundane")) {
    for (WarningId id : kMundaneWarnings) g_diag.warningState[id] = 0;
  } else {
    uint8_t state = 1;
    if (!strncmp(text, "error-", 6)) {
      state = 2;
      text += 6;
    } else if (StripNo(&text)) {
      state = 0;
    }
    WarningId id = WarningIdFromCode(text);
    if (id < 0) return false;
    g_diag.warningState[id] = state;
  }
  return true;
}

// True for a '/' form of an option: Linux paths also begin with '/', so an
// argument with a further '/' is a path, never an option.
static bool IsSlashOption(const char *argument) {
  return argument[0] == '/' && !strchr(argument + 1, '/');
}

// True when `argument` is "-X..." or, as IsSlashOption allows, "/X...",
// with X compared ignoring case.
static bool HasOptionPrefix(const char *argument, char letter) {
  if (argument[0] != '-' && !IsSlashOption(argument)) return false;
  return (argument[1] | 0x20) == (letter | 0x20);
}

// True for switches whose next argument is a value (a path or a name).
static bool TakesValue(const char *argument) {
  return !strcasecmp(argument, "-src") || !strcasecmp(argument, "-srcfile") ||
         !strcasecmp(argument, "-qc") || !strcasecmp(argument, "-o");
}

// Defines the constant of a -D argument: NAME or NAME=VALUE.
static void DefineFromArgument(const char *text) {
  if (!*text || !g_optionPreprocessorHooks.defineConstant) return;
  char name[1024];
  const char *equals = strchr(text, '=');
  size_t length = equals ? size_t(equals - text) : strlen(text);
  if (length >= sizeof name) length = sizeof name - 1;
  memcpy(name, text, length);
  name[length] = 0;
  g_optionPreprocessorHooks.defineConstant(name, equals ? equals + 1 : nullptr);
}

// Handles a -T argument.
static void ApplyTargetOption(const char *argument) {
  const char *text = argument + 2;
  if (!strcmp(text, "parse")) {
    g_session.parseOnly = true;
    return;
  }
  int target = FindTargetByName(text);
  if (target < 0)
    ReportWarningAt(kWarnGeneral, nullptr, 0,
                    "Unrecognised target parameter (%s)", argument);
  else
    g_targetOption = TargetFormat(target);
}

// Handles one option argument; arguments of other kinds are left alone.
static void ParseOneArgument(const char *argument, bool *errorAfterParsing) {
  if (!strncmp(argument, "-D", 2)) {
    DefineFromArgument(argument + 2);
  } else if (HasOptionPrefix(argument, 'O')) {
    const char *text = argument + 2;
    if (!*text) return;  // bare -O (also the output switch -o)
    g_optimisationsGiven = true;
    if (text[0] >= '0' && text[0] <= '3' && !text[1]) return;  // a level
    if (!ApplyOptimisationOption(text))
      ReportWarningAt(kWarnGeneral, nullptr, 0,
                      "Unrecognised optimisation parameter (%s)", argument);
  } else if (HasOptionPrefix(argument, 'K')) {
    if (!ApplyFlagOption(argument + 2, false))
      ReportWarningAt(kWarnGeneral, nullptr, 0,
                      "Unrecognised keyword parameter (%s)", argument);
  } else if (HasOptionPrefix(argument, 'F')) {
    if (!ApplyFlagOption(argument + 2, true))
      ReportWarningAt(kWarnGeneral, nullptr, 0,
                      "Unrecognised flag parameter (%s)", argument);
  } else if ((argument[0] == '-' || IsSlashOption(argument)) &&
             argument[1] == 'T') {
    ApplyTargetOption(argument);
  } else if (HasOptionPrefix(argument, 'W')) {
    if (!ApplyWarningOption(argument + 2, errorAfterParsing))
      ReportWarningAt(kWarnGeneral, nullptr, 0,
                      "Unrecognised warning parameter (%s)", argument);
  }
}

// Parses every option argument in order, then applies "-Werror".
void ParseOptionArguments() {
  bool errorAfterParsing = false;
  for (int i = 1; i < g_session.argc; i++) {
    const char *argument = g_session.argv[i];
    if (!argument) continue;
    if (TakesValue(argument) && i + 1 < g_session.argc) {
      i++;  // the value of -src, -srcfile, -qc or -o is no option
      continue;
    }
    ParseOneArgument(argument, &errorAfterParsing);
  }
  if (errorAfterParsing)
    for (int id = 0; id < kWarningCount; id++)
      if (g_diag.warningState[id]) g_diag.warningState[id] = 2;
}

// Runs the whole option set-up in its fixed order.
void SetupOptions() {
  if (g_optionPreprocessorHooks.resetConstants)
    g_optionPreprocessorHooks.resetConstants();
  if (g_optionPreprocessorHooks.defineConstant)
    g_optionPreprocessorHooks.defineConstant("JEXQCC", nullptr);

  int level = CommandLineOptimisationLevel();
  if (level >= 0)
    SetOptimisationLevel(level);
  else
    ResetOptimisationDefaults();
  g_optimisationsGiven = false;

  g_targetOption = LegacyTarget();
  ResetWarningDefaults(g_targetOption == TargetHexen2 ||
                       g_targetOption == TargetJexH2);

  ParseOptionArguments();

  if (g_targetOption == TargetHexen2 || g_targetOption == TargetJexH2) {
    SetKeyword(KeywordThinktime, true);
    SetKeyword(KeywordUntil, true);
    SetKeyword(KeywordLoop, true);
  }
  if (ArgumentPresent("/Debug"))
    for (int i = 0; i < OptimisationCount; i++)
      if (g_optimisationTable[i].attributes & OptAttrHurtsDebug)
        *g_optimisationTable[i].state = 0;
}

// The pragmas that change option tables: optimise / optimize, TARGET,
// keyword / flag and warning.
#include <cstring>

#include "compiler/driver/option_tables.h"
#include "compiler/language/bounded_string.h"
#include "compiler/language/compile_ops.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/preprocessor.h"
#include "compiler/language/simple_token.h"

namespace {

// The TARGET pragma's names.
struct PragmaTarget {
  const char *name;
  TargetFormat target;
};

// Several spellings may share one target, such as H2 and HEXEN2, and a new alias only needs a row
// here. TargetPragma takes the first row that matches without regard to case.
const PragmaTarget kPragmaTargets[] = {
    {"H2", TargetHexen2},       {"HEXEN2", TargetHexen2},
    {"KK7", TargetKk7},         {"DP", TargetDp},
    {"DARKPLACES", TargetDp},   {"JEXDEBUG", TargetJexDbg},
    {"JEX", TargetJex},         {"JEXH2", TargetJexH2},
    {"STANDARD", TargetId},     {"ID", TargetId},
    {"DEBUG", TargetJexDbg},    {"QTEST", TargetQtest},
};

// True for the targets that number calls the Hexen II way.
inline bool IsHexen2Kind(int target) {
  return target == TargetHexen2 || target == TargetJexH2;
}

// Sets every optimisation from a level, keeping the command line's choices.
void SetLevelFromPragma(const PragmaLine &line, int level) {
  bool warned = false;
  // The row with a null name ends the table.
  for (int i = 0; g_optimisationTable[i].name; ++i) {
    OptimisationRow &row = g_optimisationTable[i];
    int32_t want = level >= row.level;
    // Rows that already agree are passed over before the command line is considered, so a level
    // that changes nothing gives no warning.
    if ((*row.state != 0) == (want != 0)) continue;
    if (g_optimisationsGiven) {
      if (!warned)
        ReportWarning(kWarnBadPragma, "pragma %s %s: overriden by commandline",
                      line.name, line.argument);
      warned = true;
      continue;
    }
    *row.state = want;
  }
}

// "addon" / "mutator": no optimisation above level 2.
void DisableRiskyOptimisations(const PragmaLine &line) {
  for (int i = 0; g_optimisationTable[i].name; ++i) {
    OptimisationRow &row = g_optimisationTable[i];
    // Unlike a plain level, this clears the higher rows even when the command line gave
    // optimisations; the warning then names each one that was on.
    if (row.level <= 2) continue;
    if (*row.state && g_optimisationsGiven)
      ReportWarning(kWarnPragmaDisables, "pragma %s %s: disabling %s",
                    line.name, line.argument, row.name);
    *row.state = 0;
  }
}

// Reads the state word of a keyword, flag or warning pragma.
const char *ReadStateWord(const char *text, char *state, size_t size) {
  // The word lands in the shared simpleToken buffer, which the caller's next parse overwrites,
  // hence the copy into the caller's own buffer.
  const char *rest = ParseSimpleToken(text);
  BoundedCopy(state, simpleToken, size);
  // The parser returns null when the text holds no token; an empty string lets the caller parse on
  // and simply get an empty word.
  return rest ? rest : "";
}

}  // namespace

// "optimise level | addon | mutator | [no-]name".
void OptimisePragma(const PragmaLine &line) {
  if (g_diag.currentFunction.def) {
    ReportWarning(kWarnBadPragma,
                  "pragma %s: unable to change optimisation options "
                  "mid-function",
                  line.name);
    return;
  }
  const char *argument = line.argument;
  if (argument[0] >= '0' && argument[0] <= '3') {
    SetLevelFromPragma(line, argument[0] - '0');
    return;
  }
  if (!CompareNoCase(argument, "addon") || !CompareNoCase(argument, "mutator")) {
    DisableRiskyOptimisations(line);
    return;
  }
  bool on = true;
  const char *name = argument;
  // The prefix is matched in lower case only. For "no-name" the lookup gets "name" and the wanted
  // state is off.
  if (!strncmp(name, "no-", 3)) {
    on = false;
    name += 3;
  }
  OptimisationRow *row = FindOptimisation(name);
  if (!row) {
    ReportWarning(kWarnBadPragma, "pragma %s: %s unsupported", line.name,
                  argument);
  } else if (g_optimisationsGiven && (*row->state != 0) != on) {
    ReportWarning(kWarnBadPragma, "pragma %s %s: overriden by commandline",
                  line.name, argument);
  } else {
    *row->state = on;
  }
}

// "TARGET name": the output target, with the Hexen II switching rule.
void TargetPragma(const PragmaLine &line) {
  // An empty argument leaves simpleToken empty, which matches no row and so ends in the
  // unknown-target warning.
  ParseSimpleToken(line.argument);
  const char *name = simpleToken;
  // Stands for no match, so the targets in the table must not have negative values.
  int target = -1;
  for (const PragmaTarget &row : kPragmaTargets)
    if (!CompareNoCase(row.name, name)) {
      target = row.target;
      break;
    }
  if (target < 0) {
    ReportWarning(kWarnBadTarget,
                  "Unknown target '%s'. Ignored.\nValid targets are: ID, "
                  "HEXEN2, JEX, JEXH2, KK7, DP(patched)",
                  name);
    return;
  }
  // Up to a count of 2 any switch is accepted. From 3 on, a switch must stay on its side of
  // IsHexen2Kind, because the two sides number calls differently: HEXEN2 to JEXH2 still passes,
  // HEXEN2 to DP is refused and the old target stays.
  if (RequireCompileOp(g_compileOps.statementCount, "#pragma target")() > 2) {
    bool wasHexen2 = IsHexen2Kind(g_targetOption);
    if (wasHexen2 && !IsHexen2Kind(target)) {
      ReportWarning(kWarnBadTarget,
                    "Cannot switch from hexen2 target '%s' after the "
                    "first statement. Ignored.",
                    name);
      return;
    }
    if (!wasHexen2 && IsHexen2Kind(target)) {
      ReportWarning(kWarnBadTarget,
                    "Cannot switch to hexen2 target '%s' after the first "
                    "statement. Ignored.",
                    name);
      return;
    }
  }
  g_targetOption = TargetFormat(target);
}

// "keyword state name" / "flag state name".
void FlagPragma(const PragmaLine &line) {
  // As large as simpleToken itself, so the longest token fits uncut.
  char state[kSimpleTokenSize];
  const char *rest = ReadStateWord(line.argument, state, sizeof state);
  bool on;
  if (!CompareNoCase(state, "enable") || !CompareNoCase(state, "on")) {
    on = true;
  } else if (!CompareNoCase(state, "disable") || !CompareNoCase(state, "off")) {
    on = false;
  } else {
    ReportWarning(kWarnBadPragma, "compiler flag state not recognised");
    return;
  }
  // Replaces the state word in simpleToken with the keyword or flag name, which the warning below
  // also prints.
  ParseSimpleToken(rest);
  switch (SetFlagFromPragma(simpleToken, on)) {
    case PragmaFlagUnknown:
      ReportWarning(kWarnBadPragma, "keyword/flag %s not recognised",
                    simpleToken);
      break;
    case PragmaFlagLocked:
      ReportWarning(kWarnBadPragma,
                    "Cannot enable/disable keyword/flag via a pragma");
      break;
    case PragmaFlagSet:
      break;
  }
}

// "warning state code".
void WarningPragma(const PragmaLine &line) {
  char state[kSimpleTokenSize];
  const char *rest = ReadStateWord(line.argument, state, sizeof state);
  // What goes into the warning's slot: 0 for disable, off or ignore, 1 for enable or on, 2 for
  // error.
  int value;
  if (!CompareNoCase(state, "enable") || !CompareNoCase(state, "on")) {
    value = 1;
  } else if (!CompareNoCase(state, "disable") || !CompareNoCase(state, "off") ||
             !CompareNoCase(state, "ignore")) {
    value = 0;
  } else if (!CompareNoCase(state, "error")) {
    value = 2;
  } else if (!CompareNoCase(state, "toggle")) {
    value = -1;
  } else {
    ReportWarning(kWarnBadPragma, "warning state not recognised");
    return;
  }
  ParseSimpleToken(rest);
  WarningId id = WarningIdFromCode(simpleToken);
  // The id indexes warningState below, so both ends of the range must be checked first.
  if (id < 0 || id >= kDiagnosticCount) {
    ReportWarning(kWarnBadPragma, "warning id not recognised");
    return;
  }
  uint8_t &slot = g_diag.warningState[id];
  slot = value >= 0 ? uint8_t(value) : uint8_t(slot ? 1 : 0);
}

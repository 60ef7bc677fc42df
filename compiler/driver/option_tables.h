// The option vocabulary: the keyword and flag table, the optimisation table,
// the target-name table and the warning-code table. Every row has a
// compile-time index and its state word lives in a plain array, so tests on
// hot paths are one load: FlagOn(FlagSubscope), OptimisationOn(OptLocals),
// KeywordOn(KeywordSwitch).
#pragma once

#include <cstdint>

#include "compiler/driver/targets.h"

// Keyword rows, in table order (the first 39 rows of the flag table). A
// keyword's state word decides whether the parser treats the name as a
// reserved word.
enum KeywordId : int {
  KeywordAsm,
  KeywordBreak,
  KeywordCase,
  KeywordClass,
  KeywordConst,
  KeywordContinue,
  KeywordDefault,
  KeywordEntity,
  KeywordEnum,
  KeywordEnumflags,
  KeywordExtern,
  KeywordFloat,
  KeywordFor,
  KeywordGoto,
  KeywordInt,
  KeywordInteger,
  KeywordNoref,
  KeywordUnused,
  KeywordUsed,
  KeywordStatic,
  KeywordNonstatic,
  KeywordIgnore,
  KeywordNosave,
  KeywordInline,
  KeywordStrip,
  KeywordShared,
  KeywordState,
  KeywordOptional,
  KeywordInout,
  KeywordString,
  KeywordStruct,
  KeywordSwitch,
  KeywordThinktime,
  KeywordUntil,
  KeywordLoop,
  KeywordTypedef,
  KeywordUnion,
  KeywordVar,
  KeywordVector,
  KeywordCount  // 39
};

// Flag rows, in table order (the 26 rows after the keywords).
enum FlagId : int {
  FlagKce,
  FlagParms,
  FlagAutoproto,
  FlagWasm,
  FlagAnnotate,
  FlagNullemptystr,
  FlagIfstring,
  FlagIffloat,
  FlagIfvector,
  FlagVectorlogic,
  FlagBrokenarray,
  FlagRootconstructor,
  FlagAcc,
  FlagCaseinsens,
  FlagLax,
  FlagHashonly,
  FlagLo,
  FlagMsvcstyle,
  FlagDebugmacros,
  FlagFiletimes,
  FlagFastarrays,
  FlagAssumeint,
  FlagSubscope,
  FlagVerbose,
  FlagTypeexplicit,
  FlagNoboundchecks,
  FlagCount  // 26
};

// Optimisation rows, in table order.
enum OptimisationId : int {
  OptAssignments,
  OptShortenifs,
  OptNonvecParms,
  OptConstantNames,
  OptConstantNamesStrings,
  OptDupconstdefs,
  OptNoduplicatestrings,
  OptLocals,
  OptFunctionNames,
  OptFilenames,
  OptUnreferenced,
  OptOverlaptemps,
  OptConstantarithmatic,
  OptPrecacheFile,
  OptReturnOnly,
  OptCompoundJumps,
  OptStripFunctions,
  OptLocalsOverlapping,
  OptVectorcalls,
  OptClassFields,
  OptimisationCount  // 20
};

// State words set by -F names that have no table row: "short-logic",
// "correct-logic" (sets the two correct-logic words together),
// "false-empty-strings" and "true-empty-strings".
enum ExtraFlagId : int {
  ExtraShortLogic,
  ExtraCorrectLogic,
  ExtraCorrectVectorLogic,
  ExtraFalseEmptyStrings,
  ExtraTrueEmptyStrings,
  ExtraFlagCount
};

enum : int {
  kFlagTableRows = int(KeywordCount) + int(FlagCount),  // 65; flag f is row
                                                        // KeywordCount + f
  kTargetNameRows = 15,
  kWarningCodeRows = 30
};

// Attribute bits of flag-table rows.
enum : uint32_t {
  FlagAttrDefaultOn = 2,  // on by default
  FlagAttrChoice = 4,     // the front end's current choice
  FlagAttrHidden = 8,     // hidden in the options window unless show-all
  FlagAttrPragma = 16     // the keyword and flag pragmas may change it
};

// Attribute bits of optimisation rows.
enum : uint32_t {
  OptAttrHurtsDebug = 1,  // harms debugging (switched off by /Debug)
  OptAttrDefaultOn = 2,   // on when no -O level is given
  OptAttrChoice = 4       // the front end's current choice
};

// One row of the keyword and flag table. The table ends with a row whose
// name is null.
struct FlagTableRow {
  int32_t *state;  // non-zero means on
  uint32_t attributes;
  const char *name;
  const char *label;        // "Keyword: ..." for keyword rows
  const char *description;
  void *control;            // the front end's window control for the row
};

// One row of the optimisation table, ended by a row whose name is null.
struct OptimisationRow {
  int32_t *state;
  const char *shortName;
  int32_t level;  // lowest -O level that enables it; 4 means none does
  uint32_t attributes;
  const char *name;
  const char *description;
  void *control;
};

// One -T name; the table ends with a row whose name is null.
struct TargetNameRow {
  int target;  // a TargetFormat value
  const char *name;
};

// One warning code, stored with its leading blank (" Q205"); ended by a
// row whose code is null.
struct WarningCodeRow {
  const char *code;
  int warning;  // a WarningId; held as int since this header sits below
                // the language layer that names the ids
};

// The state words, indexed by the ids above.
extern int32_t g_keywordState[KeywordCount];
extern int32_t g_flagState[FlagCount];
extern int32_t g_optimisationState[OptimisationCount];
extern int32_t g_extraFlagState[ExtraFlagCount];

// The tables themselves. The front end may change the FlagAttrChoice /
// OptAttrChoice bits and the control slots; a compile never does.
extern FlagTableRow g_flagTable[kFlagTableRows + 1];
extern OptimisationRow g_optimisationTable[OptimisationCount + 1];
extern const TargetNameRow g_targetNames[kTargetNameRows + 1];
extern const WarningCodeRow WarningCodes[kWarningCodeRows + 1];

// Hot-path tests and setters.
inline bool KeywordOn(KeywordId id) { return g_keywordState[id] != 0; }
inline bool FlagOn(FlagId id) { return g_flagState[id] != 0; }
inline bool OptimisationOn(OptimisationId id) {
  return g_optimisationState[id] != 0;
}
inline bool ExtraFlagOn(ExtraFlagId id) { return g_extraFlagState[id] != 0; }
inline void SetKeyword(KeywordId id, bool on) { g_keywordState[id] = on; }
inline void SetFlag(FlagId id, bool on) { g_flagState[id] = on; }
inline void SetOptimisation(OptimisationId id, bool on) {
  g_optimisationState[id] = on;
}

// The flag-table row of a keyword or a flag.
inline FlagTableRow &KeywordRow(KeywordId id) { return g_flagTable[id]; }
inline FlagTableRow &FlagRow(FlagId id) {
  return g_flagTable[int(KeywordCount) + int(id)];
}

// Sets every keyword and flag to its default (attribute bit 2) and clears
// the extra -F state words.
void ResetFlagDefaults();
// Sets every optimisation to its default (attribute bit 2).
void ResetOptimisationDefaults();
// Sets every optimisation on exactly when `level` reaches its table level.
void SetOptimisationLevel(int level);

// Lookups, all ignoring ASCII case. Each returns null / -1 when unknown.
// A keyword or flag row by name (the combined table).
FlagTableRow *FindFlagRow(const char *name);
// An optimisation by short name (when it has one) or long name.
OptimisationRow *FindOptimisation(const char *name);
// The target of a -T name (first match), or -1.
int FindTargetByName(const char *name);

// Outcome of a keyword or flag pragma.
enum PragmaFlagResult : int {
  PragmaFlagSet,      // the state word was changed
  PragmaFlagUnknown,  // "keyword/flag %s not recognised"
  PragmaFlagLocked    // "Cannot enable/disable keyword/flag via a pragma"
};
// Sets a keyword or flag by name on behalf of the keyword and flag pragmas;
// rows without FlagAttrPragma are left alone.
PragmaFlagResult SetFlagFromPragma(const char *name, bool on);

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

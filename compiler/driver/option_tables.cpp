// The rows of the keyword and flag table, the optimisation table, the
// target names and the warning codes, with their defaults and lookups.
#include "compiler/driver/option_tables.h"

#include <strings.h>

#include "compiler/driver/targets.h"
#include "compiler/language/warning_ids.h"

// Keeps the compiler's switchable settings as plain integer words and describes them in tables
// whose rows point at those words. Code that knows an id can read a word directly by index, while
// code that has only a name goes through a lookup, gets the row and writes through its pointer.
// The resets and the level setter walk whole tables and overwrite what was there, so a single
// setting has to be changed after them, not before. A static object at the end runs both resets
// during start-up. The target names and warning codes are constant lists closed by a null name.
int32_t g_keywordState[KeywordCount];
// Indexed by the Flag ids. The reset reaches a word here only through a row of g_flagTable, so an
// id without a row would stay at the zero that static storage starts with.
int32_t g_flagState[FlagCount];
// Indexed by the Opt ids and written through the rows of g_optimisationTable, as 0 or 1 by both
// the reset and the level setter.
int32_t g_optimisationState[OptimisationCount];
int32_t g_extraFlagState[ExtraFlagCount];

// Attribute sets for the flag table. Two bits matter to the functions below: FlagAttrDefaultOn
// decides what ResetFlagDefaults writes, and FlagAttrPragma decides whether SetFlagFromPragma may
// write at all. FlagAttrHidden is only carried in the row here.
enum : uint32_t {
  kKeywordOn = FlagAttrDefaultOn | FlagAttrHidden | FlagAttrPragma,
  // Eight keywords start off: unused, used, ignore, state, inout, thinktime, until and loop.
  kKeywordOff = FlagAttrHidden | FlagAttrPragma,
  kFlagOnFixed = FlagAttrDefaultOn,
  kFlagOffFixed = 0,
  // Used by ifvector and vectorlogic, which together with kce are the only flags that start on.
  kFlagOnPragma = FlagAttrDefaultOn | FlagAttrPragma,
  kFlagOffPragma = FlagAttrPragma
};

// A keyword row with the standard description.
#define KEYWORD(id, name, attributes)                                   \
  {&g_keywordState[id], attributes, #name, "Keyword: " #name,          \
   "Disables the '" #name "' keyword.", nullptr}
// A keyword row with its own description.
#define KEYWORD_DESC(id, name, attributes, description) \
  {&g_keywordState[id], attributes, #name, "Keyword: " #name, description, nullptr}
// Unlike the keyword macros, which turn a bare token into the name with #name, this one takes the
// name as a string literal. The arguments follow the member order of FlagTableRow, with the
// address of the state word put first and a null last member. The id picks the word, so a wrong id
// would make the name switch some other flag without any compile error.
#define FLAG(id, name, attributes, label, description) \
  {&g_flagState[id], attributes, name, label, description, nullptr}

// Keywords and flags share this one table and therefore one set of names: FindFlagRow takes the
// first match, so a flag named like a keyword would never be found. Rows may stand in any order,
// because each carries the address of its own state word. The number of rows must equal
// kFlagTableRows, not counting the closing null row. Too many rows do not compile, but too few
// leave zero-filled rows inside the counted range, and the reset would then write through a null
// state pointer.
FlagTableRow g_flagTable[kFlagTableRows + 1] = {
    KEYWORD_DESC(KeywordAsm, asm, kKeywordOn,
                 "Disables the 'asm' keyword. Use the writeasm flag to see an "
                 "example of the asm."),
    KEYWORD(KeywordBreak, break, kKeywordOn),
    KEYWORD(KeywordCase, case, kKeywordOn),
    KEYWORD(KeywordClass, class, kKeywordOn),
    KEYWORD(KeywordConst, const, kKeywordOn),
    KEYWORD(KeywordContinue, continue, kKeywordOn),
    KEYWORD(KeywordDefault, default, kKeywordOn),
    KEYWORD(KeywordEntity, entity, kKeywordOn),
    KEYWORD(KeywordEnum, enum, kKeywordOn),
    KEYWORD(KeywordEnumflags, enumflags, kKeywordOn),
    KEYWORD_DESC(KeywordExtern, extern, kKeywordOn,
                 "Disables the 'extern' keyword. Use only on functions inside "
                 "addons."),
    KEYWORD_DESC(KeywordFloat, float, kKeywordOn,
                 "Disables the 'float' keyword. (Disables the float keyword "
                 "without 'local' preceeding it)"),
    KEYWORD_DESC(KeywordFor, for, kKeywordOn,
                 "Disables the 'for' keyword. Syntax: for(assignment; while; "
                 "increment) {codeblock;}"),
    KEYWORD(KeywordGoto, goto, kKeywordOn),
    KEYWORD(KeywordInt, int, kKeywordOn),
    KEYWORD(KeywordInteger, integer, kKeywordOn),
    KEYWORD(KeywordNoref, noref, kKeywordOn),
    KEYWORD_DESC(KeywordUnused, unused, kKeywordOff,
                 "Disables the 'unused' keyword. 'unused' means that the "
                 "variable is unused, you're aware that its unused, and you'd "
                 "rather not know about all the warnings this results in."),
    KEYWORD_DESC(KeywordUsed, used, kKeywordOff,
                 "Disables the 'used' keyword. 'used' means that the variable "
                 "is used even if the qcc can't see how - thus preventing it "
                 "from ever being stripped."),
    KEYWORD_DESC(
        KeywordStatic, static, kKeywordOn,
        "Disables the 'static' keyword. 'static' means that a variable has "
        "altered scope. On globals, the variable is visible only to the "
        "current .qc file. On locals, the variable's value does not change "
        "between calls to the function. On class variables, specifies that "
        "the field is a scoped global instead of a local. On class functions, "
        "specifies that 'this' is expected to be invalid and that the "
        "function will access any memembers via it."),
    KEYWORD_DESC(KeywordNonstatic, nonstatic, kKeywordOn,
                 "Disables the 'nonstatic' keyword. 'nonstatic' acts upon "
                 "globals+functions, reverting the defaultstatic pragma on a "
                 "per-variable basis. For use by people who prefer to keep "
                 "their APIs explicit."),
    KEYWORD_DESC(
        KeywordIgnore, ignore, kKeywordOff,
        "Disables the 'ignore' keyword. 'ignore' is expected to typically be "
        "hidden behind a 'csqconly' define, and in such a context can be used "
        "to conditionally compile functions a little more gracefully. The "
        "opposite of the 'used' keyword. These variables/functions/members "
        "are ALWAYS stripped, and effectively ignored."),
    KEYWORD(KeywordNosave, nosave, kKeywordOn),
    KEYWORD(KeywordInline, inline, kKeywordOn),
    KEYWORD(KeywordStrip, strip, kKeywordOn),
    KEYWORD(KeywordShared, shared, kKeywordOn),
    KEYWORD(KeywordState, state, kKeywordOff),
    KEYWORD(KeywordOptional, optional, kKeywordOn),
    KEYWORD(KeywordInout, inout, kKeywordOff),
    KEYWORD(KeywordString, string, kKeywordOn),
    KEYWORD(KeywordStruct, struct, kKeywordOn),
    KEYWORD(KeywordSwitch, switch, kKeywordOn),
    KEYWORD_DESC(KeywordThinktime, thinktime, kKeywordOff,
                 "Disables the 'thinktime' keyword which is used in HexenC"),
    KEYWORD_DESC(KeywordUntil, until, kKeywordOff,
                 "Disables the 'until' keyword which is used in HexenC"),
    KEYWORD_DESC(KeywordLoop, loop, kKeywordOff,
                 "Disables the 'loop' keyword which is used in HexenC"),
    KEYWORD(KeywordTypedef, typedef, kKeywordOn),
    KEYWORD(KeywordUnion, union, kKeywordOn),
    KEYWORD(KeywordVar, var, kKeywordOn),
    KEYWORD(KeywordVector, vector, kKeywordOn),

    FLAG(FlagKce, "kce", kFlagOnFixed, "Keywords Coexist",
         "If you want keywords to NOT be disabled when they a variable by the "
         "same name is defined, check here."),
    FLAG(FlagParms, "parms", kFlagOffFixed, "Define offset parms",
         "if PARM0 PARM1 etc should be defined by the compiler. These are "
         "useful if you make use of the asm keyword for function calls, or "
         "you wish to create your own variable arguments. This is an easy way "
         "to break decompilers."),
    FLAG(FlagAutoproto, "autoproto", kFlagOffFixed, "Automatic Prototyping",
         "Causes compilation to take two passes instead of one. The first "
         "pass, only the definitions are read. The second pass actually "
         "compiles your code. This means you never have to remember to "
         "prototype functions again."),
    FLAG(FlagWasm, "wasm", kFlagOffFixed, "Dump Assembler",
         "Writes out a qc.asm which contains all your functions but in "
         "assembler. This is a great way to look for bugs in jexqcc, but can "
         "also be used to see exactly what your functions turn into, and thus "
         "how to optimise statements better."),
    FLAG(FlagAnnotate, "annotate", kFlagOffPragma, "Annotate Sourcecode",
         "Annotate source code with assembler statements on compile (requires "
         "gui)."),
    FLAG(FlagNullemptystr, "nullemptystr", kFlagOffPragma,
         "Null String Immediates",
         "Empty string immediates will have the raw value 0 instead of 1."),
    FLAG(FlagIfstring, "ifstring", kFlagOffPragma, "if(string) fix",
         "Causes if(string) to behave identically to if(string!=) This is "
         "most useful with addons of course, but also has adverse effects "
         "with FRIK_FILE's fgets, where it becomes impossible to determin the "
         "end of the file. In such a case, you can still use asm {IF string "
         "2;RETURN} to detect eof and leave the function."),
    FLAG(FlagIffloat, "iffloat", kFlagOffPragma, "if(-0.0) fix",
         "Fixes certain floating point logic."),
    FLAG(FlagIfvector, "ifvector", kFlagOnPragma, "if('0 1 0') fix",
         "Fixes conditional vector logic."),
    FLAG(FlagVectorlogic, "vectorlogic", kFlagOnPragma, "v&&v||v fix",
         "Fixes conditional vector logic."),
    FLAG(FlagBrokenarray, "brokenarray", kFlagOffPragma, "array[0] omission",
         "Treat references to arrays as references to the first index of "
         "said array, to replicate an old jexqcc bug."),
    FLAG(FlagRootconstructor, "rootconstructor", kFlagOffPragma,
         "root constructor first",
         "When enabled, the root constructor should be called first like in "
         "c++."),
    FLAG(FlagAcc, "acc", kFlagOffFixed, "Reacc support",
         "Reacc is a pascall like compiler. It was released before the Quake "
         "source was released. This flag has a few effects. It sorts all qc "
         "files in the current directory into alphabetical order to compile "
         "them. It also allows Reacc global/field distinctions, as well as "
         "allows \xc2\xa6 as EOF. Whilst case insensitivity and lax type "
         "checking are supported by reacc, they are seperate compiler flags "
         "in jexqcc."),
    FLAG(FlagCaseinsens, "caseinsens", kFlagOffFixed, "Case insensitivity",
         "Causes jexqcc to become case insensitive whilst compiling names. "
         "It's generally not advised to use this as it compiles a little more "
         "slowly and provides little benefit. However, it is required for "
         "full reacc support."),
    FLAG(FlagLax, "lax", kFlagOffPragma, "Lax type checks",
         "Disables many errors (generating warnings instead) when function "
         "calls or operations refer to two normally incompatible types. This "
         "is required for reacc support, and can also allow certain (evil) "
         "mods to compile that were originally written for frikqcc."),
    FLAG(FlagHashonly, "hashonly", kFlagOffPragma, "Hash-only constants",
         "Allows use of only #constant for precompiler constants, allows "
         "certain preqcc using mods to compile"),
    FLAG(FlagLo, "lo", kFlagOffPragma, "Logic ops",
         "This changes the behaviour of your code. It generates additional if "
         "operations to early-out in if statements. With this flag, the line "
         "if (0 && somefunction()) will never call the function. It can thus "
         "be considered an optimisation. However, due to the change of "
         "behaviour, it is not considered so by jexqcc. Note that due to "
         "inprecisions with floats, this flag can cause runaway loop errors "
         "within the player walk and run functions (without iffloat also "
         "enabled). This code is advised:\nplayer_stand1:\n    if "
         "(self.velocity_x || self.velocity_y)\nplayer_run\n    if "
         "(!(self.velocity_x || self.velocity_y))"),
    FLAG(FlagMsvcstyle, "msvcstyle", kFlagOffPragma, "MSVC-style errors",
         "Generates warning and error messages in a format that msvc "
         "understands, to facilitate ide integration."),
    FLAG(FlagDebugmacros, "debugmacros", kFlagOffPragma,
         "Verbose Macro Expansion",
         "Print out the contents of macros that are expanded. This can help "
         "look inside macros that are expanded and is especially handy if "
         "people are using preprocessor hacks."),
    FLAG(FlagFiletimes, "filetimes", kFlagOffFixed, "Check Filetimes",
         "Recompiles the progs only if the file times are modified."),
    FLAG(FlagFastarrays, "fastarrays", kFlagOffPragma,
         "fast arrays where possible",
         "Generates extra instructions inside array handling functions to "
         "detect engine and use extension opcodes only in supporting "
         "engines.\nAdds a global which is set by the engine if the engine "
         "supports the extra opcodes. Note that this applies to all arrays or "
         "none."),
    FLAG(FlagAssumeint, "assumeint", kFlagOffPragma, "Assume Integers",
         "Numerical constants are assumed to be integers, instead of floats."),
    FLAG(FlagSubscope, "subscope", kFlagOffPragma, "Subscoped Locals",
         "Restrict the scope of locals to the block they are actually defined "
         "within, as in C."),
    FLAG(FlagVerbose, "verbose", kFlagOffPragma, "Verbose",
         "Lots of extra compiler messages."),
    FLAG(FlagTypeexplicit, "typeexplicit", kFlagOffPragma, "Explicit types",
         "All type conversions must be explicit or directly supported by "
         "instruction set."),
    FLAG(FlagNoboundchecks, "noboundchecks", kFlagOffPragma,
         "Disable Bound Checks",
         "Disable array index checks, speeding up array access but can result "
         "in your code misbehaving."),
    {nullptr, 0, nullptr, nullptr, nullptr, nullptr}};

#undef KEYWORD
#undef KEYWORD_DESC
#undef FLAG

// Attribute sets for the optimisation table. Only OptAttrDefaultOn is tested below, by
// ResetOptimisationDefaults. It is independent of a row's level: the defaults come from this bit,
// and SetOptimisationLevel looks at the level alone.
enum : uint32_t {
  // Every row with this set has level 1, so a call of SetOptimisationLevel with 1 or more keeps
  // all the defaults on.
  kOptOn = OptAttrDefaultOn,
  // Off by default without the debugging mark; precache_file is the only row that uses it.
  kOptOff = 0,
  // Off by default, and marked as harming debugging. Level 1 still switches on three such rows:
  // locals, function_names and filenames.
  kOptOffDebug = OptAttrHurtsDebug
};

// The name comes after the level and the attributes, while the short name comes before them,
// following the member order of OptimisationRow. Both names are string literals, so swapping them
// would compile and go unnoticed. An empty short name is allowed and means the row is found by its
// full name only.
#define OPT(id, shortName, level, attributes, name, description) \
  {&g_optimisationState[id], shortName, level, attributes, name, description, nullptr}

// OptimisationCount sizes both this table and the state array, so each id needs exactly one row: a
// missing row would leave a null state pointer for the loops below to write through. Levels run
// from 1 to 4, with eleven rows at level 1, six at level 2, two at level 3 and only vectorcalls at
// level 4. Names here are separate from the flag names: "lo" is the logic-ops flag in g_flagTable
// but the short name of locals_overlapping in this table.
OptimisationRow g_optimisationTable[OptimisationCount + 1] = {
    OPT(OptAssignments, "t", 1, kOptOn, "assignments",
        "c = a*b is performed in one operation rather than two, and can cause "
        "older decompilers to fail."),
    OPT(OptShortenifs, "i", 1, kOptOn, "shortenifs",
        "if (!a) was traditionally compiled in two statements. This "
        "optimisation does it in one, but can cause some decompilers to get "
        "confused."),
    OPT(OptNonvecParms, "p", 1, kOptOn, "nonvec_parms",
        "In the original qcc, function parameters were specified as a vector "
        "store even for floats. This fixes that."),
    OPT(OptConstantNames, "c", 2, kOptOffDebug, "constant_names",
        "This optimisation strips out the names of constants (but not "
        "strings) from your progs, resulting in smaller files. It makes "
        "decompilers leave out names or fabricate numerical ones."),
    OPT(OptConstantNamesStrings, "cs", 3, kOptOffDebug, "constant_names_strings",
        "This optimisation strips out the names of string constants from your "
        "progs. However, this can break addons, so don't use it in those "
        "cases."),
    OPT(OptDupconstdefs, "d", 1, kOptOn, "dupconstdefs",
        "This will merge definitions of constants which are the same value. "
        "Pay extra attention to assignment to constant warnings."),
    OPT(OptNoduplicatestrings, "s", 1, kOptOn, "noduplicatestrings",
        "This will compact the string table that is stored in the progs. It "
        "will be considerably smaller with this."),
    OPT(OptLocals, "l", 1, kOptOffDebug, "locals",
        "Strips out local names and definitions. Most decompiles will break "
        "on this."),
    OPT(OptFunctionNames, "n", 1, kOptOffDebug, "function_names",
        "This strips out the names of functions which are never called. "
        "Doesn't make much of an impact though."),
    OPT(OptFilenames, "f", 1, kOptOffDebug, "filenames",
        "This strips out the filenames of the progs. This can confuse the "
        "really old decompilers, but is nothing to the more recent ones."),
    OPT(OptUnreferenced, "u", 1, kOptOn, "unreferenced",
        "Removes the entries of unreferenced variables. Doesn't make a "
        "difference in well maintained code."),
    OPT(OptOverlaptemps, "r", 1, kOptOn, "overlaptemps",
        "Optimises the pr_globals count by overlapping temporaries. In QC, "
        "every multiplication, division or operation in general produces a "
        "temporary variable. This optimisation prevents excess, and in the "
        "case of Hexen2's gamecode, reduces the count by 50k. This is the "
        "most important optimisation, ever."),
    OPT(OptConstantarithmatic, "a", 1, kOptOn, "constantarithmatic",
        "5*6 actually emits an operation into the progs. This prevents that "
        "happening, effectivly making the compiler see 30"),
    OPT(OptPrecacheFile, "pf", 2, kOptOff, "precache_file",
        "Strip out stuff wasted used in function calls and strings to the "
        "precache_file builtin (which is actually a stub in quake)."),
    OPT(OptReturnOnly, "ro", 2, kOptOffDebug, "return_only",
        "Functions ending in a return statement do not need a done statement "
        "at the end of the function. This can confuse some decompilers, "
        "making functions appear larger than they were."),
    OPT(OptCompoundJumps, "cj", 2, kOptOffDebug, "compound_jumps",
        "This optimisation plays an effect mostly with nested if/else "
        "statements, instead of jumping to an unconditional jump statement, "
        "it'll jump to the final destination instead. This will bewilder "
        "decompilers."),
    OPT(OptStripFunctions, "sf", 3, kOptOffDebug, "strip_functions",
        "Strips out the 'defs' of functions that were only ever called "
        "directly. This does not affect saved games. This can affect "
        "JEX_MULTIPROGS."),
    OPT(OptLocalsOverlapping, "lo", 2, kOptOffDebug, "locals_overlapping",
        "Store all locals in a single section of the pr_globals. Vastly "
        "reducing it. This effectivly does the job of overlaptemps.\nHowever, "
        "locals are no longer automatically initialised to 0 (and never were "
        "in the case of recursion, but at least then its the same type).\nIf "
        "locals appear uninitialised, jexqcc will disable this optimisation "
        "for the affected functions, you can optionally get a warning about "
        "these locals using: #pragma warning enable J302"),
    OPT(OptVectorcalls, "vc", 4, kOptOffDebug, "vectorcalls",
        "Where a function is called with just a vector, this causes the "
        "function call to store three floats instead of one vector. This can "
        "save a good number of pr_globals where those vectors contain many "
        "duplicate coordinates but do not match entirly."),
    OPT(OptClassFields, "cf", 2, kOptOffDebug, "class_fields",
        "Strip class field names. This will harm debugging and can result in "
        "'gibberish' names appearing in saved games. Has no effect on engines "
        "other than JEXQW, which will not recognise these anyway."),
    {nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr}};

#undef OPT

// "kkqwsv" appears twice; the second row is never reached by a lookup.
const TargetNameRow g_targetNames[kTargetNameRows + 1] = {
    {TargetId, "standard"},   {TargetId, "q1"},         {TargetId, "quakec"},
    {TargetHexen2, "hexen2"}, {TargetHexen2, "h2"},     {TargetKk7, "kkqwsv"},
    {TargetKk7, "kk7"},       {TargetKk7, "bigprogs"},  {TargetKk7, "version7"},
    {TargetKk7, "kkqwsv"},    {TargetJex, "jex"},       {TargetJexH2, "jexh2"},
    {TargetDp, "darkplaces"}, {TargetDp, "dp"},         {TargetQtest, "qtest"},
    {0, nullptr}};

// Each code text begins with a space, so comparing a bare code such as "Q100" with it needs that
// first character skipped. The letter is part of the key, since the same number occurs under both
// letters: Q208 is kWarnProgsRecognition and J208 is kWarnUnreferencedConstant, and Q302 and J302
// differ likewise. The rows are not sorted, as J210 standing last shows, so a search has to be
// linear. The null text, not the id 0, marks the end.
const WarningCodeRow WarningCodes[kWarningCodeRows + 1] = {
    {" Q100", kWarnUserWarning},
    {" Q101", kWarnReserved6},
    {" Q105", kWarnTooFewParameters},
    {" Q106", kWarnAssignmentToConstant},
    {" Q120", kWarnBadPragma},
    {" J129", kWarnBuiltinMismatch},
    {" Q203", kWarnMissingReturnValue},
    {" Q204", kWarnReserved12},
    {" Q205", kWarnNoEffect},
    {" J208", kWarnUnreferencedConstant},
    {" Q206", kWarnNotAllPathsReturn},
    {" Q207", kWarnDuplicateDefinition},
    {" Q208", kWarnProgsRecognition},
    {" Q302", kWarnUnreferenced},
    {" Q111", kWarnDuplicateLabel},
    {" Q201", kWarnAssignmentInCondition},
    {" J300", kWarnReserved42},
    {" J301", kWarnBadUtf8},
    {" J302", kWarnUninitialised},
    {" J209", kWarnPrecachedNotUsed},
    {" J303", kWarnDirectiveInMacro},
    {" J304", kWarnNotOnExpression},
    {" J305", kWarnCaseInsensitiveFrame},
    {" J306", kWarnLocalHidesGlobal},
    {" J307", kWarnTypeMismatch},
    {" J308", kWarnOptionalArgsDiffer},
    {" J309", kWarnPragmaDisables},
    {" J310", kWarnAutocvarCorrected},
    {" J311", kWarnTwoComponentVector},
    {" J210", kWarnUsedNotPrecached},
    {nullptr, 0}};

// Resets every keyword and flag to its default and clears the extra words.
void ResetFlagDefaults() {
  for (int i = 0; i < kFlagTableRows; i++)
    *g_flagTable[i].state = (g_flagTable[i].attributes & FlagAttrDefaultOn) ? 1 : 0;
  // Cleared by index because no table row gives these words a default; the loop above does not
  // touch them.
  for (int i = 0; i < ExtraFlagCount; i++) g_extraFlagState[i] = 0;
}

// Resets every optimisation to its default.
void ResetOptimisationDefaults() {
  // Goes by the default bit and ignores the levels, so the result matches no level exactly. Eight
  // optimisations come on, all of level 1, while locals, function_names and filenames stay off
  // although level 1 would include them.
  for (int i = 0; i < OptimisationCount; i++)
    *g_optimisationTable[i].state =
        (g_optimisationTable[i].attributes & OptAttrDefaultOn) ? 1 : 0;
}

// Switches on exactly the optimisations whose level `level` reaches.
void SetOptimisationLevel(int level) {
  // The comparison itself is stored, giving 1 or 0, so rows above the level are switched off as
  // well as the others on. Level 0 turns everything off, since the lowest row level is 1. Level 2
  // turns on the seventeen rows of levels 1 and 2, and level 3 leaves only vectorcalls off. Any
  // optimisation chosen by name must be applied after this call, or it is overwritten.
  for (int i = 0; i < OptimisationCount; i++)
    *g_optimisationTable[i].state = level >= g_optimisationTable[i].level;
}

// Finds a keyword or flag row by name, ignoring case.
FlagTableRow *FindFlagRow(const char *name) {
  // A linear search over whole names, without prefix matches. `name` must not be null, as
  // strcasecmp reads it at once. The count keeps the loop off the closing row, whose null name
  // would be passed to strcasecmp in the same way. The returned row is the live table entry, so
  // writing through its state pointer changes the setting.
  for (int i = 0; i < kFlagTableRows; i++)
    if (!strcasecmp(g_flagTable[i].name, name)) return &g_flagTable[i];
  return nullptr;
}

// Finds an optimisation by its short name (when not empty) or its name.
OptimisationRow *FindOptimisation(const char *name) {
  // Both names of a row are tried before moving to the next row, so a short name in an early row
  // would win over an equal full name further down. No two rows share a name at present, and a new
  // row must keep it so, or one of the two becomes unreachable.
  for (int i = 0; i < OptimisationCount; i++) {
    // Taken by reference because the address of the table entry itself is returned, not that of a
    // local copy.
    OptimisationRow &row = g_optimisationTable[i];
    // The test for a non-empty short name comes first so that an empty `name` cannot match a row
    // that has no short name. The comparison covers the whole string: "cs" passes over
    // constant_names, whose short name is "c", and stops at constant_names_strings.
    if ((row.shortName[0] && !strcasecmp(row.shortName, name)) ||
        !strcasecmp(row.name, name))
      return &row;
  }
  // Neither name of any row matched. The attributes and the current state play no part in the
  // search, so an optimisation that is off is found just the same.
  return nullptr;
}

// Returns the target of the first -T name equal to `name`, or -1.
int FindTargetByName(const char *name) {
  // Several names may lead to one target, as "standard", "q1" and "quakec" all give TargetId. The
  // loop stops at the null name rather than at a count, so the closing row must stay last and a
  // new name has to be added before it.
  for (int i = 0; g_targetNames[i].name; i++)
    if (!strcasecmp(g_targetNames[i].name, name)) return g_targetNames[i].target;
  // Reports an unknown name; -1 must therefore never become the value of a real target.
  return -1;
}

// Changes a keyword or flag on behalf of a pragma, when its row allows it.
PragmaFlagResult SetFlagFromPragma(const char *name, bool on) {
  // Searches the keywords and flags only, ignoring case. An optimisation name is not found here,
  // since those rows live in their own table.
  FlagTableRow *row = FindFlagRow(name);
  if (!row) return PragmaFlagUnknown;
  // Returns before the state is written, so a refused request changes nothing, even when it asks
  // for the value the flag already has. For example, "parms" has no attribute bits and ends here,
  // while "lax" carries FlagAttrPragma and goes on to be set.
  if (!(row->attributes & FlagAttrPragma)) return PragmaFlagLocked;
  *row->state = on;
  // Means the request was accepted, not that the value changed: switching on a flag that is
  // already on gives the same result.
  return PragmaFlagSet;
}

namespace {
// Gives the state words their defaults before anything runs, so code and
// tests that never run the option set-up see the table defaults.
struct DefaultsAtStartup {
  // Runs during the dynamic initialisation of this file, after the tables, because the object is
  // defined below them. The order between source files is not fixed by the language, so a static
  // constructor elsewhere that reads a state word may still see the initial zero instead of the
  // default.
  DefaultsAtStartup() {
    // Also clears the extra words. It shares no state with the optimisation reset, so the order of
    // the two calls does not matter.
    ResetFlagDefaults();
    // Applies the default bits, not a level, so a program that never calls SetOptimisationLevel
    // runs with the eight default optimisations.
    ResetOptimisationDefaults();
  }
} g_defaultsAtStartup;
}  // namespace

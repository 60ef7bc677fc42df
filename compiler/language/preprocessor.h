// The preprocessor: precompiler constants and macros, their expansion,
// conditional compilation, directives, pragmas and the "$" frame macros.
// It runs inside the token scanner, which calls it at line starts, at names
// and at "$".
#pragma once

#include <cstddef>
#include <cstdint>

#include "compiler/driver/pragma_settings.h"
#include "compiler/language/hash.h"
#include "compiler/language/warning_ids.h"

enum : int {
  kMacroNameSize = 64,        // names of at most 63 characters
  kMacroParamNameSize = 32,   // parameter names of at most 31 characters
  kMaxMacroParams = 32,
  kMaxFrameMacros = 8191,
  kFrameMacroNameSize = 64,
  kDirectiveWordLimit = 1023,  // longest word of a directive line
  kDirectiveTextSize = 1024,   // texts of #error, #message, pragmas
  kMaxIncludeDepth = 64,  // nested #include levels before the run stops
};

// Bits of MacroDef::macroFlags.
enum : int32_t {
  MacroInUse = 2,           // its expansion is being scanned
  MacroHasDirectives = 4,   // the value holds directive lines (warned)
  MacroVariadic = 8,        // the parameter list ended with "..."
};

// One precompiler constant or macro (compile hunk).
struct QccDef;

struct MacroDef {
  char name[kMacroNameSize];
  char *value;  // replacement text, never null
  char macroParams[kMaxMacroParams][kMacroParamNameSize];
  int32_t macroParamCount;  // -1 for a constant or object-like macro
  int32_t macroFlags;
  int32_t nameLength;
};

// One "$frame" name and its number.
struct FrameMacro {
  char name[kFrameMacroNameSize];
  int32_t value;
};

// The preprocessor's run state.
struct PreprocessorState {
  HashTable macroTable;        // MacroDef records by name
  int32_t conditionalDepth;    // open conditional blocks being compiled
  int32_t includeDepth;        // nested #include levels now open
  bool startMarked;            // defsAtStart holds the mark of the list
  const QccDef *defsAtStart;   // last definition made before the list's
                               // first source

  HashTable frameIndex;        // exact frame names -> FrameMacro
  int32_t frameMacroCount;
  int32_t frameCounter;        // number the next frame name gets
  int32_t modelStart;          // first entry of the current model or file
  char modelName[kFrameMacroNameSize];
};

extern PreprocessorState g_preprocessor;
extern FrameMacro g_frameMacros[kMaxFrameMacros];

// ---- Macros ----

// Installs the preprocessor's entries for the option set-up (fresh
// constants, -D constants); done at every option set-up.
void InstallPreprocessorHooks();
// Makes a fresh, empty macro table (`buckets` buckets), clears the frame
// macros, the forced CRC, the settings of pragmas and directives that last
// for one compile, and the per-file state. Run at every option set-up.
void ResetPreprocessor(uint32_t buckets);
// Remakes the tables when they belong to an older compile hunk (a new run);
// false when no hunk is reserved.
bool PreprocessorTablesReady();
// Creates an empty constant `name`; an existing one is replaced (warning
// 16). A name of 64 characters or more, or none, is parse error 96.
MacroDef *DefineConstant(const char *name);
// Which (first character, length mod 64) shapes some macro name has: a
// name of another shape is no macro, which spares most names the lookup.
extern uint64_t g_macroShapes[256];
// False when no macro of the table can be called `length` bytes at `name`
// (a fast test before the lookup; true does not mean there is one).
inline bool MayBeMacroName(const char *name, size_t length) {
  unsigned char first = static_cast<unsigned char>(name[0]);
  return (g_macroShapes[first] >> (length & 63)) & 1;
}
// The macro called `name`, or null.
MacroDef *FindMacro(const char *name);
// The value of the macro named by `length` bytes at `name`, or null.
const char *FindMacroValue(const char *name, int length);
// Sets or clears a macro's in-use mark (while its expansion is scanned).
void MarkMacroInUse(MacroDef *macro, bool inUse);
// Removes a macro from the table.
void RemoveMacro(MacroDef *macro);
// Handles "#define" (append false) or "#append" with scanPos after the word.
void DefineMacroDirective(bool append);
// Handles "#undef" with scanPos after the word.
void UndefineMacroDirective();
// Tooltip text of a macro into `buffer`; false (buffer empty) when `name`
// is no macro.
bool DescribeMacro(const char *name, char *buffer, size_t size);

// ---- Expansion ----

// With scanPos at the start of a name (or of the name after an explicit
// "#"): returns true when the name was replaced by text pushed as a frame.
bool ExpandMacroAtScanPos();
// The characters that end the scanner's macro word, one table lookup each.
struct MacroWordEnds {
  bool ends[256];
  constexpr MacroWordEnds() : ends() {
    const char *list = " \t\n\v\r\"#=&[()*+,-./]^{|}~:;";
    for (const char *p = list; *p; ++p) ends[static_cast<unsigned char>(*p)] = true;
    ends[0] = true;
  }
};
inline constexpr MacroWordEnds kMacroWordEnds{};

// True when the scanner's macro word ends at `c`.
inline bool EndsMacroWord(char c) {
  return kMacroWordEnds.ends[static_cast<unsigned char>(c)];
}

// False when the word ExpandMacroAtScanPos would take at `start`, whose
// name part ends at `nameEnd`, can name no macro: the same test it makes
// before its look-up, without scanning the name again.
inline bool WordMayBeMacro(const char *start, const char *nameEnd) {
  const char *end = nameEnd;
  while (!EndsMacroWord(*end)) ++end;
  size_t length = size_t(end - start);
  if (length == 0 || length >= size_t(kMacroNameSize)) return false;
  return (start[0] == '_' && start[1] == '_') || MayBeMacroName(start, length);
}
// The text of a built-in macro, or null. The text is valid until the next
// call.
const char *BuiltinMacroText(const char *name);
// Frees the growable expansion buffers (end of a source list).
void ReleaseExpansionBuffers();

// ---- Directive lines ----

// At the start of a line, after its leading tabs and spaces. Returns false
// when the line does not begin with "#"; otherwise handles the directive
// and leaves the scanner after it.
bool ProcessDirectiveLine();
// Reads a directive word into tokenText (see the word rules); false when
// the line has no further word.
bool ReadDirectiveWord();
// Reads a "$" directive word into tokenText; false when there is none.
bool ReadLineWord();
// The end-of-directive check: only blanks and comments may remain on the
// line; otherwise diagnostic 93 (unless `skipMode`) and the rest of the line
// is skipped. Leaves scanPos at the line feed (or the end).
void CheckEndOfDirective(bool skipMode);
// Moves scanPos to the line feed that ends the current line (or the end).
void SkipRestOfLine();
// Consumes the line feed at scanPos, counting the new line.
void AdvanceLine();
// Copies the rest of the line from scanPos into `buffer` (cut to fit),
// stopping at any of `stops` or the end of the line; scanPos is left at the
// stop. Returns the full length of the text.
size_t ReadRestOfLine(char *buffer, size_t size, const char *stops);

// ---- Conditionals ----

// "#if", "#ifdef", "#ifndef" with scanPos after "if".
void IfDirective();
// "#else" / "#elif" met while compiling a branch.
void ElseDirective(bool isElif);
// "#endif" met while compiling a branch.
void EndifDirective();
// Evaluates a conditional expression at scanPos.
int32_t EvaluateCondition();

// ---- Directives and pragmas ----

// Raises a parse error after moving scanPos to the end of the line, so
// reading goes on with the next line.
[[noreturn]] void DirectiveError(WarningId number, const char *format, ...)
    __attribute__((format(printf, 2, 3)));
// "#include" and "#includelist" with scanPos after the word.
void IncludeFileDirective();
void IncludeListDirective();
// Sets the copyright text of the output from `text` (to its line's end);
// warning 21 when it is too long.
void SetCopyrightText(const char *text);
// "#pragma" with scanPos after the word.
void PragmaDirective();

// A pragma line split into its name and argument.
struct PragmaLine {
  char name[kMacroNameSize];
  char argument[kDirectiveTextSize];  // trailing blanks removed
  const char *argumentSource;         // the argument in the source text
};
// The option pragmas.
void OptimisePragma(const PragmaLine &line);
void TargetPragma(const PragmaLine &line);
void FlagPragma(const PragmaLine &line);
void WarningPragma(const PragmaLine &line);
// Resolves an include name against the including file's path.
void ResolveIncludePath(const char *including, const char *name, char *out,
                        size_t size);
// Compiles an included file (depth-limited, own conditional state).
void IncludeFile(const char *resolved);

// ---- Frame macros ----

// Clears the frame macros (keep false) or, at a file start (keep true),
// moves modelStart to the end of the table and starts the file's own
// conditional state; both reset frameCounter.
void ResetFrameMacros(bool keep);
// Marks the definitions made before the list's first source (once a list).
void MarkDefinitionsAtStart();
// What the frame-macro handler did with a "$".
enum FrameMacroResult : int {
  FrameMacroNotHandled = 0,  // left alone: the scanner reports it
  FrameMacroToken = 1,       // the current token is set (a frame number)
  FrameMacroConsumed = 2,    // a "$" directive line was consumed; the
                             // scanner goes on with the next token
};
// With scanPos at a "$": handles a frame-macro directive or use.
FrameMacroResult HandleFrameMacroAtScanPos();
// The value of frame macro `name` (exact, then ignoring case with warning
// 33), or -1 when none.
int32_t FindFrameMacroValue(const char *name);

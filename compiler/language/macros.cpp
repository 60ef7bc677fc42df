// Precompiler constants and macros: the macro table, DefineConstant,
// "#define" / "#append" with parameter lists and values, "#undef", the
// tooltip description, and the hooks the option set-up calls.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/bounded_string.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/preprocessor.h"

PreprocessorState g_preprocessor;

// Which (first character, length mod 64) shapes some macro name has.
uint64_t g_macroShapes[256];

namespace {

enum : uint32_t { kDefaultMacroBuckets = 4096 };

// A stamp in the hunk that tells whether the tables belong to it: a new
// hunk (a new run, or a test's fresh one) holds zeros or other data there.
const uint64_t *s_stamp;
uint64_t s_stampValue = 0x5050524550524f43ull;  // changes with every reset

// Records the shape of a new macro's name (both cases of its first letter
// when the table ignores case).
void NoteMacroShape(const char *name, size_t length) {
  unsigned char first = static_cast<unsigned char>(name[0]);
  uint64_t bit = uint64_t(1) << (length & 63);
  g_macroShapes[first] |= bit;
  if (first < 0x80) {
    g_macroShapes[static_cast<unsigned char>(tolower(first))] |= bit;
    g_macroShapes[static_cast<unsigned char>(toupper(first))] |= bit;
  }
}

// True when the tables were made in the current hunk.
bool TablesCurrent() {
  const unsigned char *p = reinterpret_cast<const unsigned char *>(s_stamp);
  return p && g_session.hunk && p >= g_session.hunk &&
         p + sizeof *s_stamp <= g_session.hunk + g_session.hunkUsed &&
         *s_stamp == s_stampValue;
}

// The case mode of the table's buckets: the constants of the option
// set-up ("JEXQCC", -D) are made before the run chooses its mode.
bool s_tableCaseMode;

// True while the hash operations ignore case.
bool CurrentCaseMode() { return g_hashOps.get != HashGet; }

// Files every entry again under the current case mode, keeping the order
// in which same-named entries shadow each other.
void RehashMacroTable() {
  HashTable &table = g_preprocessor.macroTable;
  std::vector<HashEntry *> entries;
  for (uint32_t b = 0; b < table.bucketCount; ++b) {
    for (HashEntry *entry = table.buckets[b]; entry; entry = entry->next)
      entries.push_back(entry);
    table.buckets[b] = nullptr;
  }
  for (size_t i = entries.size(); i-- > 0;)
    g_hashOps.add(&table, entries[i]->key, entries[i]->data, entries[i]);
  s_tableCaseMode = CurrentCaseMode();
}

// The option set-up's "fresh constants" entry.
void ResetConstantsHook() {
  int32_t buckets = g_session.limits.constants;
  ResetPreprocessor(buckets > 0 ? uint32_t(buckets) : kDefaultMacroBuckets);
}

// The option set-up's entry for "JEXQCC" and -D constants. A bad name is
// reported and counted; the set-up itself goes on.
void DefineConstantHook(const char *name, const char *value) {
  try {
    MacroDef *macro = DefineConstant(name);
    if (value) macro->value = HunkStrdup(value);
  } catch (const ParseErrorSignal &) {
    CountError();
  }
}

inline bool IsListBlank(char c) { return c == ' ' || c == '\t'; }

// Reads the parameter list whose "(" is at scanPos into `macro`.
void ReadParameterList(MacroDef *macro) {
  const char *p = g_lexer.scanPos + 1;
  macro->macroParamCount = 0;
  for (;;) {
    while (IsListBlank(*p)) ++p;
    const char *start = p;
    while (*p && *p != ',' && *p != ')' && *p != '\n' && !IsListBlank(*p))
      ++p;
    size_t length = size_t(p - start);
    while (IsListBlank(*p)) ++p;
    g_lexer.scanPos = p;
    if (*p != ',' && *p != ')')
      DirectiveError(kErrorExpected, "missing ) in macro parameter list");
    if (length == 3 && !memcmp(start, "...", 3)) {
      if (*p != ')')
        DirectiveError(kErrorBadMacroParameters,
                       "varadic argument must be last");
      macro->macroFlags |= MacroVariadic;
    } else {
      if (length >= size_t(kMacroParamNameSize))
        DirectiveError(kErrorBadMacroParameters,
                       "parameter name is too long (max %i)",
                       int(kMacroParamNameSize));
      if (macro->macroParamCount >= kMaxMacroParams)
        DirectiveError(kErrorBadMacroParameters,
                       "May not have more than %i parameters to a macro",
                       int(kMaxMacroParams));
      char *slot = macro->macroParams[macro->macroParamCount++];
      memcpy(slot, start, length);
      slot[length] = 0;
    }
    ++p;
    if (p[-1] == ')') break;
  }
  g_lexer.scanPos = p;
}

// Length of a backslash line continuation at `p` (0 when there is none).
inline int ContinuationAt(const char *p) {
  if (p[0] != '\\') return 0;
  if (p[1] == '\n') return 2;
  if (p[1] == '\r' && p[2] == '\n') return 3;
  return 0;
}

// Counts the line that starts at `next`.
inline void CountLineAt(const char *next) {
  g_lexer.lineNumber++;
  g_lexer.lineStart = next;
}

// Reads a macro's value from scanPos to the end of its (continued) line.
std::string ReadMacroValue(MacroDef *macro) {
  std::string value;
  const char *p = g_lexer.scanPos;
  while (IsListBlank(*p)) ++p;
  bool quoted = false, keepBreaks = false;
  for (;;) {
    char c = *p;
    if (c == 0 || c == '\n') break;
    if (int length = ContinuationAt(p)) {
      p += length;
      CountLineAt(p);
      const char *q = p;
      while (IsListBlank(*q)) ++q;
      if (*q == '#' && !keepBreaks) {
        keepBreaks = true;
        if (!(macro->macroFlags & MacroHasDirectives)) {
          macro->macroFlags |= MacroHasDirectives;
          ReportWarning(kWarnDirectiveInMacro,
                        "preprocessor directive within preprocessor macro %s",
                        macro->name);
        }
      }
      if (keepBreaks) value += '\n';
      continue;
    }
    if (!quoted && c == '/' && p[1] == '/') {
      while (*p && *p != '\n') ++p;
      break;
    }
    if (!quoted && c == '/' && p[1] == '*') {
      p += 2;
      while (*p && !(p[0] == '*' && p[1] == '/')) {
        if (*p == '\n') CountLineAt(p + 1);
        ++p;
      }
      if (!*p) {
        ReportWarning(kWarnMacroRedefinition, "EOF inside quote in define %s",
                      macro->name);
        break;
      }
      p += 2;
      continue;
    }
    if (quoted && c == '\\' && (p[1] == '"' || p[1] == '\\')) {
      value.append(p, 2);  // an escaped quote does not end the string
      p += 2;
      continue;
    }
    if (c == '"') quoted = !quoted;
    value += c;
    ++p;
  }
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t' ||
                            value.back() == '\r'))
    value.pop_back();
  g_lexer.scanPos = p;
  return value;
}

// True when both macros take the same parameters (count, names, "...").
bool SameParameters(const MacroDef *a, const MacroDef *b, bool *sameCount) {
  *sameCount = a->macroParamCount == b->macroParamCount &&
               (a->macroFlags & MacroVariadic) == (b->macroFlags & MacroVariadic);
  if (!*sameCount) return false;
  for (int i = 0; i < a->macroParamCount; ++i)
    if (strcmp(a->macroParams[i], b->macroParams[i])) return false;
  return true;
}

}  // namespace

// Gives the option set-up the preprocessor's two entries.
void InstallPreprocessorHooks() {
  g_optionPreprocessorHooks.resetConstants = ResetConstantsHook;
  g_optionPreprocessorHooks.defineConstant = DefineConstantHook;
}

// Makes the tables afresh when they belong to an older hunk; false when no
// hunk is reserved.
bool PreprocessorTablesReady() {
  if (!TablesCurrent()) {
    if (!g_session.hunk) return false;
    ResetPreprocessor(kDefaultMacroBuckets);
  }
  if (s_tableCaseMode != CurrentCaseMode()) RehashMacroTable();
  return true;
}

// Makes a fresh macro table and clears the rest of the preprocessor state.
void ResetPreprocessor(uint32_t buckets) {
  uint64_t *stamp = static_cast<uint64_t *>(HunkAlloc(sizeof *stamp));
  *stamp = ++s_stampValue;
  s_stamp = stamp;
  NewHashTable(&g_preprocessor.macroTable, buckets);
  s_tableCaseMode = CurrentCaseMode();
  memset(g_macroShapes, 0, sizeof g_macroShapes);
  g_preprocessor.conditionalDepth = 0;
  g_preprocessor.includeDepth = 0;
  g_preprocessor.startMarked = false;
  // Settings of pragmas and directives last for one compile.
  ResetPragmaSettings();
  ResetFrameMacros(false);
  ReleaseExpansionBuffers();
}

// The macro called `name`, or null.
MacroDef *FindMacro(const char *name) {
  if (!PreprocessorTablesReady()) return nullptr;
  return static_cast<MacroDef *>(g_hashOps.get(&g_preprocessor.macroTable, name));
}

// Removes a macro from the table.
void RemoveMacro(MacroDef *macro) {
  g_hashOps.removeData(&g_preprocessor.macroTable, macro->name, macro);
}

// Creates an empty constant, replacing an existing one with a warning.
MacroDef *DefineConstant(const char *name) {
  size_t length = strlen(name);
  if (length == 0 || length >= size_t(kMacroNameSize))
    ParseError(kErrorTooLong,
               "Compiler constant name length is too long or short");
  PreprocessorTablesReady();
  if (MacroDef *existing = FindMacro(name)) {
    ReportWarning(kWarnDuplicateDefinition,
                  "Duplicate definition for Precompiler constant %s", name);
    RemoveMacro(existing);
  }
  MacroDef *macro = static_cast<MacroDef *>(HunkAlloc(sizeof(MacroDef)));
  memcpy(macro->name, name, length + 1);
  macro->nameLength = int32_t(length);
  macro->value = const_cast<char *>("");
  macro->macroParamCount = -1;
  g_hashOps.add(&g_preprocessor.macroTable, macro->name, macro, NewHashEntry());
  NoteMacroShape(macro->name, length);
  return macro;
}

// "#define" or "#append": name, optional parameter list, value.
void DefineMacroDirective(bool append) {
  if (!ReadDirectiveWord())
    DirectiveError(kErrorUnnamedConstant,
                   "No name defined for compiler constant");
  size_t length = size_t(g_lexer.tokenLength);
  if (length >= size_t(kMacroNameSize))
    DirectiveError(kErrorTooLong,
                   "Compiler constant name length is too long or short");
  char name[kMacroNameSize];
  memcpy(name, g_lexer.tokenText, length + 1);
  PreprocessorTablesReady();
  MacroDef *old = FindMacro(name);
  if (old) RemoveMacro(old);
  MacroDef *macro = DefineConstant(name);
  if (*g_lexer.scanPos == '(') ReadParameterList(macro);
  std::string value = ReadMacroValue(macro);
  if (append && old) {
    bool sameCount;
    if (SameParameters(old, macro, &sameCount)) {
      if (old->value[0]) value = std::string(old->value) + " " + value;
    } else if (!sameCount) {
      ReportWarning(kWarnMacroRedefinition,
                    "different number of macro arguments in macro append");
    } else {
      ReportWarning(kWarnMacroRedefinition, "arguments differ in macro append");
    }
  } else if (old) {
    if (value != old->value)
      ReportWarning(kWarnMacroRedefinition,
                    "Alternate precompiler definition of %s", name);
    else
      ReportWarning(kWarnIdenticalMacro,
                    "Identical precompiler definition of %s", name);
  }
  macro->value = HunkStrdup(value.c_str());
  CheckEndOfDirective(false);
}

// "#undef name".
void UndefineMacroDirective() {
  ReadDirectiveWord();
  if (MacroDef *macro = FindMacro(g_lexer.tokenText))
    RemoveMacro(macro);
  else
    ReportWarning(kWarnUndefinedConstant,
                  "Precompiler constant %s was not defined", g_lexer.tokenText);
  CheckEndOfDirective(false);
}

// "#define NAME" or "#define NAME(a,b)", then a line feed and the value.
bool DescribeMacro(const char *name, char *buffer, size_t size) {
  if (size) buffer[0] = 0;
  const MacroDef *macro = name ? FindMacro(name) : nullptr;
  if (!macro || !size) return false;
  FormatInto(buffer, size, "#define %s", macro->name);
  if (macro->macroParamCount >= 0 || (macro->macroFlags & MacroVariadic)) {
    BoundedAppend(buffer, "(", size);
    for (int i = 0; i < macro->macroParamCount; ++i) {
      if (i) BoundedAppend(buffer, ",", size);
      BoundedAppend(buffer, macro->macroParams[i], size);
    }
    if (macro->macroFlags & MacroVariadic)
      BoundedAppend(buffer, macro->macroParamCount ? ",..." : "...", size);
    BoundedAppend(buffer, ")", size);
  }
  if (macro->value[0]) {
    BoundedAppend(buffer, "\n", size);
    BoundedAppend(buffer, macro->value, size);
  }
  return true;
}

// The value of the macro named by `length` bytes at `name`, or null.
const char *FindMacroValue(const char *name, int length) {
  if (length <= 0 || length >= kMacroNameSize) return nullptr;
  // Most names asked about (every type word) are no macro's: the shapes of
  // the current tables' names turn them away without a look-up.
  if (!PreprocessorTablesReady() || !MayBeMacroName(name, size_t(length)))
    return nullptr;
  char key[kMacroNameSize];
  memcpy(key, name, size_t(length));
  key[length] = 0;
  const MacroDef *macro = FindMacro(key);
  return macro ? macro->value : nullptr;
}

// Sets or clears a macro's in-use mark.
void MarkMacroInUse(MacroDef *macro, bool inUse) {
  if (inUse)
    macro->macroFlags |= MacroInUse;
  else
    macro->macroFlags &= ~MacroInUse;
}

// "#include" and "#includelist": include names, their resolution against
// the including file's path, and compiling the included file with its own
// conditional state and a nesting limit.
#include <cstring>
#include <string>

#include "compiler/driver/session.h"
#include "compiler/language/bounded_string.h"
#include "compiler/language/compile_ops.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/preprocessor.h"

namespace {

inline bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// True when `name` starts with "../" or "..\".
inline bool StartsWithParent(const char *name) {
  return name[0] == '.' && name[1] == '.' && IsSeparator(name[2]);
}

// Removes the last directory of `base` (which ends with a separator, or is
// empty); a ".." directory, or none, gains a further "../" instead.
void StepUp(std::string &base) {
  if (!base.empty()) {
    size_t end = base.size() - 1;  // the trailing separator
    size_t start = end;
    while (start > 0 && !IsSeparator(base[start - 1])) --start;
    std::string component = base.substr(start, end - start);
    if (component != ".." && !component.empty()) {
      base.erase(start);
      return;
    }
  }
  base += "../";
}

// Restores the including file's conditional state on every way out.
struct IncludeLevel {
  int32_t savedDepth;
  IncludeLevel() : savedDepth(g_preprocessor.conditionalDepth) {
    g_preprocessor.conditionalDepth = 0;
    ++g_preprocessor.includeDepth;
  }
  ~IncludeLevel() {
    g_preprocessor.conditionalDepth = savedDepth;
    --g_preprocessor.includeDepth;
  }
};

// The including file's path as given.
const char *IncludingPath() {
  if (g_lexer.filePath) return g_lexer.filePath;
  return g_lexer.fileName ? g_lexer.fileName : "";
}

// Strips the surrounding quotes of a listed name, in place.
void StripQuotes(char *name) {
  size_t length = strlen(name);
  if (length >= 2 && name[0] == '"' && name[length - 1] == '"') {
    memmove(name, name + 1, length - 2);
    name[length - 2] = 0;
  }
}

// Skips a block comment at scanPos, counting its lines.
void SkipListComment() {
  const char *p = g_lexer.scanPos + 2;
  while (*p && !(p[0] == '*' && p[1] == '/')) {
    if (*p == '\n') {
      g_lexer.lineNumber++;
      g_lexer.lineStart = p + 1;
    }
    ++p;
  }
  g_lexer.scanPos = *p ? p + 2 : p;
}

// Reads the next word of an include list into `word`, across lines; a
// macro name gives the macro's value. Fatal at the end of the text.
void ReadListWord(char *word, size_t size) {
  for (;;) {
    if (ReadDirectiveWord()) break;
    const char *p = g_lexer.scanPos;
    if (*p == 0) FatalError(kWarnGeneral, "eof in includelist");
    if (*p == '\n')
      AdvanceLine();
    else if (p[0] == '/' && p[1] == '*')
      SkipListComment();
    else
      ++g_lexer.scanPos;  // a "," or ";" between names
  }
  const MacroDef *macro = FindMacro(g_lexer.tokenText);
  if (macro && macro->macroParamCount < 0 && macro->value[0])
    BoundedCopy(word, macro->value, size);
  else
    BoundedCopy(word, g_lexer.tokenText, size);
  StripQuotes(word);
}

enum : int { kMaxListNesting = 64 };

// The #ifdef / #ifndef / #else / #endif lines of one include list: which
// of the names read are included.
struct ListBranches {
  bool active[kMaxListNesting + 1] = {true};  // [0]: outside every block
  bool elseSeen[kMaxListNesting + 1] = {};
  int depth = 0;
};

// Handles a conditional word of an include list; false when `word` is
// none. #ifdef and #ifndef read their macro name from the list.
bool ListConditional(ListBranches &b, const char *word) {
  bool negate = !strcmp(word, "#ifndef");
  if (negate || !strcmp(word, "#ifdef")) {
    if (b.depth == kMaxListNesting)
      DirectiveError(kWarnGeneral,
                     "conditionals nested too deeply in includelist");
    if (!ReadDirectiveWord())
      DirectiveError(kWarnGeneral, "%s without a name", word);
    bool defined = FindMacro(g_lexer.tokenText) != nullptr;
    ++b.depth;
    b.active[b.depth] = b.active[b.depth - 1] && defined != negate;
    b.elseSeen[b.depth] = false;
    return true;
  }
  if (!strcmp(word, "#else")) {
    if (b.depth == 0 || b.elseSeen[b.depth])
      DirectiveError(kErrorSyntax, "#else outside of #if\n");
    b.elseSeen[b.depth] = true;
    b.active[b.depth] = b.active[b.depth - 1] && !b.active[b.depth];
    return true;
  }
  if (!strcmp(word, "#endif")) {
    if (b.depth == 0)
      DirectiveError(kErrorUnmatchedDirective, "unmatched #endif");
    --b.depth;
    return true;
  }
  return false;
}

}  // namespace

// Resolves an include name against the including file's path.
void ResolveIncludePath(const char *including, const char *name, char *out,
                        size_t size) {
  int steps = 0;
  while (StartsWithParent(name)) {
    name += 3;
    ++steps;
  }
  std::string base = including ? including : "";
  size_t cut = base.size();
  while (cut > 0 && !IsSeparator(base[cut - 1])) --cut;
  base.erase(cut);
  for (int i = 0; i < steps; ++i) StepUp(base);
  base += name;
  BoundedCopy(out, base.c_str(), size);
}

// Compiles an included file in the middle of the current one.
void IncludeFile(const char *resolved) {
  if (g_preprocessor.includeDepth >= kMaxIncludeDepth)
    FatalError(kWarnGeneral,
               "#include nested more than %i levels deep at %s "
               "(does a file include itself?)",
               int(kMaxIncludeDepth), resolved);
  IncludeLevel level;
  RequireCompileOp(g_compileOps.compileIncludedFile, "#include")(resolved);
}

// "#include "name"" or "#include <name>".
void IncludeFileDirective() {
  const char *p = g_lexer.scanPos;
  while (*p == ' ' || *p == '\t') ++p;
  g_lexer.scanPos = p;
  if (*p != '"' && *p != '<')
    DirectiveError(kWarnGeneral, "Not a string literal (on a #include)");
  char close = *p == '"' ? '"' : '>';
  const char *start = p + 1, *end = start;
  while (*end != close) {
    if (*end == 0 || *end == '\n')
      DirectiveError(kWarnGeneral, "#include continued over line boundry\n");
    ++end;
  }
  size_t length = size_t(end - start);
  if (length >= size_t(kPathSize))
    DirectiveError(kWarnGeneral, "#include name longer than %i characters",
                   int(kPathSize) - 1);
  char name[kPathSize];
  memcpy(name, start, length);
  name[length] = 0;
  g_lexer.scanPos = end + 1;
  if (length) {
    char resolved[kPathSize];
    ResolveIncludePath(IncludingPath(), name, resolved, sizeof resolved);
    IncludeFile(resolved);
  }
  CheckEndOfDirective(false);
}

// "#includelist": names up to "#endlist", each compiled in turn; #ifdef,
// #ifndef, #else and #endif between them choose which.
void IncludeListDirective() {
  CheckEndOfDirective(false);
  ListBranches branches;
  for (;;) {
    char word[kPathSize];
    ReadListWord(word, sizeof word);
    if (!strcmp(word, "#endlist")) {
      if (branches.depth)
        DirectiveError(kErrorUnterminatedIf, "#if with no endif");
      CheckEndOfDirective(false);
      return;
    }
    if (ListConditional(branches, word) || !branches.active[branches.depth])
      continue;
    char resolved[kPathSize];
    ResolveIncludePath(IncludingPath(), word, resolved, sizeof resolved);
    HostPrint(g_session.prototyping ? "prototyping include %s\n"
                                    : "including %s\n",
              resolved);
    IncludeFile(resolved);
  }
}

// The editors' questions about the last compile, answered from the core's
// read-only definition queries.
#include "frontend/definition_queries.h"

#include <strings.h>

#include <cstring>
#include <unordered_set>

#include "compiler/core.h"

enum : size_t { kCompletionLimit = 65536 };

// Whether a name belongs in completion lists.
static bool IsListedName(const char *name) {
  return name && name[0] && strcmp(name, "IMMEDIATE") != 0 &&
         !strpbrk(name, ":.*[");
}

// Returns the global names starting with the prefix.
std::string CompletionList(const std::string &prefix) {
  std::string list;
  if (!DefinitionsAvailable()) return list;
  std::unordered_set<std::string> seen;
  for (const QccDef *d = NextDefinition(nullptr); d; d = NextDefinition(d)) {
    const char *name = DefinitionName(d);
    if (DefinitionScope(d) || !IsListedName(name)) continue;
    if (strncmp(name, prefix.c_str(), prefix.size()) != 0) continue;
    if (!seen.insert(name).second) continue;
    size_t extra = strlen(name) + (list.empty() ? 0 : 1);
    if (list.size() + extra >= kCompletionLimit) break;
    if (!list.empty()) list += ' ';
    list += name;
  }
  return list;
}

// Compares a compiler file name with an editor's: exactly, else ignoring case.
static bool SameFile(const char *compiled, const std::string &file) {
  return compiled && (file == compiled || strcasecmp(compiled, file.c_str()) == 0);
}

// Returns the function of a file with the greatest start line not past line.
// Functions of one file are made one after another, so the file comparison
// is made once per run of records with the same file.
const QccFunction *EnclosingFunction(const std::string &file, int line) {
  if (!DefinitionsAvailable()) return nullptr;
  const QccFunction *best = nullptr;
  int bestLine = 0;
  const char *lastFile = nullptr;
  bool lastMatched = false;
  for (const QccFunction *f = NextFunction(nullptr); f; f = NextFunction(f)) {
    const char *own = FunctionFile(f);
    if (own != lastFile) lastFile = own, lastMatched = SameFile(own, file);
    if (!lastMatched) continue;
    int start = FunctionStartLine(f);
    if (start > line) continue;
    if (!best || start > bestLine) best = f, bestLine = start;
  }
  return best;
}

// Whether a definition is a field.
static bool IsField(const QccDef *d) { return d && DefinitionKindOf(d) == kDefinitionField; }

// Rewrites the expression for members and fields and names the scope.
static void ResolveExpression(HoverDescription &h, const std::string &file,
                              int line, const std::string &word) {
  const QccFunction *f = EnclosingFunction(file, line);
  if (f) {
    const char *name = FunctionName(f);
    if (const char *colons = strstr(name, "::")) {
      std::string className(name, size_t(colons - name));
      if (IsEntityClassName(className)) h.expression = className + "::__m" + word;
    }
  }
  if (const QccDef *local = FindLocalDefinition(f, word)) {
    if (IsField(local)) h.expression = "self." + word;
    else h.scope = FunctionName(f);
  } else if (IsField(FindGlobalDefinition(word))) {
    h.expression = "self." + word;
  }
}

// Describes the words at a line of a file.
HoverDescription DescribeWord(const std::string &file, int line,
                              const std::string &word,
                              const std::string &expression) {
  HoverDescription h;
  if (!DefinitionsAvailable() || word.empty()) return h;
  h.haveCompile = true;
  h.expression = expression.empty() ? word : expression;
  std::string macro = MacroDescription(word);
  if (!macro.empty()) {
    h.text = macro;
    return h;
  }
  ResolveExpression(h, file, line, word);
  const QccDef *d = FindGlobalDefinition(word);
  if (!DefinitionHasType(d)) return h;
  h.typeName = DefinitionTypeText(d);
  h.description = DefinitionComment(d);
  h.text = h.typeName + " " + word + DefinitionValueText(d);
  if (!h.description.empty()) h.text += "\r\n" + h.description;
  return h;
}

// Trims blanks at both ends.
static std::string Trimmed(const std::string &text) {
  size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return std::string();
  size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(start, end - start + 1);
}

// Finds where a name is defined.
DefinitionLookup LocateDefinition(const std::string &name, std::string *file,
                                  int *line) {
  if (!DefinitionsAvailable()) return kLookupNoCompile;
  const QccDef *d = FindGlobalDefinition(Trimmed(name));
  if (!d) return kLookupNotFound;
  if (const QccFunction *f = FunctionWithBody(d)) {
    if (FunctionFile(f)[0]) {
      *file = FunctionFile(f);
      *line = FunctionBodyLine(f);
      return kLookupFound;
    }
  }
  const char *defined = DefinitionFile(d);
  if (!defined[0]) return kLookupNoFile;
  *file = defined;
  *line = DefinitionLine(d);
  return kLookupFound;
}

// Returns the message of a lookup outcome.
const char *DefinitionLookupMessage(DefinitionLookup outcome) {
  switch (outcome) {
    case kLookupNoCompile: return "You need to compile first.";
    case kLookupNotFound: return "Global instance of var was not found.";
    case kLookupNoFile: return "Global definition of var was not specified.";
    default: return "";
  }
}

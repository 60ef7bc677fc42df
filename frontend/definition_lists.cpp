// Lists of the last compile's definitions, made from the core's read-only
// definition queries.
#include "frontend/definition_lists.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <unordered_set>

#include "compiler/core.h"

// Summarises one definition.
DefinitionSummary SummariseDefinition(const QccDef *d) {
  DefinitionSummary s;
  s.name = DefinitionName(d);
  s.kind = DefinitionKindOf(d);
  s.typeName = DefinitionTypeText(d);
  s.file = DefinitionFile(d);
  s.line = DefinitionLine(d);
  return s;
}

// Whether a name is one a person declared (not an immediate, a member or
// a generated name).
static bool IsDeclaredName(const char *name) {
  return name && name[0] && strcmp(name, "IMMEDIATE") != 0 && !strpbrk(name, ":.*[");
}

// Whether a name contains the query, ignoring case.
static bool ContainsIgnoringCase(const char *name, const std::string &query) {
  if (query.empty()) return true;
  size_t length = strlen(name);
  for (size_t at = 0; at + query.size() <= length; ++at)
    if (strncasecmp(name + at, query.c_str(), query.size()) == 0) return true;
  return false;
}

// Compares a compiler file name with a front end's: exactly, else ignoring case.
static bool SameFileName(const char *compiled, const std::string &file) {
  return compiled && (file == compiled || strcasecmp(compiled, file.c_str()) == 0);
}

// Lists global definitions of a file (or all) matching a query.
std::vector<DefinitionSummary> ListGlobalDefinitions(const std::string &file,
                                                     const std::string &query,
                                                     size_t limit) {
  std::vector<DefinitionSummary> list;
  if (!DefinitionsAvailable()) return list;
  std::unordered_set<std::string> seen;
  for (const QccDef *d = NextDefinition(nullptr); d && list.size() < limit; d = NextDefinition(d)) {
    const char *name = DefinitionName(d);
    if (DefinitionScope(d) || !DefinitionHasType(d) || !IsDeclaredName(name)) continue;
    if (!file.empty() && !SameFileName(DefinitionFile(d), file)) continue;
    if (!ContainsIgnoringCase(name, query) || !seen.insert(name).second) continue;
    list.push_back(SummariseDefinition(d));
  }
  return list;
}

// Lists the locals of a function starting with a prefix.
std::vector<DefinitionSummary> ListLocalDefinitions(const QccFunction *function,
                                                    const std::string &prefix) {
  std::vector<DefinitionSummary> list;
  if (!function || !DefinitionsAvailable()) return list;
  std::unordered_set<std::string> seen;
  for (const QccDef *d = NextDefinition(nullptr); d; d = NextDefinition(d)) {
    const char *name = DefinitionName(d);
    if (DefinitionScope(d) != function || !DefinitionHasType(d) || !IsDeclaredName(name)) continue;
    if (strncmp(name, prefix.c_str(), prefix.size()) != 0) continue;
    if (seen.insert(name).second) list.push_back(SummariseDefinition(d));
  }
  return list;
}

// Lists of the definitions the last compile left in its hunk.
#include "frontend/definition_lists.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <unordered_set>

#include "compiler/core.h"
#include "frontend/definition_queries.h"

// Returns the kind of a definition.
DefinitionKind KindOfDefinition(const QccDef *d) {
  if (!d || !d->type) return kDefinitionVariable;
  if (d->type->kind == kTypeFunction) return kDefinitionFunction;
  if (d->type->kind == kTypeField) return kDefinitionField;
  return d->constant ? kDefinitionConstant : kDefinitionVariable;
}

// Summarises one definition.
DefinitionSummary SummariseDefinition(const QccDef *d) {
  DefinitionSummary s;
  s.name = d->name ? d->name : "";
  s.kind = KindOfDefinition(d);
  if (d->type) {
    char typeName[256];
    TypeName(d->type, typeName, sizeof typeName);
    s.typeName = typeName;
  }
  const char *file = StringAt(d->file);
  s.file = file ? file : "";
  s.line = d->line;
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
  for (const QccDef *d = g_program.defHead->next; d && list.size() < limit; d = d->next) {
    if (d->scope || !d->type || !IsDeclaredName(d->name)) continue;
    if (!file.empty() && !SameFileName(StringAt(d->file), file)) continue;
    if (!ContainsIgnoringCase(d->name, query) || !seen.insert(d->name).second) continue;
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
  for (const QccDef *d = g_program.defHead->next; d; d = d->next) {
    if (d->scope != function || !d->type || !IsDeclaredName(d->name)) continue;
    if (strncmp(d->name, prefix.c_str(), prefix.size()) != 0) continue;
    if (seen.insert(d->name).second) list.push_back(SummariseDefinition(d));
  }
  return list;
}

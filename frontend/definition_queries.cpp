// Queries on the definition tables the last compile left in its hunk.
#include "frontend/definition_queries.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "compiler/core.h"

enum : size_t { kCompletionLimit = 65536, kTextLimit = 4096 };

// Tells whether a pointer lies in the used part of the current hunk.
static bool InCurrentHunk(const void *pointer) {
  const unsigned char *p = static_cast<const unsigned char *>(pointer);
  return g_session.hunk && p >= g_session.hunk && p < g_session.hunk + g_session.hunkUsed;
}

// Tells whether definition tables of a compile can be read. A run that
// ended before making its tables (a fatal error in its set-up) has already
// released the hunk the previous tables were in, so every table must lie in
// the current one.
bool DefinitionsAvailable() {
  return g_defs.globals && InCurrentHunk(g_defs.globals->buckets) &&
         InCurrentHunk(g_program.defHead) && InCurrentHunk(g_program.functions) &&
         g_hashOps.get;
}

// Returns the newest global definition of a name.
const QccDef *FindGlobalDefinition(const std::string &name) {
  if (!DefinitionsAvailable() || name.empty()) return nullptr;
  return static_cast<const QccDef *>(g_hashOps.get(g_defs.globals, name.c_str()));
}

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
  for (const QccDef *d = g_program.defHead->next; d; d = d->next) {
    if (d->scope || !IsListedName(d->name)) continue;
    if (strncmp(d->name, prefix.c_str(), prefix.size()) != 0) continue;
    if (!seen.insert(d->name).second) continue;
    size_t extra = strlen(d->name) + (list.empty() ? 0 : 1);
    if (list.size() + extra >= kCompletionLimit) break;
    if (!list.empty()) list += ' ';
    list += d->name;
  }
  return list;
}

// Compares a compiler file name with an editor's: exactly, else ignoring case.
static bool SameFile(const char *compiled, const std::string &file) {
  return compiled && (file == compiled || strcasecmp(compiled, file.c_str()) == 0);
}

// Returns the file of a function record.
static const char *FunctionFile(const QccFunction *f) {
  const char *name = StringAt(f->fileOffset);
  return name[0] ? name : f->fileName;
}

// Returns the line a function starts at in its own file: its definition's
// line when the definition was made there, else (a body for a prototype of
// another file) the line of its first statement.
static int FunctionStartLine(const QccFunction *f) {
  if (!f->def || SameFile(StringAt(f->def->file), FunctionFile(f))) return f->line;
  if (f->firstStatement > 0 && f->firstStatement < g_program.numStatements)
    return g_program.statements[f->firstStatement].line;
  return f->line;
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
  for (int32_t i = 1; i < g_program.numFunctions; ++i) {
    const QccFunction *f = &g_program.functions[i];
    const char *own = FunctionFile(f);
    if (own != lastFile) lastFile = own, lastMatched = SameFile(own, file);
    if (!lastMatched) continue;
    int start = FunctionStartLine(f);
    if (start > line) continue;
    if (!best || start > bestLine) best = f, bestLine = start;
  }
  return best;
}

// Reads word `index` of a definition's value from its root's block.
static bool ValueWord(const QccDef *d, uint32_t index, uint32_t *word) {
  const QccDef *root = d->root ? d->root : d;
  if (!root->value || d->offset < root->offset) return false;
  uint32_t at = d->offset - root->offset + index;  // placed or not
  if (at >= root->storageSize) return false;
  *word = root->value[at];
  return true;
}

// Formats the " = ..." part of a constant's text.
static std::string ConstantValueText(const QccDef *d) {
  if (!d->constant || !d->type) return std::string();
  char text[128] = "";
  uint32_t w[3];
  float f[3];
  if (d->type->kind == kTypeFloat && ValueWord(d, 0, &w[0])) {
    memcpy(f, w, 4);
    snprintf(text, sizeof text, " = %g", double(f[0]));
  } else if (d->type->kind == kTypeInteger && ValueWord(d, 0, &w[0])) {
    snprintf(text, sizeof text, " = %i", int(w[0]));
  } else if (d->type->kind == kTypeVector && ValueWord(d, 0, &w[0]) &&
             ValueWord(d, 1, &w[1]) && ValueWord(d, 2, &w[2])) {
    memcpy(f, w, 12);
    snprintf(text, sizeof text, " = '%g %g %g'", double(f[0]), double(f[1]),
             double(f[2]));
  }
  return text;
}

// Returns the local definition of a name in a function, or null: the locals
// layout that ends every compiled body chains its locals from the
// function's parameters (the name tables forget them when the body ends).
static const QccDef *FindLocal(const std::string &name, const QccFunction *f) {
  if (!f) return nullptr;
  for (const QccDef *d = f->parameters; d; d = d->nextLocal)
    if (d->scope == f && d->name && name == d->name) return d;
  return nullptr;
}

// Whether a definition is a field.
static bool IsField(const QccDef *d) { return d && d->type && d->type->kind == kTypeField; }

// Rewrites the expression for members and fields and names the scope.
static void ResolveExpression(HoverDescription &h, const std::string &file,
                              int line, const std::string &word) {
  const QccFunction *f = EnclosingFunction(file, line);
  if (f && f->name) {
    const char *colons = strstr(f->name, "::");
    if (colons) {
      std::string className(f->name, size_t(colons - f->name));
      const QccType *type = FindNamedType(className.c_str());
      if (type && type->kind == kTypeEntity)
        h.expression = className + "::__m" + word;
    }
  }
  if (const QccDef *local = FindLocal(word, f)) {
    if (IsField(local)) h.expression = "self." + word;
    else h.scope = f->name ? f->name : "";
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
  char macro[kTextLimit];
  if (DescribeMacro(word.c_str(), macro, sizeof macro) && macro[0]) {
    h.text = macro;
    return h;
  }
  ResolveExpression(h, file, line, word);
  const QccDef *d = FindGlobalDefinition(word);
  if (!d || !d->type) return h;
  char typeName[256];
  TypeName(d->type, typeName, sizeof typeName);
  h.typeName = typeName;
  h.description = d->comment ? d->comment : "";
  h.text = h.typeName + " " + word + ConstantValueText(d);
  if (!h.description.empty()) h.text += "\r\n" + h.description;
  return h;
}

// Returns the function record whose definition is d and that has a body.
static const QccFunction *FunctionWithBody(const QccDef *d) {
  for (int32_t i = 1; i < g_program.numFunctions; ++i) {
    const QccFunction *f = &g_program.functions[i];
    if (f->def == d && f->firstStatement > 0 && f->firstStatement < g_program.numStatements)
      return f;
  }
  return nullptr;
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
    if (FunctionFile(f) && FunctionFile(f)[0]) {
      *file = FunctionFile(f);
      *line = g_program.statements[f->firstStatement].line;
      return kLookupFound;
    }
  }
  const char *defined = StringAt(d->file);
  if (!defined || !defined[0]) return kLookupNoFile;
  *file = defined;
  *line = d->line;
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

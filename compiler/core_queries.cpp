// Read-only queries of the definition tables the last run left in its hunk.
#include "compiler/core_queries.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/codegen/string_table.h"
#include "compiler/driver/session.h"
#include "compiler/language/hash.h"
#include "compiler/language/lexer.h"
#include "compiler/language/preprocessor.h"
#include "compiler/language/types.h"

enum : size_t { kMacroTextLimit = 4096 };

// Tells whether a pointer lies in the used part of the current hunk.
static bool InCurrentHunk(const void *pointer) {
  const unsigned char *p = static_cast<const unsigned char *>(pointer);
  return g_session.hunk && p >= g_session.hunk && p < g_session.hunk + g_session.hunkUsed;
}

// Tells whether definition tables of a run can be read. A run that ended
// before making its tables (a fatal error in its set-up) has already
// released the hunk the previous tables were in, so the tables must have
// been made in the current one (the name table's grown buckets live on the
// heap only as long as that hunk).
bool DefinitionsAvailable() {
  return g_defs.globals && g_defs.hunkGeneration == g_session.hunkGeneration &&
         InCurrentHunk(g_program.defHead) && InCurrentHunk(g_program.functions) &&
         g_hashOps.get;
}

// Returns the definition after d, or the first.
const QccDef *NextDefinition(const QccDef *d) {
  if (!DefinitionsAvailable()) return nullptr;
  return d ? DefNext(d) : DefNext(g_program.defHead);
}

// Returns the newest global definition of a name.
const QccDef *FindGlobalDefinition(const std::string &name) {
  if (!DefinitionsAvailable() || name.empty()) return nullptr;
  return static_cast<const QccDef *>(g_hashOps.get(g_defs.globals, name.c_str()));
}

// Returns a local of a function by name: the locals layout that ends every
// compiled body chains its locals from the function's parameters (the name
// tables forget them when the body ends).
const QccDef *FindLocalDefinition(const QccFunction *function, const std::string &name) {
  if (!function || !DefinitionsAvailable()) return nullptr;
  for (const QccDef *d = function->parameters; d; d = NextLocal(d))
    if (DefScope(d) == function && d->name && name == d->name) return d;
  return nullptr;
}

// Returns a definition's name.
const char *DefinitionName(const QccDef *d) { return d && d->name ? d->name : ""; }

// Tells whether a definition has a type.
bool DefinitionHasType(const QccDef *d) { return d && d->type; }

// Returns the owning function of a local.
const QccFunction *DefinitionScope(const QccDef *d) { return d ? DefScope(d) : nullptr; }

// Returns the kind of a definition.
DefinitionKind DefinitionKindOf(const QccDef *d) {
  if (!d || !d->type) return kDefinitionVariable;
  if (d->type->kind == kTypeFunction) return kDefinitionFunction;
  if (d->type->kind == kTypeField) return kDefinitionField;
  return d->constant ? kDefinitionConstant : kDefinitionVariable;
}

// Returns the text of a definition's type.
std::string DefinitionTypeText(const QccDef *d) {
  if (!d || !d->type) return std::string();
  char text[256];
  TypeName(d->type, text, sizeof text);
  return text;
}

// Returns the defining file's name.
const char *DefinitionFile(const QccDef *d) {
  const char *file = d ? StringAt(d->file) : nullptr;
  return file ? file : "";
}

// Returns the defining line.
int DefinitionLine(const QccDef *d) { return d ? d->line : 0; }

// Returns the documentation comment.
const char *DefinitionComment(const QccDef *d) {
  const char *comment = DefComment(d);
  return comment ? comment : "";
}

// Reads word `index` of a definition's value from its root's block.
static bool ValueWord(const QccDef *d, uint32_t index, uint32_t *word) {
  const QccDef *root = DefRoot(d) ? DefRoot(d) : d;
  if (!DefValue(root) || d->offset < root->offset) return false;
  uint32_t at = d->offset - root->offset + index;  // placed or not
  if (at >= root->storageSize) return false;
  *word = DefValue(root)[at];
  return true;
}

// Formats the " = ..." part of a constant's text.
std::string DefinitionValueText(const QccDef *d) {
  if (!d || !d->constant || !d->type) return std::string();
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

// Returns the function record after f, or the first.
const QccFunction *NextFunction(const QccFunction *f) {
  if (!DefinitionsAvailable()) return nullptr;
  const QccFunction *next = f ? f + 1 : &g_program.functions[1];
  return next < g_program.functions + g_program.numFunctions ? next : nullptr;
}

// Returns a function's name.
const char *FunctionName(const QccFunction *f) { return f && f->name ? f->name : ""; }

// Returns the file of a function record.
const char *FunctionFile(const QccFunction *f) {
  if (!f) return "";
  const char *name = StringAt(f->fileOffset);
  if (name && name[0]) return name;
  return f->fileName ? f->fileName : "";
}

// Tells whether a function has a compiled body in the statement table.
static bool HasBody(const QccFunction *f) {
  return f->firstStatement > 0 && f->firstStatement < g_program.numStatements;
}

// Returns the line a function starts at in its own file. File names
// compare exactly, else ignoring case, as the editors compare them.
int FunctionStartLine(const QccFunction *f) {
  if (!f) return 0;
  const char *defined = f->def ? StringAt(f->def->file) : nullptr;
  const char *own = FunctionFile(f);
  if (!f->def || (defined && (!strcmp(defined, own) || !strcasecmp(defined, own))))
    return f->line;
  return HasBody(f) ? StatementLine(g_program.statements[f->firstStatement]) : f->line;
}

// Returns the function record of d that has a body.
const QccFunction *FunctionWithBody(const QccDef *d) {
  if (!d || !DefinitionsAvailable()) return nullptr;
  for (int32_t i = 1; i < g_program.numFunctions; ++i) {
    const QccFunction *f = &g_program.functions[i];
    if (f->def == d && HasBody(f)) return f;
  }
  return nullptr;
}

// Returns the line of a function's first statement.
int FunctionBodyLine(const QccFunction *f) {
  return f && HasBody(f) ? StatementLine(g_program.statements[f->firstStatement]) : 0;
}

// Tells whether a name is a declared entity class.
bool IsEntityClassName(const std::string &name) {
  if (!DefinitionsAvailable()) return false;
  const QccType *type = FindNamedType(name.c_str());
  return type && type->kind == kTypeEntity;
}

// Returns the description of a macro.
std::string MacroDescription(const std::string &name) {
  char text[kMacroTextLimit];
  if (!DescribeMacro(name.c_str(), text, sizeof text)) return std::string();
  return text;
}

// Returns the scanner's file.
const char *ScannedFile() { return g_lexer.fileName ? g_lexer.fileName : ""; }

// Returns the scanner's line.
int ScannedLine() { return g_lexer.line; }

// Finding definitions by name: find-or-create with the redeclaration rules
// and their messages, plain look-ups and class member look-ups.
#include <cstdio>
#include <cstring>

#include "compiler/codegen/definition_notes.h"
#include "compiler/codegen/defs.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/values.h"
#include "compiler/codegen/vector_index.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/hash.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"

namespace {

enum : int { kTypeNameSize = 512 };

// The caller's reference on a found or made definition.
QccDef *Referenced(QccDef *d) {
  QccDef *root = DefRoot(d) ? DefRoot(d) : d;
  ++root->refCount;
  return d;
}

// Whether `outer` is one of the functions enclosing `scope`.
bool EnclosesScope(const QccFunction *outer, const QccFunction *scope) {
  for (const QccFunction *f = scope ? scope->enclosing : nullptr; f;
       f = f->enclosing)
    if (f == outer) return true;
  return false;
}

// Parse error 105 for a redeclaration with another type.
[[noreturn]] void TypeMismatch(const char *name, const QccType *newType,
                               const QccDef *old) {
  char newName[kTypeNameSize], oldName[kTypeNameSize];
  TypeName(newType, newName, sizeof newName);
  TypeName(old->type, oldName, sizeof oldName);
  ParseErrorDef(kErrorRedefinition, old,
                "Type mismatch on redeclaration of %s. %s, should be %s", name,
                newName, oldName);
}

// Parse error 107 when a given array size differs from the old one.
void CheckArraySize(const char *name, int32_t arraySize, const QccDef *old) {
  if (arraySize != -1 && arraySize != DefArraySize(old))
    ParseError(kErrorArraySizeMismatch,
               "Array sizes for redecleration of %s do not match", name);
}

// The rules for a local of a fitting scope found under the name.
QccDef *AcceptLocal(QccDef *old, QccType *type, const char *name, int mode,
                    int32_t arraySize, uint32_t flags) {
  if (type && !TypesMatch(type, old->type)) TypeMismatch(name, type, old);
  CheckArraySize(name, arraySize, old);
  if (mode != kDefLookup) {
    if (flags & kDefStatic) {
      if (!old->isStatic)
        ParseError(kErrorRedefinition,
                   "static redefinition of %s follows non-static definition.",
                   name);
    } else if (mode == kDefCreateUnique) {
      ParseError(kErrorRedefinition, "Duplicate definition of %s.", name);
    } else if (old->isStatic) {
      ReportWithDefinitionNote(kWarnDuplicateDefinition, old,
                               "nonstatic redeclaration of %s ignored", name);
    } else {
      ReportWithDefinitionNote(kWarnDuplicateDefinition, old,
                               "%s duplicate definition ignored", name);
    }
  }
  return Referenced(old);
}

// Type check of a global redeclaration; false when the old definition is
// kept without further checks (a wrongly declared builtin).
bool CheckGlobalType(QccDef *old, QccType *type, const char *name) {
  if (!type || TypesMatch(type, old->type)) return true;
  bool loose = TypesCompatible(type, old->type);
  if (g_defs.currentFunction || !loose) {
    if (!std::strcmp(name, "droptofloor") || !std::strcmp(name, "callfunction") ||
        !std::strcmp(name, "trailparticles")) {
      char newName[kTypeNameSize];
      TypeName(type, newName, sizeof newName);
      ReportWithDefinitionNote(
          kWarnBuiltinMismatch, old,
          "%s builtin was wrongly defined as %s. ignoring invalid "
          "dupe definition",
          name, newName);
      return false;
    }
    TypeMismatch(name, type, old);
  }
  QccType *oldType = old->type;
  bool bothFunctions =
      oldType->kind == kTypeFunction && type->kind == kTypeFunction;
  bool onlyVariadicDiffers = bothFunctions &&
                             oldType->paramCount == type->paramCount &&
                             (oldType->flags & kTypeVariadic) &&
                             !(type->flags & kTypeVariadic);
  if (!onlyVariadicDiffers) {
    char newName[kTypeNameSize], oldName[kTypeNameSize];
    TypeName(type, newName, sizeof newName);
    TypeName(oldType, oldName, sizeof oldName);
    ReportWithDefinitionNote(
        kWarnOptionalArgsDiffer, old,
        "Optional arguments differ on redeclaration of %s. %s, "
        "should be %s",
        name, newName, oldName);
  }
  if (bothFunctions && type->paramCount > oldType->paramCount) {
    KeepOperandTypes(old, old->type);
    old->type = type;
  }
  return true;
}

// Outcome of the search of one table.
enum SearchResult { kNotFound, kFound };

// The entries of a table under a name, newest first, compared as the
// compile's case mode says. Each entry is visited once, also when one
// definition is filed twice under the name (an enum member declared again
// with the same value names the same immediate).
struct NameEntries {
  const HashTable *table;
  const char *name;
  uint32_t value;  // the name's key value in that mode
  bool noCase;
};

// The walk of `table` under `name` in the current case mode.
NameEntries EntriesUnder(const HashTable *table, const char *name) {
  bool noCase = g_hashOps.get != HashGet;
  return NameEntries{table, name,
                     noCase ? HashNoCaseKeyValueOfKey(name)
                            : HashKeyValueOfKey(name),
                     noCase};
}

// The first entry of the walk, or the next after `e`; null past the last.
HashEntry *FirstEntry(const NameEntries &w) {
  return w.noCase ? HashFirstNoCaseEntry(w.table, w.name, w.value)
                  : HashFirstExactEntry(w.table, w.name, w.value);
}
HashEntry *NextEntry(const NameEntries &w, const HashEntry *e) {
  return w.noCase ? HashNextNoCaseEntry(w.table, e->next, w.name, w.value)
                  : HashNextExactEntry(w.table, e->next, w.name, w.value);
}

// Whether a definition of the local table is seen from `scope`: its own,
// one of no function, or a static of a function enclosing it.
inline bool LocalSeenFrom(QccDef *d, QccFunction *scope) {
  QccFunction *owner = DefScope(d);
  return owner == scope || !owner ||
         (d->isStatic && EnclosesScope(owner, scope));
}

// Searches the local table; sets *found on a fitting hit.
SearchResult SearchLocals(QccDef **found, QccType *type, const char *name,
                          QccFunction *scope, int mode, int32_t arraySize,
                          uint32_t flags, bool exactOnly) {
  NameEntries walk = EntriesUnder(g_defs.locals, name);
  for (HashEntry *e = FirstEntry(walk); e; e = NextEntry(walk, e)) {
    QccDef *d = static_cast<QccDef *>(e->data);
    if (exactOnly && std::strcmp(d->name, name) != 0) continue;
    if (!LocalSeenFrom(d, scope)) continue;
    *found = AcceptLocal(d, type, name, mode, arraySize, flags);
    return kFound;
  }
  return kNotFound;
}

// Whether `d` is a static definition of a file other than the current one.
bool StaticOfOtherFile(const QccDef *d) {
  return d->isStatic && d->file != g_lexer.fileNameOffset;
}

// Searches the global table; remembers the first static definition of
// another file in *hidden and the first definition a look-up at file scope
// would find in *fileScope (what a local being made may hide).
SearchResult SearchGlobals(QccDef **found, QccDef **hidden, QccDef **fileScope,
                           QccType *type, const char *name, QccFunction *scope,
                           int mode, int32_t arraySize, uint32_t flags,
                           bool exactOnly) {
  bool creatingLocal = mode != kDefLookup && scope;
  NameEntries walk = EntriesUnder(g_defs.globals, name);
  for (HashEntry *e = FirstEntry(walk); e; e = NextEntry(walk, e)) {
    QccDef *d = static_cast<QccDef *>(e->data);
    if (exactOnly && std::strcmp(d->name, name) != 0) continue;
    QccFunction *owner = DefScope(d);
    if (!owner && !*fileScope && !StaticOfOtherFile(d)) *fileScope = d;
    if (owner ? owner != scope : creatingLocal) continue;
    if (StaticOfOtherFile(d)) {
      if (!*hidden) *hidden = d;
      continue;
    }
    if (type && !CheckGlobalType(d, type, name)) {  // a look-up has no type
      *found = Referenced(d);
      return kFound;
    }
    CheckArraySize(name, arraySize, d);
    if (!creatingLocal || (flags & kDefStatic)) {
      *found = Referenced(d);
      return kFound;
    }
    if (mode == kDefCreateUnique)
      ParseError(kErrorRedefinition, "Duplicate definition of %s.", name);
    if (!g_defs.currentFunction) {
      ReportWithDefinitionNote(kWarnDuplicateDefinition, d,
                               d->isStatic
                                   ? "nonstatic redeclaration of %s ignored"
                                   : "%s duplicate definition ignored",
                               name);
      *found = Referenced(d);
      return kFound;
    }
  }
  return kNotFound;
}

// A look-up of a case-sensitive compile: the rules of SearchLocals and
// SearchGlobals for a look-up, walking the entries under the name with its
// key value taken once for both tables.
[[gnu::noinline]] QccDef *LookupExactName(QccType *type, const char *name,
                                          uint32_t value, QccFunction *scope,
                                          uint32_t flags) {
  if (scope) {
    const HashTable *locals = g_defs.locals;
    for (HashEntry *e = HashFirstExactEntry(locals, name, value); e;
         e = HashNextExactEntry(locals, e->next, name, value)) {
      QccDef *d = static_cast<QccDef *>(e->data);
      if (LocalSeenFrom(d, scope))
        return AcceptLocal(d, type, name, kDefLookup, -1, flags);
    }
  }
  QccDef *hidden = nullptr;
  const HashTable *globals = g_defs.globals;
  for (HashEntry *e = HashFirstExactEntry(globals, name, value); e;
       e = HashNextExactEntry(globals, e->next, name, value)) {
    QccDef *d = static_cast<QccDef *>(e->data);
    QccFunction *owner = DefScope(d);
    if (owner && owner != scope) continue;
    if (StaticOfOtherFile(d)) {
      if (!hidden) hidden = d;
      continue;
    }
    if (type) CheckGlobalType(d, type, name);
    return Referenced(d);
  }
  if (hidden && !(flags & kDefSilent))
    ReportWithDefinitionNote(kWarnDuplicateDefinition, hidden,
                             "%s defined static", name);
  return nullptr;
}

// Lowers the count of a reference taken by a look-up.
void DropReference(QccDef *d) {
  QccDef *root = DefRoot(d) ? DefRoot(d) : d;
  if (--root->refCount < 0)
    ReportWarning(kWarnGeneral, "INTERNAL: over-freed refcount to %s", d->name);
}

}  // namespace

namespace {

// FindOrCreateDef past the look-up of a case-sensitive compile (kept out of
// line: most calls are that look-up, and need none of this frame).
[[gnu::noinline]] QccDef *FindOrCreate(QccType *type, const char *name,
                                       QccFunction *scope, int mode,
                                       int32_t arraySize, uint32_t flags) {
  if (mode == kDefLookup) arraySize = -1;
  if (mode != kDefLookup && name[0] == 'a' && std::strncmp(name, "autocvar_", 9) == 0) {
    if (scope)
      ReportWarning(
          kWarnAutocvarCorrected,
          "Autocvar \"%s\" defined with local scope. promoting to global.",
          name);
    else if (flags & kDefConstant)
      ReportWarning(kWarnAutocvarCorrected,
                    "Autocvar \"%s\" defined as constant. attempting to "
                    "correct that for you.",
                    name);
    else if (flags & kDefStatic)
      ReportWarning(kWarnAutocvarCorrected,
                    "Autocvar \"%s\" defined as static. attempting to correct "
                    "that for you.",
                    name);
    flags &= ~(kDefConstant | kDefStatic);
    scope = nullptr;
    if (!(flags & kDefStrip)) flags |= kDefUsed;
  }

  bool caseSensitive = g_hashOps.get == HashGet;
  int passes = (!caseSensitive && mode == kDefLookup) ? 2 : 1;
  QccDef *hidden = nullptr;
  QccDef *fileScope = nullptr;
  QccDef *found = nullptr;
  for (int pass = 0; pass < passes; ++pass) {
    bool exactOnly = !caseSensitive && pass == 0;
    if (scope && SearchLocals(&found, type, name, scope, mode, arraySize,
                              flags, exactOnly) == kFound)
      return found;
    if (SearchGlobals(&found, &hidden, &fileScope, type, name, scope, mode,
                      arraySize, flags, exactOnly) == kFound) {
      // A declaration of a global may change its state.
      if (mode != kDefLookup) NoteVectorDefinitionTouched(found);
      return found;
    }
  }

  if (mode == kDefLookup) {
    if (hidden && !(flags & kDefSilent)) {
      ReportWithDefinitionNote(kWarnDuplicateDefinition, hidden,
                               "%s defined static", name);
    }
    return nullptr;
  }
  if (arraySize == -1)
    ParseError(kErrorArrayWithoutSize,
               "First declaration of array %s with no size", name);
  if (scope && g_diag.warningState[kWarnLocalHidesGlobal]) {
    // The walk of the globals above has seen every entry under the name
    // and noted the one a file-scope look-up finds; the case-insensitive
    // look-up tries exact spellings first, so it searches again.
    QccDef *global = !caseSensitive ? LookupDef(name, nullptr, -1, kDefSilent)
                     : fileScope    ? Referenced(fileScope)
                                    : nullptr;
    if (global) {
      if (type && global->type && global->type->kind == type->kind)
        ReportWithDefinitionNote(
            kWarnLocalHidesGlobal, global,
            "Local \"%s\" hides global with same name and type", name);
      DropReference(global);
    }
  }
  QccDef *made = MakeDef(type, name, scope, arraySize, nullptr, 0, true, flags);
  return made ? Referenced(made) : nullptr;
}

}  // namespace

// Finds a definition under the redeclaration rules, or makes it.
QccDef *FindOrCreateDef(QccType *type, const char *name, QccFunction *scope,
                        int mode, int32_t arraySize, uint32_t flags) {
  if (!name || !g_defs.globals) return nullptr;
  if (mode == kDefLookup && g_hashOps.get == HashGet)
    return LookupExactName(type, name, HashKeyValueOfKey(name), scope, flags);
  return FindOrCreate(type, name, scope, mode, arraySize, flags);
}

// Whether the case-sensitive operations are installed.
bool NameLookupsAreExact() { return g_hashOps.get == HashGet; }

// The exact look-up with the caller's key value.
QccDef *LookupDefByKey(const char *name, uint32_t key, QccFunction *scope) {
  if (!name || !g_defs.globals) return nullptr;
  return LookupExactName(nullptr, name, key, scope, 0);
}

// Find-or-create with the result wrapped as a reference.
QccRef FindOrCreateRef(QccType *type, const char *name, QccFunction *scope,
                       int mode, int32_t arraySize, uint32_t flags) {
  QccDef *d = FindOrCreateDef(type, name, scope, mode, arraySize, flags);
  if (!d) return QccRef{};
  return RefFromValue(QccValue{d, 0, d->type});
}

// Look-up only, without a type check.
QccDef *LookupDef(const char *name, QccFunction *scope, int32_t arraySize,
                  uint32_t flags) {
  return FindOrCreateDef(nullptr, name, scope, kDefLookup, arraySize, flags);
}

// The definition implementing member `name` of a class or its parents, or
// past the root class a field definition of that name.
QccDef *FindClassMember(const char *name, QccType *classType) {
  int guard = 0;
  for (QccType *c = classType; c && c->kind == kTypeEntity && c->parent &&
                               guard < 1024;
       c = c->parent, ++guard) {
    for (uint32_t i = 0; i < c->paramCount; ++i) {
      const QccParam &member = c->params[i];
      if (!member.name || std::strcmp(member.name, name) != 0) continue;
      char memberDef[1024];
      std::snprintf(memberDef, sizeof memberDef, "%s::__m%s",
                    c->name ? c->name : "", name);
      // A member repeated from a parent lives in the parent's field and
      // has no alias of its own here.
      if (QccDef *alias = LookupDef(memberDef, nullptr, -1, 0)) return alias;
      break;
    }
  }
  QccDef *global = LookupDef(name, nullptr, -1, 0);
  if (global && global->type && global->type->kind == kTypeField) return global;
  if (global) DropReference(global);
  return nullptr;
}

// Terms: immediates, names with their scope and class lookup (locals,
// globals, class members, "::" qualification, this and super), the names
// the call parser treats as intrinsics, the unknown-name recovery, and
// integer constant expressions.
#include <cstdio>
#include <cstring>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/name_pool.h"
#include "compiler/language/types.h"
#include "compiler/parser/parser_internal.h"

namespace {

enum : int { kMemberNameSize = 1024 };

// Looks a name up in the current function's scope, then among the globals.
QccDef *LookupName(const char *name) {
  return FindOrCreateDef(nullptr, name, g_defs.currentFunction, kDefLookup, 0,
                         0);
}

// Looks up "class<infix>member" for the class and its parents, stopping at
// the root entity type (which has no parent).
QccDef *LookupInClassChain(QccType *cls, const char *infix,
                           const char *member) {
  char name[kMemberNameSize];
  for (QccType *c = cls; c && c->parent; c = c->parent) {
    int n = snprintf(name, sizeof name, "%s%s%s", c->name ? c->name : "",
                     infix, member);
    if (n < 0 || n >= static_cast<int>(sizeof name)) continue;
    if (QccDef *def = LookupName(name)) return def;
  }
  return nullptr;
}

// Consumes a "::" token; false when the current token is something else.
bool CheckScopeOperator() { return LexCheckPunct("::"); }

// The global self (made as an entity when the program has none yet),
// holding one reference.
QccDef *GlobalSelf() {
  QccDef *self = FindOrCreateDef(nullptr, "self", nullptr, kDefLookup, 0, 0);
  if (!self)
    self = FindOrCreateDef(type_entity, "self", nullptr, kDefCreate, 0, 0);
  return self;
}

// `Enum::member` of a scoped enum, which is no class: the constant recorded
// under that qualified name.
QccDef *ScopedEnumConstant(const char *enumName) {
  const char *member = LexParseName();
  char name[kMemberNameSize];
  int n = snprintf(name, sizeof name, "%s::%s", enumName, member);
  if (n > 0 && n < static_cast<int>(sizeof name))
    if (QccDef *def = LookupName(name)) return def;
  ParseError(kErrorNotAType, "Not a class \"%s\"", enumName);
}

// `Class::member`: the member through the class chain.
QccDef *ParseQualifiedMember(const char *className, QccType *classScope) {
  QccType *cls = nullptr;
  if (classScope && strcmp(className, "super") == 0)
    cls = classScope->parent;
  else if (classScope && strcmp(className, "this") == 0)
    cls = classScope;
  else
    cls = FindNamedType(className);
  if (!cls || cls->kind != kTypeEntity) return ScopedEnumConstant(className);
  const char *member = LexParseName();
  char name[kMemberNameSize];
  for (QccType *c = cls; c; c = c->parent) {
    const char *infixes[] = {"::", "::__m"};
    for (const char *infix : infixes) {
      int n = snprintf(name, sizeof name, "%s%s%s", c->name ? c->name : "",
                       infix, member);
      if (n < 0 || n >= static_cast<int>(sizeof name)) continue;
      if (QccDef *def = LookupName(name)) return def;
    }
  }
  ParseError(kErrorUnknownValue, "Unknown value \"%s::%s\"", className, member);
}

// The global self, retyped.
QccRef SelfAs(QccType *type) {
  QccDef *self = GlobalSelf();
  self->referenced = true;
  QccRef ref = RefFromValue(QccValue{self, 0, type});
  ref.readOnly = 0;
  return ref;
}

// The local "this" of the current class member, made as an alias of self
// when the function has none yet.
QccDef *LocalThis() {
  QccFunction *function = g_defs.currentFunction;
  QccDef *self = GlobalSelf();
  if (!function) return self;
  QccDef *local = FindOrCreateDef(nullptr, "this", function, kDefLookup, 0, 0);
  if (local && DefScope(local) == function) {
    ReleaseRef(self);
    return local;
  }
  if (local) ReleaseRef(local);
  QccDef *alias = MakeDef(g_defs.currentClass, "this", function, 0,
                          DefRoot(self), self->offset, true, 0);
  // The alias shares self's storage, so the reference held on self's root
  // is the one handed out with the alias.
  alias->referenced = true;
  return alias;
}

// Reports an unknown name and makes it a variant so that parsing goes on.
QccDef *RecoverUnknownName(const char *name, QccType *classScope) {
  QccDef *def = FindOrCreateDef(type_variant, name, g_defs.currentFunction,
                                kDefCreate, 0, 0);
  if (!classScope) {
    if (!def) ParseError(kErrorUnknownValue, "Unknown value \"%s\"", name);
    ReportWarning(kErrorUnknownValue, "Unknown value \"%s\".", name);
    return def;
  }
  const char *className = classScope->name ? classScope->name : "";
  if (!def)
    ParseError(kErrorUnknownValue, "Unknown field \"%s\" in class \"%s\"", name,
               className);
  if (classScope->parent || classScope == type_entity) {
    ReportWarning(kErrorUnknownValue, "Unknown field \"%s\" in class \"%s\"",
                  name, className);
  } else {
    ReportWarning(kErrorUnknownValue,
                  "Class \"%s\" is not defined, cannot access memeber \"%s\"",
                  className, name);
    if (!FlagOn(FlagAutoproto) && !g_session.secondPass)
      ReportWarningAt(kErrorUnknownValue, g_lexer.fileName, g_lexer.line,
                      "Consider using #pragma autoproto");
  }
  return def;
}

// True when `name` is `word`, the first byte compared before the call.
inline bool NameIs(const char *name, const char *word) {
  return name[0] == word[0] && strcmp(name, word) == 0;
}

// True for the names the call parser expands itself.
bool IsIntrinsicName(const char *name) {
  static const char *const kNames[] = {
      "randomv", "sizeof",     "alloca",     "entnum", "autocvar",
      "used_model", "used_sound", "va_arg", "...",    "_"};
  for (const char *n : kNames)
    if (n[0] == name[0] && strcmp(n, name) == 0) return true;
  return false;
}

// A name that no lookup found. Returns a finished reference in *out when
// the name stands for something other than a definition.
QccDef *ResolveUnknownName(const char *name, QccType *classScope,
                           QccRef *out) {
  if (NameIs(name, "nil")) {
    *out = RefFromValue(IntegerImmediate(0));
    return nullptr;
  }
  if (IsIntrinsicName(name))
    return FindOrCreateDef(type_function, name, nullptr, kDefCreate, 0, 0);
  if (NameIs(name, "random"))
    return FindOrCreateDef(type_floatfunction, name, nullptr, kDefCreate, 0,
                           0);
  if (NameIs(name, "prior")) {
    if (!g_expr.priorFunction)
      ParseError(kWarnGeneral, "prior used outside a __wrap function body");
    TakeRef(g_expr.priorFunction);
    return g_expr.priorFunction;
  }
  if (KeywordOn(KeywordClass) && NameIs(name, "this")) {
    if (!g_defs.currentClass)
      ParseError(kErrorBadTypeDefinition,
                 "Cannot use 'this' outside of an OO function\n");
    *out = SelfAs(g_defs.currentClass);
    return nullptr;
  }
  if (KeywordOn(KeywordClass) && NameIs(name, "super")) {
    if (!classScope)
      ParseError(kErrorBadTypeDefinition,
                 "Cannot use 'super' outside of an OO function\n");
    if (!classScope->parent)
      ParseError(kErrorBadTypeDefinition, "class %s has no super\n",
                 g_defs.currentClass && g_defs.currentClass->name
                     ? g_defs.currentClass->name
                     : "");
    *out = SelfAs(classScope->parent);
    return nullptr;
  }
  if (g_expr.assumedType) {
    QccDef *def = FindOrCreateDef(g_expr.assumedType, name,
                                  g_expr.assumedScope, kDefCreate, 0,
                                  g_expr.assumedFlags);
    if (!def) ParseError(kErrorUnknownValue, "Unknown value \"%s\"", name);
    return def;
  }
  return RecoverUnknownName(name, classScope);
}

// A bare field name inside a class member: that field of this (or self).
QccRef ImplicitThisField(QccDef *field, QccType *classScope) {
  QccValue fieldValue{field, 0, field->type};
  if (DefArraySize(field) > 0) {
    QccRef element = ParsePostfix(
        MakeRef(RefArray, fieldValue, NoValue(), field->type, false));
    fieldValue = ReadRef(&element, true);
  }
  QccDef *entity;
  if (classScope) {
    entity = LocalThis();
  } else {
    entity = GlobalSelf();
  }
  entity->referenced = true;
  QccType *valueType =
      fieldValue.type && fieldValue.type->target ? fieldValue.type->target
                                                 : fieldValue.type;
  QccRef ref = MakeRef(RefField, QccValue{entity, 0, entity->type}, fieldValue,
                       valueType, false);
  return ParsePostfix(ref);
}

// The reference of a definition named as a term, postfixes applied. One
// named result built where the caller receives it, not copied there after
// its fields were written one by one.
QccRef PostfixedNameRef(QccDef *def) {
  QccValue value{def, 0, def->type};
  QccRef ref = DefArraySize(def) > 0
                   ? MakeRef(RefArray, value, NoValue(), def->type, false)
                   : RefFromValue(value);
  ApplyPostfixes(&ref);
  if (ref.kind == RefArray && FlagOn(FlagBrokenarray)) ref.kind = RefValue;
  return ref;
}

// Turns a found definition into the term's reference.
QccRef FinishName(QccDef *def, const char *name, QccType *classScope,
                  bool allowImplicitThis) {
  def->referenced = true;
  if (g_defs.currentClass && strcmp(name, "self") == 0 && !DefScope(def)) {
    QccDef *local = LocalThis();
    ReleaseRef(def);
    def = local;
    ReportWarning(kWarnSelfInMethod,
                  "'self' used inside OO function, use 'this'.");
  }
  if (allowImplicitThis && g_defs.currentClass && def->type &&
      def->type->kind == kTypeField)
    return ImplicitThisField(def, classScope);
  return PostfixedNameRef(def);
}

// ParseTerm's name outside a class, where names are compared exactly: the
// token's text is looked up by the key value the scanner gave it, so a
// known name is not pooled again (FinishName only compares the text it is
// given). Anything but a plain name found (a "::" after it, an unknown
// name) takes the pooled name as ParseTerm does.
QccRef ParsePlainName(QccType *classScope, bool allowImplicitThis) {
  char text[kMaxParsedNameLength + 1];
  size_t length = size_t(g_lexer.tokenLength);
  std::memcpy(text, g_lexer.tokenText, length + 1);
  uint32_t key = g_lexer.tokenKey;
  LexNext();
  QccDef *def = nullptr;
  if (CheckScopeOperator()) {
    const char *name = PoolKeyedNameOf(text, length, key);
    def = ParseQualifiedMember(name, classScope);
    return FinishName(def, name, classScope, allowImplicitThis);
  }
  def = LookupDefByKey(text, key, g_defs.currentFunction);
  if (def) return FinishName(def, text, classScope, allowImplicitThis);
  const char *name = PoolKeyedNameOf(text, length, key);
  QccRef special{};
  def = ResolveUnknownName(name, classScope, &special);
  if (!def) return ParsePostfix(special);
  return FinishName(def, name, classScope, allowImplicitThis);
}

}  // namespace

// A literal, a name or a vector constructor, then postfixes.
QccRef ParseTerm(QccType *classScope, bool allowImplicitThis) {
  if (g_lexer.tokenKind == TokenImmediate) {
    QccRef ref = RefFromValue(ParseImmediate());
    ApplyPostfixes(&ref);
    return ref;
  }
  if (TokenIs("["))
    return ParsePostfix(ParseVectorConstructor());

  bool rooted = CheckScopeOperator();
  if (!rooted && !(classScope && classScope->parent) &&
      g_lexer.tokenKind == TokenName &&
      g_lexer.tokenLength <= kMaxParsedNameLength && NameLookupsAreExact())
    return ParsePlainName(classScope, allowImplicitThis);
  const char *name = LexParseName();
  QccDef *def = nullptr;
  if (CheckScopeOperator()) {
    def = ParseQualifiedMember(name, rooted ? nullptr : classScope);
    return FinishName(def, name, classScope, allowImplicitThis);
  }
  QccType *scope = rooted ? nullptr : classScope;
  if (scope && scope->parent) {
    def = LookupInClassChain(scope, "::__m", name);
    if (!def) def = LookupInClassChain(scope, "::", name);
  }
  if (!def) def = LookupName(name);
  if (!def) {
    QccRef special{};
    def = ResolveUnknownName(name, scope, &special);
    if (!def) return ParsePostfix(special);
  }
  return FinishName(def, name, classScope, allowImplicitThis);
}

// An integer constant expression.
int32_t ParseIntegerConstant() {
  QccValue value = ParseExpressionValue(0);
  int32_t result = 0;
  bool ok = false;
  if (IsConstantValue(value)) {
    value.def->referenced = true;
    uint32_t word = ConstantWord(value);
    int kind = KindOf(value.type);
    if (kind == kTypeInteger) {
      result = static_cast<int32_t>(word);
      ok = true;
    } else if (kind == kTypeFloat) {
      float f;
      memcpy(&f, &word, sizeof f);
      if (f >= -2147483648.0f && f < 2147483648.0f &&
          static_cast<float>(static_cast<int32_t>(f)) == f) {
        result = static_cast<int32_t>(f);
        ok = true;
      }
    }
  }
  ReleaseRef(value);
  if (!ok) ParseError(kErrorNotInteger, "Value is not an integer constant");
  return result;
}

namespace {

// True when the current token is a number directly followed by "]".
bool NumberBeforeBracket() {
  if (g_lexer.tokenKind != TokenImmediate ||
      (g_lexer.immediateKind != ImmediateFloat &&
       g_lexer.immediateKind != ImmediateInteger) ||
      !g_lexer.scanPos)
    return false;
  const char *p = g_lexer.scanPos;
  while (*p == ' ' || *p == '\t') p++;
  return *p == ']';
}

}  // namespace

// A member array size for the type parser: an integer constant expression.
// A lone number is taken as it stands (the common case, which also serves
// the type parser used without a compile run).
int32_t ParseMemberArraySize() {
  if (!NumberBeforeBracket()) return ParseIntegerConstant();
  int32_t size;
  if (g_lexer.immediateKind == ImmediateInteger) {
    size = g_lexer.immediateValue.intValue;
  } else {
    float f = g_lexer.immediateValue.floatValue;
    if (!(f >= -2147483648.0f && f < 2147483648.0f) ||
        static_cast<float>(static_cast<int32_t>(f)) != f)
      ParseError(kErrorNotInteger, "Value is not an integer constant");
    size = static_cast<int32_t>(f);
  }
  LexNext();
  return size;
}

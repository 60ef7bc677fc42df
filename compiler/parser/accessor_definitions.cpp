// Accessor definitions: the accessor's name and base type, reopening with
// the same base, and its get and set properties (default and named,
// indexed, by reference, inline) with their functions, named or written as
// bodies in place.
#include <cstdio>
#include <cstring>

#include "compiler/codegen/defs.h"
#include "compiler/driver/session.h"
#include "compiler/language/accessor_types.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"
#include "compiler/parser/parser_internal.h"

namespace {

enum : int { kNameSize = 600, kTypeNameSize = 256 };

// One property as written, before its function is found or compiled.
struct PropertyText {
  bool isInline;
  bool isSet;
  bool byReference;
  QccType *type;
  const char *name;       // "" for the default property
  QccType *indexType;     // null without an index
  const char *indexName;  // "index" unless named
};

// True when the current token is the single punctuation `text`.
bool AtPunct(const char *text) {
  return g_lexer.tokenKind == TokenPunct && std::strcmp(g_lexer.tokenText, text) == 0;
}

// The base type after ":", or null when none is given.
QccType *ParseAccessorBase(const char *name) {
  if (!LexCheckPunct(":")) return nullptr;
  QccType *base = ParseType(false, true);
  if (!base)
    ParseError(kErrorBadTypeDefinition, "Accessor %s cannot be based upon %s",
               name, "??");
  if (base->kind == kTypeStruct || base->kind == kTypeUnion) {
    char text[kTypeNameSize];
    ParseError(kErrorBadTypeDefinition, "Accessor %s cannot be based upon %s",
               name, TypeName(base, text, sizeof text));
  }
  return base;
}

// A type given by name in a property, then any "*" after it.
QccType *ParsePropertyType() {
  const char *name = LexParseName();
  QccType *type = FindNamedType(name);
  if (!type) ParseError(kErrorNotAType, "Invalid type: %s", name);
  while (LexCheckPunct("*")) type = PointerTo(type);
  return type;
}

// The optional "[type]" or "[type name]" after the property's name.
void ParsePropertyIndex(PropertyText *p) {
  p->indexName = "index";
  if (!LexCheckPunct("[")) return;
  const char *typeName = LexParseName();
  p->indexType = FindNamedType(typeName);
  if (!p->indexType) ParseError(kErrorNotAType, "Invalid type: %s", typeName);
  if (LexCheckPunct("]")) return;
  p->indexName = LexParseName();
  LexExpect("]");
}

// Reads a property up to and including "="; false at a token that starts
// none (the end of the property list).
bool ParsePropertyText(PropertyText *p) {
  *p = PropertyText{};
  p->isInline = LexCheckName("inline");
  if (LexCheckName("set")) p->isSet = true;
  else if (!LexCheckName("get")) return false;
  p->byReference = LexCheckPunct("*");
  p->type = ParsePropertyType();
  p->name = g_lexer.tokenKind == TokenPunct ? "" : LexParseName();
  ParsePropertyIndex(p);
  LexExpect("=");
  return true;
}

// The interned function type of a property's get or set function; the
// parameter names are also left where the body compiler reads them.
QccType *PropertyFunctionType(QccType *accessor, const PropertyText &p) {
  QccType *type = NewType("$func", kTypeFunction, false);
  type->target = p.isSet ? type_void : p.type;
  QccParam params[3];
  uint32_t count = 0;
  params[count++] = QccParam{p.byReference ? PointerTo(accessor) : accessor,
                             0, 0, 0, 0, "this"};
  if (p.indexType) params[count++] = QccParam{p.indexType, 0, 0, 0, 0, p.indexName};
  if (p.isSet) params[count++] = QccParam{p.type, 0, 0, 0, 0, "value"};
  type->params = static_cast<QccParam *>(HunkAlloc(sizeof params));
  std::memcpy(type->params, params, sizeof(QccParam) * count);
  type->paramCount = count;
  g_typeParse.paramNameCount = int32_t(count);
  for (uint32_t i = 0; i < count; ++i)
    std::snprintf(g_typeParse.paramNames[i], kParamNameSize, "%s",
                  params[i].name);
  return InternType(type);
}

// Compiles a body written in place for the property's function.
void CompilePropertyBody(QccDef *def, QccType *type) {
  QccFunction *enclosing = g_defs.currentFunction;
  QccType *cls = g_defs.currentClass;
  g_defs.currentClass = nullptr;
  QccFunction *f = enclosing ? ParseNestedFunctionBody(def, type)
                             : ParseFunctionBody(def, type);
  DefValue(def)[def->offset] = uint32_t(FunctionIndex(f));
  f->def = def;
  def->initialised = 1;
  g_defs.currentFunction = enclosing;
  g_defs.currentClass = cls;
}

// The function of a property: a named one, or a body compiled in place.
QccDef *ParsePropertyFunction(QccType *accessor, const PropertyText &p,
                              QccType *type) {
  uint32_t flags = kDefConstant | (p.isInline ? uint32_t(kDefInline) : 0u);
  const char *verb = p.isSet ? "set" : "get";
  QccDef *def;
  if (g_lexer.tokenKind == TokenName) {
    const char *function = LexParseName();
    def = FindOrCreateDef(type, function, nullptr, kDefCreate, 0, flags);
    if (!def)
      FatalError(kErrorUndefinedFunction, "%s::set_%s: %s was not defined",
                 accessor->name, p.name, function);
  } else {
    char name[kNameSize];
    std::snprintf(name, sizeof name, "%s::%s_%s", accessor->name, verb, p.name);
    def = FindOrCreateDef(type, name, nullptr, kDefCreate, 0, flags);
    if (!def)
      FatalError(kErrorUndefinedFunction, "%s::%s_%s function invalid",
                 accessor->name, verb, p.name);
    // The prototyping pass only declares; the body is compiled in the
    // pass that follows it.
    if (g_session.prototyping) SkipInitializer(type);
    else CompilePropertyBody(def, type);
  }
  if (TempSlotOf(def))
    FatalError(kErrorUndefinedFunction, "%s::%s_%s function invalid",
               accessor->name, verb, p.name);
  return def;
}

// The accessor's property of the name, made at the front of the list when
// it is new.
AccessorProperty *PropertyFor(QccType *accessor, const PropertyText &p) {
  for (AccessorProperty *a = accessor->accessorProps; a; a = a->next)
    if (std::strcmp(a->name, p.name) == 0) return a;
  auto *a = static_cast<AccessorProperty *>(HunkAlloc(sizeof(AccessorProperty)));
  a->name = p.name;
  a->type = p.type;
  a->indexType = p.indexType;
  a->next = accessor->accessorProps;
  accessor->accessorProps = a;
  NoteTypeChanged(accessor);
  return a;
}

// One property; false when the token starts none.
bool ParseProperty(QccType *accessor) {
  PropertyText p;
  if (!ParsePropertyText(&p)) return false;
  QccType *type = PropertyFunctionType(accessor, p);
  QccDef *def = ParsePropertyFunction(accessor, p, type);
  AccessorProperty *property = PropertyFor(accessor, p);
  QccDef *&slot = p.isSet ? property->setFunction : property->getFunction;
  // The pass after prototyping meets each property a second time.
  bool again = g_session.secondPass && slot == def;
  if (slot && !again)
    FatalError(kErrorAlreadyDeclared, "%s::%s_%s already declared",
               accessor->name, p.isSet ? "set" : "get", p.name);
  slot = def;
  (p.isSet ? property->setByReference : property->getByReference) =
      p.byReference ? 1 : 0;
  ReleaseRef(def);
  return true;
}

// The properties between "{" (consumed) and "}".
void ParseProperties(QccType *accessor) {
  while (!AtPunct("}")) {
    if (!ParseProperty(accessor)) break;
    if (!LexCheckPunct(",") && !LexCheckPunct(";")) break;
  }
  LexExpect("}");
}

}  // namespace

// "accessor" name [":" base] ["{" properties "}"].
QccType *ParseAccessorDefinition(bool copyMode) {
  const char *name = LexParseName();
  QccType *accessor = FindNamedAccessor(name);
  QccType *base = ParseAccessorBase(name);
  if (accessor) {
    if (base != accessor->parent)
      ParseError(kErrorBadTypeDefinition, "Accessor %s basic type mismatch",
                 name);
  } else {
    if (!base)
      ParseError(kErrorBadTypeDefinition, "Accessor %s cannot be based upon %s",
                 name, "??");
    accessor = NewType(name, kTypeAccessor, true);
    accessor->parent = base;
    accessor->size = base->size;
    NoteTypeChanged(accessor);
  }
  if (LexCheckPunct("{")) ParseProperties(accessor);
  return copyMode ? CopyType(accessor) : accessor;
}

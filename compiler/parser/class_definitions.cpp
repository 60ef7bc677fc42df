// Class definitions: the class name and parent, forward declarations and
// identical redeclarations, member qualifiers and section labels, virtual,
// non-virtual, static and pure methods, method bodies compiled with the
// class as the current class, and the class's spawn function.
#include <cstring>

#include "compiler/codegen/class_storage.h"
#include "compiler/codegen/defs.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/parser/parser_internal.h"

namespace {

enum : int { kMaxClassDepth = 1024 };

// Which methods are virtual when no qualifier says.
enum SectionDefault { SectionNone, SectionVirtual, SectionNonvirtual };

// The qualifiers written before one member.
struct MemberMarks {
  bool isVirtual;
  bool isNonvirtual;
  bool isStatic;
  bool ignored;
};

// True when the current token is the single punctuation `text`.
bool AtPunct(const char *text) {
  return g_lexer.tokenKind == TokenPunct && std::strcmp(g_lexer.tokenText, text) == 0;
}

// Reads the member qualifiers, any number in any order.
MemberMarks ParseQualifiers() {
  MemberMarks marks{};
  for (;;) {
    if (LexCheckKeyword(true, "nonvirtual")) marks.isNonvirtual = true;
    else if (LexCheckKeyword(true, "static")) marks.isStatic = true;
    else if (LexCheckKeyword(true, "virtual")) marks.isVirtual = true;
    else if (LexCheckKeyword(true, "ignore") || LexCheckKeyword(true, "strip"))
      marks.ignored = true;
    else if (!LexCheckKeyword(true, "public") &&
             !LexCheckKeyword(true, "private") &&
             !LexCheckKeyword(true, "protected"))
      return marks;
  }
}

// The section default after a label made of `marks` and ":".
SectionDefault SectionAfterLabel(const MemberMarks &marks,
                                 SectionDefault current) {
  if (marks.isVirtual && !marks.isNonvirtual) return SectionVirtual;
  if (marks.isNonvirtual && !marks.isVirtual) return SectionNonvirtual;
  return current;
}

// Decides whether a method is virtual; reports conflicting qualifiers and
// the assumption made when none is given.
bool MethodIsVirtual(MemberMarks &marks, const QccType *cls,
                     const char *member, SectionDefault section) {
  bool conflict;
  bool isVirtual;
  if (marks.isStatic) {
    conflict = marks.isVirtual;
    isVirtual = false;
    marks.isStatic = false;
  } else if (std::strcmp(member, cls->name) == 0) {
    conflict = marks.isVirtual && marks.isNonvirtual;
    isVirtual = marks.isVirtual;
  } else if (marks.isVirtual || marks.isNonvirtual) {
    conflict = marks.isVirtual && marks.isNonvirtual;
    isVirtual = marks.isVirtual;
  } else {
    conflict = false;
    isVirtual = section == SectionVirtual;
    if (section == SectionNone)
      ReportWarning(kWarnUnqualifiedMethod,
                    "%s::%s was not qualified. Assuming non-virtual.",
                    cls->name, member);
  }
  if (conflict)
    ParseError(kErrorGeneral, "Multiple conflicting qualifiers on %s::%s.",
               cls->name, member);
  return isVirtual;
}

// True when the current token is the immediate 0 or 0i (a pure method).
bool AtPureValue() {
  return g_lexer.tokenKind == TokenImmediate &&
         (std::strcmp(g_lexer.tokenText, "0") == 0 ||
          std::strcmp(g_lexer.tokenText, "0i") == 0);
}

// Sets the current class for the time of one method value, also when a
// parse error leaves it.
struct CurrentClassScope {
  explicit CurrentClassScope(QccType *cls) { g_defs.currentClass = cls; }
  ~CurrentClassScope() { g_defs.currentClass = nullptr; }
};

// Compiles the value of "<class>::<member>" as the class's method.
void CompileMethodValue(QccType *cls, const char *member, QccType *type,
                        const MemberMarks &marks) {
  QccDef *def = nullptr;
  if (!marks.ignored)
    def = FindOrCreateClassGlobal(cls, member, type, 0, kDefConstant);
  if (!def || g_session.prototyping) {
    // Every value form is skipped, a builtin number included.
    SkipInitializer(type);
    return;
  }
  CurrentClassScope scope(cls);
  ParseDefinitionInitializer(def);
}

// The value of a method, after "=" or at "{".
void ParseMethodValue(QccType *cls, const char *member, QccType *type,
                      const MemberMarks &marks, bool isVirtual, bool *pure) {
  if (g_defs.currentFunction)
    FatalError(kErrorGeneral, "Nested function declaration");
  if (AtPureValue()) {
    LexNext();
    *pure = true;
    if (!marks.ignored) DefinePureMethod(cls, member, type);
  } else {
    CompileMethodValue(cls, member, type, marks);
  }
  if (!isVirtual && !marks.ignored) WarnHiddenVirtual(cls, member);
}

// One member of a class body, or a section label.
void ParseMember(ClassBody &body, SectionDefault *section) {
  QccType *cls = body.type;
  MemberMarks marks = ParseQualifiers();
  if (LexCheckPunct(":")) {
    *section = SectionAfterLabel(marks, *section);
    return;
  }
  QccType *type = ParseType(false, true);
  if (!type)
    ParseError(kErrorGeneral, "In class %s, expected type, found %s", cls->name,
               g_lexer.tokenText);
  if (type->kind == kTypeStruct || type->kind == kTypeUnion)
    ParseError(kErrorGeneral, "Struct or union in class %s", cls->name);
  const char *name = LexParseName();
  uint32_t arraySize = 0;
  if (LexCheckPunct("[")) {
    arraySize = uint32_t(ParseIntegerConstant());
    LexExpect("]");
  }
  bool isMethod = type->kind == kTypeFunction;
  bool isVirtual = false, pure = false;
  if (isMethod) {
    isVirtual = MethodIsVirtual(marks, cls, name, *section);
    bool assigned = AtPunct("=");
    if (assigned) LexNext();
    if (assigned || AtPunct("{"))
      ParseMethodValue(cls, name, type, marks, isVirtual, &pure);
  } else if (marks.isVirtual || marks.isNonvirtual) {
    FatalError(kErrorGeneral,
               "virtual keyword on member that is not a function");
  }
  LexExpect(";");
  if (marks.ignored) return;
  if (marks.isStatic || (isMethod && !isVirtual)) {
    // A static data member is a variable: made constant, its stores would
    // warn and its reads could be folded to its initial value.
    uint32_t flags = isMethod ? uint32_t(kDefConstant) : 0u;
    FindOrCreateClassGlobal(cls, name, type, int32_t(arraySize), flags);
    return;
  }
  if (isMethod && !arraySize)
    FindOrCreateClassGlobal(cls, name, type, 0, kDefConstant);
  body.members.push_back(QccParam{type, 0, 0, 0, arraySize, name});
  if (AssignMemberSlot(body, body.members.size() - 1))
    MakeMemberStorage(body, body.members.size() - 1, pure);
}

// Reports the first difference between a redeclared class's members and
// the ones it was first defined with.
void CheckRedeclaration(const ClassBody &body) {
  const QccType *cls = body.type;
  size_t count = body.members.size();
  for (size_t i = 0; i < count && i < cls->paramCount; ++i) {
    const QccParam &now = body.members[i], &was = cls->params[i];
    if (now.arraySize != was.arraySize || !TypesMatch(now.type, was.type) ||
        std::strcmp(now.name, was.name) != 0)
      ParseError(kErrorIncompatibleRedeclaration,
                 "Incompatible redeclaration of class %s. %s differs.",
                 cls->name, now.name);
  }
  if (count != cls->paramCount)
    ParseError(kErrorIncompatibleRedeclaration,
               "Incompatible redeclaration of class %s.", cls->name);
}

// Gives the class its member list: a hunk copy of the new one, or the
// stored one after a matching redeclaration.
void StoreMembers(const ClassBody &body, bool hadMembers) {
  if (hadMembers) {
    CheckRedeclaration(body);
    return;
  }
  QccType *cls = body.type;
  size_t bytes = sizeof(QccParam) * body.members.size();
  if (bytes) {
    cls->params = static_cast<QccParam *>(HunkAlloc(bytes));
    std::memcpy(cls->params, body.members.data(), bytes);
  }
  cls->paramCount = uint32_t(body.members.size());
  NoteTypeChanged(cls);
}

// The parent named after ":", which must be a class or the entity type.
QccType *ParseParentName() {
  const char *name = LexParseName();
  QccType *parent = FindNamedType(name);
  if (!parent)
    ParseError(kErrorBadTypeDefinition, "Parent class %s was not yet defined",
               name);
  if (parent->kind != kTypeEntity)
    ParseError(kErrorBadTypeDefinition, "%s is not a class\n", name);
  return parent;
}

// Sets the parent of a class being defined, refusing a change on
// redeclaration and a chain of parents that leads back to the class.
void SetParent(QccType *cls, QccType *parent, bool hadMembers) {
  if (hadMembers && cls->parent != parent)
    ParseError(kErrorIncompatibleRedeclaration,
               "Parent class changed on redeclaration of %s", cls->name);
  int depth = 0;
  for (const QccType *a = parent; a; a = a->parent)
    if (a == cls || ++depth > kMaxClassDepth)
      ParseError(kErrorIncompatibleRedeclaration,
                 "Class %s cannot derive from %s, which derives from it",
                 cls->name, parent->name);
  cls->parent = parent;
  NoteTypeChanged(cls);
}

// The class type of the name: the named type, or a new entity type.
QccType *FindOrMakeClass(const char *name) {
  QccType *cls = FindNamedType(name);
  if (cls) return cls;
  cls = NewType(name, kTypeEntity, true);
  cls->size = type_entity->size;
  return cls;
}

// The members up to "}", then the member list, the spawn function and ";".
void ParseClassBody(QccType *cls, bool hadMembers) {
  if (LexCheckPunct(","))
    ParseError(kErrorBadTypeDefinition, "member missing name");
  ClassBody body{cls, {}};
  SectionDefault section = SectionNone;
  while (!AtPunct("}")) ParseMember(body, &section);
  LexNext();
  StoreMembers(body, hadMembers);
  DeclareSpawnFunction(cls);
  LexExpect(";");
}

}  // namespace

// "class" name [":" parent] ["{" members "}" ";"].
QccType *ParseClassDefinition(bool) {
  const char *name = LexParseName();
  QccType *parent = nullptr;
  if (LexCheckPunct(":")) {
    parent = ParseParentName();
    LexExpect("{");
  } else if (LexCheckPunct("{")) {
    parent = type_entity;
  }
  QccType *cls = FindOrMakeClass(name);
  if (!parent) return cls;
  if (cls->kind != kTypeEntity || cls == type_entity)
    ParseError(kErrorBadTypeDefinition, "%s is not a class\n", name);
  if (g_defs.currentFunction)
    ParseError(kErrorIncompatibleRedeclaration,
               "Declaration of class %s within function", name);
  bool hadMembers = cls->paramCount != 0;
  SetParent(cls, parent, hadMembers);
  ParseClassBody(cls, hadMembers);
  return nullptr;
}

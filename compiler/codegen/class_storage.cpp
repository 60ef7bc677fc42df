// The definitions of a class: the slot each member takes among the shared
// fields of its type kind, so that classes deriving from a common parent
// share fields, the "::<kind><n>" fields themselves, the
// "<class>::__m<member>" aliases through which members are reached, the
// globals of methods and static members, and the spawn function.
#include "compiler/codegen/class_storage.h"

#include <cstdio>
#include <cstring>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/program.h"
#include "compiler/codegen/values.h"
#include "compiler/driver/option_tables.h"
#include "compiler/language/diagnostics.h"

namespace {

enum : int { kNameSize = 600, kTypeNameSize = 256, kMaxClassDepth = 1024 };

// The built-in type of a kind, which shared fields hold; null for struct,
// union and accessor.
QccType *BasicTypeOfKind(int kind) {
  switch (kind) {
    case kTypeVoid: return type_void;
    case kTypeString: return type_string;
    case kTypeFloat: return type_float;
    case kTypeVector: return type_vector;
    case kTypeEntity: return type_entity;
    case kTypeField: return type_field;
    case kTypeFunction: return type_function;
    case kTypePointer: return type_pointer;
    case kTypeInteger: return type_integer;
    case kTypeVariant: return type_variant;
    default: return nullptr;
  }
}

// The slot count a member occupies: its array size, or 1.
uint32_t SlotWidth(const QccParam &member) {
  return member.arraySize ? member.arraySize : 1;
}

// Checks a candidate of the member's name; true when it holds the member.
bool SameNamedCandidate(const QccParam &member, const QccParam &candidate,
                        const QccType *cls, const QccType *owner) {
  if (std::strcmp(candidate.name, member.name) != 0) return false;
  if (!TypesMatch(member.type, candidate.type)) {
    char newName[kTypeNameSize], oldName[kTypeNameSize];
    ParseError(kWarnGeneral, "%s defined as %s in %s, but %s in %s\n",
               member.name, TypeName(member.type, newName, sizeof newName),
               cls->name, TypeName(candidate.type, oldName, sizeof oldName),
               owner->name ? owner->name : "");
  }
  return true;
}

// Takes the candidate's slot when it has the member's name (true), else
// raises *slot past it when it is of the member's kind.
bool ConsiderCandidate(const QccParam &member, const QccParam &candidate,
                       const QccType *cls, const QccType *owner,
                       uint32_t *slot) {
  // A name is checked against members of every kind: one of another kind
  // would otherwise leave the earlier member unreachable without a word.
  if (SameNamedCandidate(member, candidate, cls, owner)) {
    *slot = candidate.offset;
    return true;
  }
  if (candidate.type->kind != member.type->kind) return false;
  uint32_t end = candidate.offset + SlotWidth(candidate);
  if (end > *slot) *slot = end;
  return false;
}

// The "::<kind><slot + 1>" field, made with fresh field numbers the first
// time; holds one reference.
QccDef *SharedField(const QccParam &member, QccType *basic) {
  char name[kNameSize];
  std::snprintf(name, sizeof name, "::%s%u", TypeKindName(member.type->kind),
                member.offset + 1);
  if (QccDef *field = LookupDef(name, nullptr, -1, 0)) {
    if (uint32_t(DefArraySize(field)) != member.arraySize)
      ParseError(kErrorGeneral,
                 "array members are kinda limited, sorry. try rearranging "
                 "them or adding padding for alignment\n");
    return field;
  }
  QccDef *field = FindOrCreateDef(FieldOf(basic), name, nullptr, kDefCreate,
                                  int32_t(member.arraySize), kDefConstant);
  uint32_t words = member.type->size * SlotWidth(member);
  for (uint32_t i = 0; i < words && i < field->storageSize; ++i)
    DefValue(field)[field->offset + i] = uint32_t(g_program.numFields) + i;
  g_program.numFields += int32_t(words);
  field->initialised = 1;
  field->referenced = true;
  return field;
}

// A field declared outside any class under the member's name, holding
// values of the member's kind; holds one reference. Anything else of that
// name is no storage for a member.
QccDef *DeclaredField(const QccParam &member) {
  QccDef *def = LookupDef(member.name, nullptr, -1, 0);
  if (!def) return nullptr;
  bool fits = def->type && def->type->kind == kTypeField && def->type->target &&
              def->type->target->kind == member.type->kind &&
              uint32_t(DefArraySize(def)) == member.arraySize;
  if (fits) return def;
  ReleaseRef(def);
  return nullptr;
}

}  // namespace

// The slot of a new member among the fields of its kind.
bool AssignMemberSlot(ClassBody &body, size_t index) {
  QccParam &member = body.members[index];
  uint32_t slot = 0;
  for (size_t i = 0; i < index; ++i)
    if (ConsiderCandidate(member, body.members[i], body.type, body.type,
                          &slot)) {
      member.offset = slot;
      return false;
    }
  int depth = 0;
  for (QccType *a = body.type->parent; a && depth < kMaxClassDepth;
       a = a->parent, ++depth)
    for (uint32_t i = 0; i < a->paramCount; ++i)
      if (ConsiderCandidate(member, a->params[i], body.type, a, &slot)) {
        member.offset = slot;
        return false;
      }
  member.offset = slot;
  return true;
}

// The field holding a member and its "<class>::__m<member>" alias.
void MakeMemberStorage(ClassBody &body, size_t index, bool pure) {
  const QccParam &member = body.members[index];
  QccType *basic = BasicTypeOfKind(member.type->kind);
  if (!basic)
    ParseError(kWarnGeneral, "members of type %s are not supported (%s::%s)\n",
               TypeKindName(member.type->kind), body.type->name, member.name);
  char name[kNameSize];
  std::snprintf(name, sizeof name, "%s::__m%s", body.type->name, member.name);
  // A class defined again (and every class in the pass after prototyping)
  // finds the alias its first definition made.
  if (QccDef *existing = LookupDef(name, nullptr, -1, kDefSilent)) {
    ReleaseRef(existing);
    return;
  }
  QccDef *storage = DeclaredField(member);
  if (!storage) storage = SharedField(member, basic);
  ReleaseRef(storage);
  QccType *fieldType = NewType(member.name, kTypeField, false);
  fieldType->target = member.type;
  fieldType->size = member.type->size;
  uint32_t flags = pure ? 0u : uint32_t(kDefConstant);
  if (OptimisationOn(OptClassFields)) flags |= kDefStrip;
  QccDef *alias = MakeDef(fieldType, name, g_defs.currentFunction,
                          int32_t(member.arraySize), DefRoot(storage),
                          storage->offset, true, flags);
  alias->initialised = 1;
  alias->referenced = true;
}

// Finds or makes "<class>::<member>", releasing the reference.
QccDef *FindOrCreateClassGlobal(const QccType *cls, const char *member,
                                QccType *type, int32_t arraySize,
                                uint32_t flags) {
  char name[kNameSize];
  std::snprintf(name, sizeof name, "%s::%s", cls->name, member);
  QccDef *def = FindOrCreateDef(type, name, nullptr, kDefCreate, arraySize,
                                flags);
  if (def) ReleaseRef(def);
  return def;
}

// Makes the method's global and leaves it holding function 0.
void DefinePureMethod(const QccType *cls, const char *member, QccType *type) {
  QccDef *def = FindOrCreateClassGlobal(cls, member, type, 0, 0);
  DefValue(def)[def->offset] = 0;
  def->initialised = 1;
}

// Warns when a non-virtual method hides a member of an ancestor, or a field
// of the plain entity type.
void WarnHiddenVirtual(const QccType *cls, const char *member) {
  int depth = 0;
  for (const QccType *a = cls->parent; a && depth < kMaxClassDepth;
       a = a->parent, ++depth)
    for (uint32_t i = 0; i < a->paramCount; ++i)
      if (std::strcmp(a->params[i].name, member) == 0) {
        ReportWarning(kWarnDuplicateDefinition,
                      "%s::%s is virtual inside parent class '%s'. Did you "
                      "forget the 'virtual' keyword?",
                      cls->name, member, a->name);
        return;
      }
  QccDef *global = LookupDef(member, nullptr, -1, kDefSilent);
  if (!global) return;
  if (global->type && global->type->kind == kTypeField)
    ReportWarning(kWarnDuplicateDefinition,
                  "%s::%s is virtual inside parent class 'entity'. Did you "
                  "forget the 'virtual' keyword?",
                  cls->name, member);
  ReleaseRef(global);
}

// Declares "spawnfunc_<class>", referenced so that it is kept.
void DeclareSpawnFunction(const QccType *cls) {
  char name[kNameSize];
  std::snprintf(name, sizeof name, "spawnfunc_%s", cls->name);
  QccDef *def = FindOrCreateDef(type_function, name, nullptr, kDefCreate, 0,
                                kDefConstant);
  def->referenced = true;
  ReleaseRef(def);
}

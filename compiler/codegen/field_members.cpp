// The field definitions made for the members of a struct or union that is
// held in a field: every member becomes a field of its own, numbered from
// the session's field counter.
#include <cstdio>
#include <cstring>

#include "compiler/codegen/conversions.h"
#include "compiler/codegen/definition_notes.h"
#include "compiler/codegen/defs.h"
#include "compiler/codegen/program.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"

namespace {

// Lowers the count of a reference taken by a look-up or creation.
void DropReference(QccDef *d) {
  QccDef *root = DefRoot(d) ? DefRoot(d) : d;
  if (--root->refCount < 0)
    ReportWarning(kWarnGeneral, "INTERNAL: over-freed refcount to %s", d->name);
}

// The base definition of a nested struct or union: one word that holds the
// field counter as it stands (globals) or offset 0 (locals).
void MakeNestedBase(QccType *type, const char *baseName, QccFunction *scope,
                    int32_t fieldCounter) {
  QccDef *d = static_cast<QccDef *>(HunkAlloc(sizeof(QccDef)));
  SetDefNext(g_program.defTail, d);
  g_program.defTail = d;
  d->name = HunkStrdup(baseName);
  d->type = type;
  SetDefScope(d, scope);
  SetDefArraySize(d, 1);
  d->file = g_lexer.fileNameOffset;
  d->line = g_lexer.line;
  d->referenced = true;
  SetDefRoot(d, d);
  SetDefValue(d, static_cast<uint32_t *>(HunkAlloc(sizeof(uint32_t))));
  d->storageSize = 1;
  SetLastSub(d, d);
  if (!scope) DefValue(d)[0] = static_cast<uint32_t>(fieldCounter);
}

// The field definition of one plain member, numbered from the counter.
void MakeMemberField(QccType *memberType, const char *name, QccFunction *scope,
                     int32_t *fieldCounter, uint32_t flags) {
  QccType *fieldType = NewType("FIELD_TYPE", kTypeField, false);
  fieldType->target = memberType;
  fieldType->size = memberType->kind == kTypeVector ? 3 : memberType->size;
  QccDef *existing = LookupDef(name, scope, -1, flags);
  if (existing) {
    ReportWithDefinitionNote(
        kWarnConflictingOffsets, existing,
        "conflicting offsets for union/struct expansion of %s. "
        "Ignoring new def.",
        name);
    DropReference(existing);
    return;
  }
  QccDef *d = FindOrCreateDef(fieldType, name, scope, kDefCreate, 0, flags);
  if (!d) return;
  if (memberType->kind == kTypeFunction) d->initialised = 1;
  // A vector member's components share the block: give each its slot.
  uint32_t words = d->storageSize < fieldType->size ? d->storageSize
                                                     : fieldType->size;
  for (uint32_t i = 0; i < words; ++i)
    DefValue(d)[d->offset + i] = static_cast<uint32_t>(*fieldCounter) + i;
  *fieldCounter += static_cast<int32_t>(memberType->size);
  DropReference(d);
}

}  // namespace

// Makes one field definition per member of the struct or union in the field.
void ExpandFieldMembers(QccType *fieldType, const char *baseName,
                        QccFunction *scope, int32_t *fieldCounter,
                        uint32_t flags) {
  QccType *type = fieldType;
  if (type && type->kind == kTypeField) type = type->target;
  if (!type || (type->kind != kTypeStruct && type->kind != kTypeUnion)) return;
  if (!baseName) baseName = "";
  bool plainNames = !*baseName || *baseName == '<';
  if (*baseName) MakeNestedBase(type, baseName, scope, *fieldCounter);

  int32_t start = *fieldCounter;
  int32_t highest = start;
  bool isUnion = type->kind == kTypeUnion;
  for (uint32_t m = 0; m < type->paramCount; ++m) {
    const QccParam &member = type->params[m];
    QccType *memberType = LookThroughAccessor(member.type);
    if (!memberType) continue;
    const char *memberName = member.name ? member.name : "";
    char name[1024];
    if (plainNames)
      std::snprintf(name, sizeof name, "%s", memberName);
    else
      std::snprintf(name, sizeof name, "%s.%s", baseName, memberName);
    if (isUnion) *fieldCounter = start;
    if (memberType->kind >= kTypeString && memberType->kind <= kTypeVariant)
      MakeMemberField(memberType, name, scope, fieldCounter, flags);
    else if (memberType->kind == kTypeStruct || memberType->kind == kTypeUnion)
      ExpandFieldMembers(memberType, name, scope, fieldCounter, flags);
    if (*fieldCounter > highest) highest = *fieldCounter;
  }
  *fieldCounter = highest;
}

// Finding accessor types and their properties by name.
#include "compiler/language/accessor_types.h"

#include <cstring>

#include "compiler/language/types.h"

// The first named accessor type called `name`, or null.
QccType *FindNamedAccessor(const char *name) {
  QccType *named = FindNamedType(name);
  if (!named || named->kind == kTypeAccessor) return named;
  // Another kind of type took the name first: look further down the table.
  for (int32_t i = 0; i < g_types.count; ++i) {
    QccType *t = &g_types.types[i];
    if ((t->flags & kTypeNamed) && t->kind == kTypeAccessor && t->name &&
        std::strcmp(t->name, name) == 0)
      return t;
  }
  return nullptr;
}

// The named property of an accessor type, or null.
AccessorProperty *FindAccessorProperty(QccType *type, const char *name) {
  if (!type || type->kind != kTypeAccessor) return nullptr;
  // A typedef copy may predate properties added when the accessor was
  // reopened: the named original holds the whole list.
  QccType *original = type->name ? FindNamedAccessor(type->name) : nullptr;
  AccessorProperty *list = original ? original->accessorProps : type->accessorProps;
  for (AccessorProperty *a = list; a; a = a->next)
    if (std::strcmp(a->name, name) == 0) return a;
  return nullptr;
}

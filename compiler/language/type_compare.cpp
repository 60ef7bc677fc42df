// The three type comparisons (identity for interning, sameness for
// redeclarations and casts, compatibility for stores and calls) and the
// printable names of types.
#include <cstring>

#include "compiler/language/types.h"

namespace {

// Deeper nesting than this only happens through a type that contains
// itself; past it two types are taken as equal rather than recursing on.
constexpr int kMaxCompareDepth = 64;

enum : uint8_t { kShapeFlags = kTypeVariadic | kTypeNamedVariadic };

// Exact text comparison with null taken as the empty text.
bool SameText(const char *a, const char *b) {
  return std::strcmp(a ? a : "", b ? b : "") == 0;
}

// TypesIdentical with a recursion depth.
bool Identical(const QccType *a, const QccType *b, int depth) {
  if (a == b) return true;
  if (!a || !b) return false;
  if (depth > kMaxCompareDepth) return true;
  if (a->kind != b->kind || a->paramCount != b->paramCount ||
      (a->flags & kShapeFlags) != (b->flags & kShapeFlags) ||
      a->size != b->size || a->accessorProps != b->accessorProps)
    return false;
  if (!SameText(a->name, b->name)) return false;
  if (!Identical(a->target, b->target, depth + 1)) return false;
  for (uint32_t i = a->paramCount; i-- > 0;) {
    const QccParam &pa = a->params[i];
    const QccParam &pb = b->params[i];
    // The optional and inout marks and the defaults are part of a parameter
    // list's identity: sharing one record between lists that differ in them
    // would lose a mark or a default.
    if (!SameText(pa.name, pb.name) || (pa.optional != 0) != (pb.optional != 0) ||
        (pa.out != 0) != (pb.out != 0) || pa.defaultDef != pb.defaultDef ||
        pa.defaultOffset != pb.defaultOffset)
      return false;
    if (!Identical(pa.type, pb.type, depth + 1)) return false;
  }
  return true;
}

// TypesMatch with a recursion depth.
bool Match(const QccType *a, const QccType *b, int depth) {
  if (a == b) return true;
  if (!a || !b) return false;
  if (depth > kMaxCompareDepth) return true;
  if (a->kind != b->kind || a->paramCount != b->paramCount ||
      (a->flags & kShapeFlags) != (b->flags & kShapeFlags) ||
      a->size != b->size)
    return false;
  bool isClass = a->kind == kTypeEntity && a->parent;
  if (isClass || a->kind == kTypeStruct || a->kind == kTypeUnion) {
    if (!SameText(a->name, b->name)) return false;
  }
  if (!Match(a->target, b->target, depth + 1)) return false;
  bool compareNames = a->kind != kTypeFunction;
  for (uint32_t i = a->paramCount; i-- > 0;) {
    if (compareNames && !SameText(a->params[i].name, b->params[i].name))
      return false;
    if (!Match(a->params[i].type, b->params[i].type, depth + 1)) return false;
  }
  return true;
}

// TypesCompatible with a recursion depth.
bool Compatible(const QccType *a, const QccType *b, int depth) {
  if (a == b) return true;
  if (!a || !b) return false;
  if (depth > kMaxCompareDepth) return true;
  if (a->kind != b->kind) {
    if (a->kind == kTypeAccessor) return Compatible(a->parent, b, depth + 1);
    if (b->kind == kTypeAccessor) return Compatible(a, b->parent, depth + 1);
    if (a->kind != kTypeVariant && b->kind != kTypeVariant) return false;
  } else if (a->size != b->size) {
    return false;
  }
  if ((a->flags & kTypeNamedVariadic) != (b->flags & kTypeNamedVariadic))
    return false;
  if (!Compatible(a->target, b->target, depth + 1)) return false;
  if (a->kind == kTypeVariant || b->kind == kTypeVariant) return true;
  uint32_t common = a->paramCount < b->paramCount ? a->paramCount : b->paramCount;
  for (uint32_t i = 0; i < common; ++i) {
    const QccParam &pa = a->params[i];
    const QccParam &pb = b->params[i];
    if (!pa.type || !pb.type) {
      if (pa.type != pb.type) return false;
      continue;
    }
    if (pa.type->kind != pb.type->kind || pa.out != pb.out) return false;
    TypeKind kind = pa.type->kind;
    if (kind == kTypeStruct || kind == kTypeUnion || kind == kTypeEntity) {
      if (!SameText(pa.type->name, pb.type->name)) return false;
    } else if (!Compatible(pa.type, pb.type, depth + 1)) {
      return false;
    }
  }
  for (uint32_t i = common; i < a->paramCount; ++i)
    if (!a->params[i].optional && !a->params[i].defaultDef) return false;
  for (uint32_t i = common; i < b->paramCount; ++i)
    if (!b->params[i].optional && !b->params[i].defaultDef) return false;
  return true;
}

// A bounded text being built.
struct NameWriter {
  char *buffer;
  size_t size;
  size_t length;
};

// Appends text, cutting it at the end of the buffer.
void Put(NameWriter &w, const char *text) {
  if (w.size == 0 || !text) return;
  while (*text && w.length + 1 < w.size) w.buffer[w.length++] = *text++;
  w.buffer[w.length] = '\0';
}

// Writes the printable name of `t`.
void PutTypeName(NameWriter &w, const QccType *t, int depth) {
  if (!t) {
    Put(w, "(null)");
    return;
  }
  if (depth > kMaxCompareDepth) {
    Put(w, "...");
    return;
  }
  switch (t->kind) {
    case kTypeVoid:
      Put(w, "void");
      return;
    case kTypePointer:
      Put(w, t->target && t->target->name ? t->target->name : "");
      Put(w, " *");
      return;
    case kTypeField:
      Put(w, ".");
      if (t->target && t->target->kind == kTypeFunction)
        PutTypeName(w, t->target, depth + 1);
      else
        Put(w, t->target && t->target->name ? t->target->name : "");
      return;
    case kTypeFunction:
      PutTypeName(w, t->target, depth + 1);
      Put(w, "(");
      for (uint32_t i = 0; i < t->paramCount; ++i) {
        const QccParam &p = t->params[i];
        if (i) Put(w, ", ");
        if (p.out) Put(w, "inout ");
        if (p.optional) Put(w, "optional ");
        PutTypeName(w, p.type, depth + 1);
        if (p.name && *p.name) {
          Put(w, " ");
          Put(w, p.name);
        }
      }
      if (t->flags & kTypeVariadic) Put(w, t->paramCount ? ", ..." : "...");
      Put(w, ")");
      return;
    default:
      if (t->kind == kTypeEntity && t->parent) Put(w, "class ");
      Put(w, t->name ? t->name : "");
      return;
  }
}

}  // namespace

// Identity: the rule interning uses.
bool TypesIdentical(const QccType *a, const QccType *b) {
  return Identical(a, b, 0);
}

// Sameness: the rule of redeclarations and casts.
bool TypesMatch(const QccType *a, const QccType *b) { return Match(a, b, 0); }

// Compatibility: the rule of stores and argument passing.
bool TypesCompatible(const QccType *a, const QccType *b) {
  return Compatible(a, b, 0);
}

// Writes the printable name of a type into the buffer.
char *TypeName(const QccType *type, char *buffer, size_t size) {
  NameWriter w{buffer, size, 0};
  if (size) buffer[0] = '\0';
  PutTypeName(w, type, 0);
  return buffer;
}

// True when `cls` is `ancestor` or derives from it (a class of the same
// name counts as the same class).
bool ClassDerivesFrom(const QccType *cls, const QccType *ancestor) {
  for (int depth = 0; cls && depth < 256; cls = cls->parent, depth++)
    if (cls == ancestor || (cls->name && ancestor->name &&
                            strcmp(cls->name, ancestor->name) == 0 &&
                            cls->kind == ancestor->kind))
      return true;
  return false;
}

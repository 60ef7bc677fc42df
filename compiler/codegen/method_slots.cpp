// The method slots of a new object: every virtual method of its class and
// of the parent classes is stored into the object's field for it, the most
// derived implementation last so that it wins.
#include <cstdio>

#include "compiler/codegen/calls.h"
#include "compiler/codegen/defs.h"
#include "compiler/codegen/emit.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/values.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/types.h"

namespace {

enum : int { kMaxClassDepth = 256, kNameSize = 600 };

// The global "<class><infix><member>", holding one reference, or null.
QccDef *LookupMember(const QccType *cls, const char *infix,
                     const char *member) {
  char name[kNameSize];
  std::snprintf(name, sizeof name, "%s%s%s", cls->name ? cls->name : "",
                infix, member);
  return LookupDef(name, nullptr, -1, 0);
}

// True when one of the first `count` classes of the chain has its own
// field for the member.
bool StoredByDerivedClass(QccType *const *chain, int count,
                          const char *member) {
  for (int k = 0; k < count; ++k)
    if (QccDef *field = LookupMember(chain[k], "::__m", member)) {
      ReleaseRef(field);
      return true;
    }
  return false;
}

// Stores one method of the class at `depth` of the chain into self.
void FillMethodSlot(const QccValue &self, QccType *const *chain, int count,
                    int depth, const char *member) {
  if (StoredByDerivedClass(chain, depth, member)) return;
  const QccType *declaring = chain[depth];
  QccDef *field = nullptr;
  for (int k = depth; k < count && !field; ++k)
    field = LookupMember(chain[k], "::__m", member);
  char name[kNameSize];
  if (!field) {
    std::snprintf(name, sizeof name, "%s::__m%s", declaring->name, member);
    ReportWarningAt(kErrorGeneral, nullptr, 0,
                    "Member function %s was not defined", name);
    return;
  }
  QccDef *method = LookupMember(declaring, "::", member);
  if (!method) {
    ReleaseRef(field);
    std::snprintf(name, sizeof name, "%s::%s", declaring->name, member);
    ReportWarningAt(kWarnGeneral, nullptr, 0,
                    "Member function %s was not defined", name);
    return;
  }
  TakeRef(self);
  QccValue pointer = EmitOperation(OP_FLDADDRESS, self,
                                   QccValue{field, 0, field->type}, 0);
  EmitOperation(OP_STOREP_FNC, QccValue{method, 0, method->type}, pointer,
                kEmitNoResult);
}

}  // namespace

// Fills the method slots of a new object of `classType` into self, the
// parent classes' methods first.
void FillMethodSlots(const QccValue &self, QccType *classType) {
  QccType *chain[kMaxClassDepth];
  int count = 0;
  for (QccType *c = classType; c && c->parent && count < kMaxClassDepth;
       c = c->parent)
    chain[count++] = c;
  for (int depth = count - 1; depth >= 0; --depth) {
    const QccType *cls = chain[depth];
    for (uint32_t i = 0; i < cls->paramCount; ++i)
      if (cls->params[i].type->kind == kTypeFunction)
        FillMethodSlot(self, chain, count, depth, cls->params[i].name);
  }
}

// The definitions a class is made of: the slots and shared fields of its
// members, the "<class>::__m<member>" aliases, the "<class>::<member>"
// globals of its methods and static members, and its spawn function. The
// class parser hands each member over as it reads the class body.
#pragma once

#include <cstdint>
#include <vector>

#include "compiler/language/types.h"

struct QccDef;

// The member list of the class body being parsed.
struct ClassBody {
  QccType *type;                  // the class
  std::vector<QccParam> members;  // the new list, in declaration order
};

// The slot of the member at `index` of the body's list (its offset is set),
// or false when an ancestor or an earlier member of the same name and a
// matching type already holds it (the member then takes that slot).
bool AssignMemberSlot(ClassBody &body, size_t index);
// The shared field that holds the member at `index` and the
// "<class>::__m<member>" alias through which it is reached; `pure` for a
// pure method (the alias is then not constant).
void MakeMemberStorage(ClassBody &body, size_t index, bool pure);
// The global "<class>::<member>" made with the member's type and `flags`.
QccDef *FindOrCreateClassGlobal(const QccType *cls, const char *member,
                                QccType *type, int32_t arraySize,
                                uint32_t flags);
// The global of a pure method, "<class>::<member>", holding no function.
void DefinePureMethod(const QccType *cls, const char *member, QccType *type);
// Warns when the non-virtual method `member` hides a member of an ancestor,
// or a field of the plain entity type.
void WarnHiddenVirtual(const QccType *cls, const char *member);
// Declares the class's spawn function "spawnfunc_<class>".
void DeclareSpawnFunction(const QccType *cls);

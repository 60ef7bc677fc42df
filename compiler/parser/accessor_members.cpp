// Properties of accessor values in expressions: a named property after
// ".", the default property with an index given in brackets or as a name,
// and the fallback to entity members for accessors based on entities.
#include <cstring>

#include "compiler/codegen/values.h"
#include "compiler/language/accessor_types.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"
#include "compiler/parser/parser_internal.h"

namespace {

// The index of an indexed property named after ".": "[expression]", or a
// name after "." given as a string.
QccValue ParsePropertyIndex() {
  if (LexCheckPunct("[")) {
    QccValue index = ParseExpressionValue(0);
    LexExpect("]");
    return index;
  }
  if (!LexCheckPunct(".")) return NoValue();
  return StringImmediate(LexParseName());
}

}  // namespace

// The property `name` of an accessor type when it takes an index, or null.
AccessorProperty *IndexedProperty(QccType *type, const char *name) {
  AccessorProperty *property = FindAccessorProperty(type, name);
  return property && property->indexType ? property : nullptr;
}

// True when the current token is a . on a value of an accessor type.
bool AtAccessorMember(const QccRef &ref) {
  return ref.type && ref.type->kind == kTypeAccessor && TokenIs(".");
}

// One . on an accessor value: a named property, a field when the accessor
// is based on an entity, or the default property with the name as its
// string index. *more is set when further postfixes may follow.
QccRef ParseAccessorMember(QccRef ref, bool *more) {
  QccType *type = ref.type;
  LexNext();
  const char *name = g_lexer.tokenKind == TokenName ? g_lexer.tokenText : "";
  AccessorProperty *property = name[0] ? FindAccessorProperty(type, name) : nullptr;
  if (!property && KindOf(type) == kTypeEntity)
    return ParseEntityMemberAfterDot(ref, more);
  const char *member = LexParseName();
  QccValue index = NoValue();
  if (property) {
    if (property->indexType) index = ParsePropertyIndex();
  } else if ((property = IndexedProperty(type, ""))) {
    index = StringImmediate(member);
  } else {
    char typeName[256];
    ParseError(kErrorGeneral, "%s is not a member of %s", member,
               TypeName(type, typeName, sizeof typeName));
  }
  bool readOnly = ref.readOnly != 0;
  QccValue object = ReadRef(&ref, true);
  *more = true;
  return MakeAccessorRef(object, index, property, property->type, readOnly);
}

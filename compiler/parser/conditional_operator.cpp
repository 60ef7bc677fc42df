// The conditional operator "c ? a : b" and its short form "c ?: b": both
// branches are stored into one temporary, which is the result.
#include <cstring>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/emit.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"
#include "compiler/parser/parser_internal.h"

namespace {

// The store row for a value of the type; rows the target lacks fall back
// to STORE_F, which copies the same word.
int StoreRowFor(const QccType *type) {
  int row;
  switch (KindOf(type)) {
    case kTypeString: row = OP_STORE_S; break;
    case kTypeVector:
    case kTypeVariant: row = OP_STORE_V; break;
    case kTypeEntity: row = OP_STORE_ENT; break;
    case kTypeField: row = OP_STORE_FLD; break;
    case kTypeFunction: row = OP_STORE_FNC; break;
    case kTypePointer: row = OP_STORE_P; break;
    case kTypeInteger: row = OP_STORE_I; break;
    default: row = OP_STORE_F; break;
  }
  return RowValidForTarget(row) ? row : OP_STORE_F;
}

// Stores `value` into the temporary and returns the store's index, or -1
// for a struct or union (copied word by word). The value's reference is
// released; the temporary keeps its own.
int32_t StoreIntoTemp(const QccValue &value, const QccValue &temp) {
  int kind = KindOf(temp.type);
  if (kind == kTypeStruct || kind == kTypeUnion) {
    StoreValue(temp, value, temp.type, false, true);
    return -1;
  }
  if (value.def) value.def->referenced = true;
  if (temp.def) temp.def->referenced = true;
  QccStatement *store =
      EmitStatement(StoreRowFor(temp.type), value, temp, NoValue());
  ReleaseRef(value);
  return static_cast<int32_t>(store - g_program.statements);
}

// Converts an integer value to float.
QccValue IntegerToFloat(const QccValue &value) {
  return ConvertToKind(value, kTypeFloat, false);
}

// Emits an IFNOT on the value and returns its index; the value's
// reference is kept when `keep` is set, else consumed.
int32_t EmitIfNot(const QccValue &value, bool keep) {
  QccStatement *jump = nullptr;
  EmitOperation(OP_IFNOT, value, NoValue(),
                kEmitNoResult | (keep ? kEmitKeepA : 0), &jump);
  return static_cast<int32_t>(jump - g_program.statements);
}

}  // namespace

// Parses "? a : b" or "?: b" after the condition.
QccRef ParseConditional(QccRef condition) {
  ExpressionDepthGuard depth;  // the branches nest expressions
  LexNext();
  QccValue temp;
  int32_t jump, firstStore;
  if (TokenIs(":")) {
    LexNext();
    QccValue c = ReadRef(&condition, true);
    jump = EmitIfNot(c, true);
    temp = NewTemp(c.type);
    firstStore = StoreIntoTemp(c, temp);
  } else {
    QccValue c = ReadRef(&condition, true);
    jump = EmitIfNot(c, false);
    QccValue a = ParseExpressionValue(0);
    if (KindOf(a.type) == kTypeInteger && !RowValidForTarget(OP_STORE_I))
      a = IntegerToFloat(a);
    temp = NewTemp(a.type);
    firstStore = StoreIntoTemp(a, temp);
    LexExpect(":");
  }
  QccStatement *skip = EmitGoto();
  int32_t skipIndex = static_cast<int32_t>(skip - g_program.statements);
  PatchJump(jump, g_program.numStatements);

  QccValue b = ParseExpressionValue(kExprNoComma);
  if (KindOf(b.type) == kTypeInteger &&
      (!RowValidForTarget(OP_STORE_I) || KindOf(temp.type) == kTypeFloat))
    b = IntegerToFloat(b);
  if (KindOf(temp.type) == kTypeInteger && KindOf(b.type) == kTypeFloat &&
      firstStore >= 0) {
    SetStatementOp(&g_program.statements[firstStore], OP_STORE_IF);
    temp.type = type_float;
    temp.def->type = type_float;
  }
  if (!TypesMatch(b.type, temp.type))
    ParseError(kWarnGeneral, "Ternary operator with mismatching types\n");
  StoreIntoTemp(b, temp);
  PatchJump(skipIndex, g_program.numStatements);
  return RefFromValue(temp);
}

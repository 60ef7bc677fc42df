// Reference counting, reference constructors and the texts by which values
// and references are named in messages and listings.
#include "compiler/codegen/values.h"

#include <cstdio>
#include <cstring>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/operand_list.h"
#include "compiler/codegen/program.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/types.h"

// A root taken again after it was fully freed: an internal error, and its
// temporary slot is live again.
void ReportTakenAfterFree(const QccDef *def, QccDef *root) {
  ReportWarning(kWarnGeneral, "INTERNAL: %s was already fully freed.",
                def->name);
  if (TempSlotOf(root)) NoteTempLive(TempSlotOf(root));
}

// A root freed more often than taken: an internal error.
void ReportOverFreed(const QccDef *def) {
  ReportWarning(kWarnGeneral, "INTERNAL: over-freed refcount to %s",
                def->name);
}

// A general reference.
QccRef MakeRef(int32_t kind, const QccValue &base, const QccValue &index,
               QccType *type, bool readOnly) {
  QccRef ref{};
  ref.kind = kind;
  ref.base = base;
  ref.index = index;
  ref.type = type ? type : base.type;
  ref.readOnly = readOnly;
  return ref;
}

// A reference to an accessor property.
QccRef MakeAccessorRef(const QccValue &base, const QccValue &index,
                       AccessorProperty *property, QccType *propertyType,
                       bool readOnly) {
  QccRef ref = MakeRef(RefAccessor, base, index, propertyType, readOnly);
  ref.type = propertyType;
  ref.accessor = property;
  return ref;
}

// The words of the definition's storage at the value's offset, or null when
// they lie outside the root's block.
static const uint32_t *ValueWord(const QccValue &value, int words) {
  const QccDef *def = value.def;
  const QccDef *root = DefRoot(def) ? DefRoot(def) : def;
  if (!DefValue(def) || value.offset < 0) return nullptr;
  int64_t start = int64_t(def->offset) - int64_t(root->offset) + value.offset;
  uint32_t limit = root->storageSize ? root->storageSize : 1;
  if (start < 0 || start + words > int64_t(limit)) return nullptr;
  return DefValue(def) + start;
}

// The text of an initialised constant "IMMEDIATE" by the value's type.
static void ImmediateText(const QccValue &value, char *buffer) {
  const QccType *type = value.type ? value.type : value.def->type;
  int kind = type ? type->kind : -1;
  const uint32_t *word = ValueWord(value, kind == kTypeVector ? 3 : 1);
  const char *text = "";
  const char *functionName = nullptr;
  if (word && kind == kTypeString && g_program.strings &&
      int64_t(word[0]) < g_program.stringsSize)
    text = g_program.strings + word[0];
  if (word && kind == kTypeFunction && g_program.functions &&
      int32_t(word[0]) >= 0 && int32_t(word[0]) < g_program.numFunctions)
    functionName = g_program.functions[word[0]].name;
  FormatConstantText(kind, word, text, functionName, buffer);
}

// The listing text of a value.
const char *ValueText(const QccValue &value, char *buffer) {
  QccDef *def = value.def;
  if (!def) {
    snprintf(buffer, kValueTextSize, "offset_%i", value.offset);
  } else if (IsTemp(def)) {
    snprintf(buffer, kValueTextSize, "temp_%i+%i", TempSlotOf(def)->index,
             value.offset);
  } else if (def->name && strcmp(def->name, "IMMEDIATE") == 0 &&
             def->initialised && def->constant) {
    ImmediateText(value, buffer);
    def->referenced = true;
  } else if (value.offset == 0 && value.type == def->type) {
    snprintf(buffer, kValueTextSize, "%s", def->name ? def->name : "");
  } else {
    snprintf(buffer, kValueTextSize, "%s+%i", def->name ? def->name : "",
             value.offset);
  }
  return buffer;
}

// Short name of a value for messages.
const char *ValueName(const QccValue &value) {
  const QccDef *def = value.def;
  if (!def || !def->name || value.offset != 0) return "TEMP";
  if (IsTemp(def)) {
    const QccType *type = value.type ? value.type : def->type;
    return type && type->name ? type->name : "TEMP";
  }
  return def->name;
}

// Short name of a reference for messages.
const char *RefName(const QccRef &ref, char *buffer, int size) {
  if (size <= 0) return buffer;
  const char *base = ValueName(ref.base);
  const char *index = ValueName(ref.index);
  switch (ref.kind) {
    case RefArrayElement:
    case RefStringChar:
      snprintf(buffer, size, "%s[%s]", base, index);
      break;
    case RefPointer:
      snprintf(buffer, size, "%s->%s", base, index);
      break;
    case RefField:
    case RefMethod:
      snprintf(buffer, size, "%s.%s", base, index);
      break;
    default:
      snprintf(buffer, size, "%s", base);
      break;
  }
  return buffer;
}

// True when the operand names the temporary (directly or through a holder
// that became it).
static bool OperandIsTemp(const QccOperand &operand, const QccDef *temp) {
  const QccDef *def = OperandDef(operand);
  return def && (def == temp || TempSlotOf(def) == TempSlotOf(temp));
}

// The "a op b" text of the newest statement writing a temporary of the
// current function.
bool DescribeTemp(const QccDef *temp, char *buffer, int size) {
  if (size <= 0) return false;
  buffer[0] = 0;
  if (!IsTemp(temp) || !g_program.statements) return false;
  const TempSlot *slot = TempSlotOf(temp);
  if (slot->function != g_defs.currentFunction) return false;
  int32_t first = slot->createdAt > 0 ? slot->createdAt : 0;
  for (int32_t i = g_program.numStatements - 1; i >= first; i--) {
    const QccStatement &st = g_program.statements[i];
    bool writes = (OpcodeWritesC(st.op) && OperandIsTemp(st.c, temp)) ||
                  (OpcodeWritesB(st.op) && OperandIsTemp(st.b, temp));
    if (!writes) continue;
    char a[kValueTextSize], b[kValueTextSize];
    snprintf(buffer, size, "%s %s %s", ValueText(UnpackOperandAt(st, 0), a),
             g_opcodes[st.op].text, ValueText(UnpackOperandAt(st, 1), b));
    return true;
  }
  return false;
}

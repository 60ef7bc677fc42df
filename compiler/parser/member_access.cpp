// Postfixes of a term: indexing of arrays, vectors, strings and pointers
// with the bound checks, .length of arrays, struct and union members, and
// the fields and methods of entities (accessor properties are in
// accessor_members.cpp).
#include <cstring>
#include <strings.h>

#include "compiler/codegen/array_accessors.h"
#include "compiler/codegen/defs.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/driver/option_tables.h"
#include "compiler/language/accessor_types.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"
#include "compiler/parser/parser_internal.h"

namespace {

// The index immediate `n` in the target's index type.
QccValue IndexImmediate(int32_t n) {
  return IntegerIndexTarget() ? IntegerImmediate(n)
                              : FloatImmediate(static_cast<float>(n));
}

// A constant index that is a whole number, as an integer.
bool WholeConstantIndex(const QccValue &index, int32_t *n) {
  if (!ConstantIndex(index, n)) return false;
  if (KindOf(index.type) != kTypeFloat) return true;
  uint32_t word = ConstantWord(index);
  float f;
  memcpy(&f, &word, sizeof f);
  return static_cast<float>(*n) == f;
}

// An index converted to the target's index type. Whole constants are
// converted here, so that they stay constants whatever the optimisations.
QccValue IndexValue(const QccValue &index) {
  int wanted = IntegerIndexTarget() ? kTypeInteger : kTypeFloat;
  int32_t n;
  if (KindOf(index.type) != wanted && WholeConstantIndex(index, &n)) {
    ReleaseRef(index);
    return IndexImmediate(n);
  }
  return ConvertToKind(index, wanted, true);
}

// Multiplies an index by an element size other than 1.
QccValue ScaleIndex(const QccValue &index, uint32_t size) {
  if (size == 1) return index;
  int32_t n;
  if (WholeConstantIndex(index, &n)) {
    ReleaseRef(index);
    return IndexImmediate(
        static_cast<int32_t>(static_cast<uint32_t>(n) * size));
  }
  QccValue factor = IndexImmediate(static_cast<int32_t>(size));
  return EmitOperation(IntegerIndexTarget() ? OP_MUL_I : OP_MUL_F, index,
                       factor, 0, nullptr);
}

// Adds an index to the one a reference already has.
QccValue AccumulateIndex(const QccRef &ref, const QccValue &index) {
  if (!ref.index.type) return index;
  int32_t m, n;
  if (WholeConstantIndex(ref.index, &m) && WholeConstantIndex(index, &n)) {
    ReleaseRef(ref.index);
    ReleaseRef(index);
    return IndexImmediate(static_cast<int32_t>(static_cast<uint32_t>(m) +
                                                static_cast<uint32_t>(n)));
  }
  return EmitOperation(IntegerIndexTarget() ? OP_ADD_I : OP_ADD_F, ref.index,
                       index, 0, nullptr);
}

// Checks a constant index against `size` or, for a variable index on the
// targets that have it, emits a bound check.
void CheckIndex(const QccValue &index, int32_t size, const char *message) {
  int32_t constant;
  if (ConstantIndex(index, &constant)) {
    if (static_cast<uint32_t>(constant) >= static_cast<uint32_t>(size))
      ParseError(kWarnGeneral, "%s", message);
    return;
  }
  if (BoundCheckTarget() && KindOf(index.type) == kTypeInteger)
    EmitOperation(OP_BOUNDCHECK, index, QccValue{nullptr, size, nullptr},
                  kEmitKeepA | kEmitNoResult, nullptr);
}

// A reference whose value has been read, to be indexed further.
QccRef ReadForIndexing(QccRef *ref) {
  QccValue value = ReadRef(ref, true);
  return RefFromValue(value);
}

QccRef IndexRef(QccRef ref, QccValue index);

// True when the reference being parsed is to be written: an assignment,
// ++ or -- follows, or it is the operand of a prefix ++, -- or &.
bool ReferenceIsStored() {
  if (g_expr.storedOperand > 0) return true;
  if (g_lexer.tokenKind != TokenPunct) return false;
  static const char *const kStores[] = {"=",  "+=", "-=", "|=", "&=", "&~=",
                                        "^=", "*=", "/=", "++", "--"};
  for (const char *text : kStores)
    if (TokenIs(text)) return true;
  return false;
}

// True when the reference is a vector field held in a variable, a
// temporary, a struct member, an array element or a pointer target rather
// than a field name: its value names the field, and its own following
// words are not the component fields.
bool IsHeldVectorField(const QccRef &ref) {
  if (KindOf(ref.type) != kTypeField || !ref.type->target ||
      KindOf(ref.type->target) != kTypeVector)
    return false;
  QccDef *def = ref.base.def;
  if (ref.kind == RefPointer) return true;
  if (ref.kind == RefArrayElement) return def && !def->constant;
  return ref.kind == RefValue && !ref.index.type && def && !def->constant &&
         DefArraySize(def) <= 0;
}

// The component field `index` of the vector field whose number `field`
// holds: that number plus the index, which only the targets with integer
// instructions can add (elsewhere `refusal` is the parse error).
QccValue HeldFieldComponent(const QccValue &field, QccValue index,
                            const char *refusal) {
  if (!IntegerIndexTarget()) ParseError(kWarnGeneral, "%s", refusal);
  index = IndexValue(index);
  CheckIndex(index, 3, "(vector) array index out of bounds");
  QccValue component = EmitOperation(OP_ADD_I, field, index, 0, nullptr);
  component.type = type_floatfield;
  return component;
}

// True on the targets that read a field's component fields by a variable
// index with their array instructions.
bool ReadsFieldWordsByIndex() {
  return g_targetOption >= TargetJex && g_targetOption <= TargetJexH2;
}

// True when a variable index into a vector field name is taken on a
// target without the array instructions that index its words: the
// component field is then chosen among the words by tests on the index.
bool ChoosesComponentField(const QccValue &field, const QccValue &index) {
  int32_t constant;
  return field.def && field.def->constant && !ReadsFieldWordsByIndex() &&
         !ConstantIndex(index, &constant);
}

// The component field of a vector field name by a variable index, chosen
// by tests among the name's words (which hold the component fields).
QccValue ChooseComponentField(const QccValue &field, const QccValue &index) {
  QccValue words{field.def, field.offset, type_vector};
  QccValue component = PickVectorComponent(words, ConvertToKind(index, kTypeFloat, true));
  component.type = type_floatfield;
  return component;
}

// True when a vector field held in a variable is read by a variable index
// on a target without the array instructions that index the loaded vector:
// the component field is then computed, as for a write.
bool ReadsHeldComponentField(const QccValue &field, const QccValue &index) {
  int32_t constant;
  return (!field.def || !field.def->constant) && !ReadsFieldWordsByIndex() &&
         !ConstantIndex(index, &constant);
}

// A component of a vector field of an entity, to be written or by a
// variable index that only the component's own field can serve: that field
// of the entity (other reads take the component from the loaded vector;
// writing into a copy of the vector would be lost). For a field name the
// component fields are its words; for a field held in a variable they are
// computed.
QccRef FieldComponentRef(const QccRef &ref, const QccValue &index, bool stored) {
  QccValue componentField;
  if (!ref.index.def || !ref.index.def->constant) {
    componentField = HeldFieldComponent(
        ref.index, index,
        stored ? "a component of a field held in a variable can be written only on "
                 "targets with integer instructions (such as jex); write the whole "
                 "vector instead"
               : "a component of a field held in a variable can be read by a "
                 "variable index only on targets with integer instructions (such "
                 "as jex)");
  } else {
    QccRef field = RefFromValue(ref.index);
    QccRef component = IndexRef(field, index);
    componentField = ReadRef(&component, true);
  }
  return MakeRef(RefField, ref.base, componentField, type_float, ref.readOnly);
}

// `ref[index]`.
QccRef IndexRef(QccRef ref, QccValue index) {
  QccDef *def = ref.base.def;
  int kind = KindOf(ref.type);
  bool wholeArray = ref.kind == RefArray ||
                    (ref.kind == RefValue && def && DefArraySize(def) > 0 &&
                     !ref.index.type);
  if (wholeArray) {
    index = IndexValue(index);
    CheckIndex(index, def ? DefArraySize(def) : 0,
               "(constant) array index out of bounds");
    index = ScaleIndex(index, ref.type && ref.type->size ? ref.type->size : 1);
    return MakeRef(RefArrayElement, ref.base, index, ref.type, false);
  }
  if (AccessorProperty *property = IndexedProperty(ref.type, "")) {
    bool readOnly = ref.readOnly != 0;
    QccValue object = ReadRef(&ref, true);
    return MakeAccessorRef(object, index, property, property->type, readOnly);
  }
  bool fieldVector = kind == kTypeField && ref.type->target &&
                     KindOf(ref.type->target) == kTypeVector;
  if (kind == kTypeVector && ref.kind == RefField &&
      KindOf(ref.index.type) == kTypeField) {
    bool stored = ReferenceIsStored();
    if (stored || ChoosesComponentField(ref.index, index) ||
        ReadsHeldComponentField(ref.index, index))
      return FieldComponentRef(ref, index, stored);
  }
  if (IsHeldVectorField(ref)) {
    QccValue field = ReadRef(&ref, true);
    QccRef component = RefFromValue(HeldFieldComponent(
        field, index,
        "a component of a field held in a variable can be taken only on "
        "targets with integer instructions (such as jex)"));
    component.readOnly = 1;
    return component;
  }
  if (fieldVector && ref.kind == RefValue && !ref.index.type &&
      ChoosesComponentField(ref.base, index)) {
    QccValue field = ReadRef(&ref, true);
    QccRef component = RefFromValue(ChooseComponentField(field, index));
    component.readOnly = 1;
    return component;
  }
  if (kind == kTypeVector || fieldVector) {
    index = IndexValue(index);
    CheckIndex(index, 3, "(vector) array index out of bounds");
    QccType *component = fieldVector ? type_floatfield : type_float;
    if (ref.kind == RefPointer) {
      index = AccumulateIndex(ref, index);
      return MakeRef(RefPointer, ref.base, index, component, ref.readOnly);
    }
    if (ref.kind != RefValue && ref.kind != RefArrayElement)
      ref = ReadForIndexing(&ref);
    index = AccumulateIndex(ref, index);
    return MakeRef(RefArrayElement, ref.base, index, component, ref.readOnly);
  }
  if (kind == kTypeString) {
    QccValue text = ReadRef(&ref, true);
    return MakeRef(RefStringChar, text, IndexValue(index), type_float, false);
  }
  if (kind == kTypePointer) {
    QccType *target = ref.type->target ? ref.type->target : ref.type;
    QccValue pointer = ReadRef(&ref, true);
    index = ScaleIndex(IndexValue(index), target->size ? target->size : 1);
    return MakeRef(RefPointer, pointer, index, target, false);
  }
  ParseError(kWarnGeneral, "array index on non-array");
}

// Names compare as the scanner compares names.
bool SameName(const char *a, const char *b) {
  return FlagOn(FlagCaseinsens) ? strcasecmp(a, b) == 0 : strcmp(a, b) == 0;
}

// The definition made for member `memberName` of the struct definition
// `def` (the members follow it up to its last sub-definition), or null.
QccDef *MemberDefOf(const QccDef *def, const char *memberName) {
  if (!def || !def->name || !LastSub(def)) return nullptr;
  size_t length = strlen(def->name);
  for (QccDef *d = DefNext(def); d; d = DefNext(d)) {
    if (DefRoot(d) == DefRoot(def) && d->name && strncmp(d->name, def->name, length) == 0 &&
        d->name[length] == '.' && SameName(d->name + length + 1, memberName))
      return d;
    if (d == LastSub(def)) break;
  }
  return nullptr;
}

// `[index]` after an array member of a struct (the "[" is current):
// `element` designates the member's first element. A variable index on a
// struct variable indexes the member's own definition, so that the
// targets without array instructions reach it through its accessors.
QccRef IndexMemberArray(const QccRef &whole, QccRef element,
                        const QccParam *member, const char *memberName) {
  LexNext();
  QccValue index = IndexValue(ParseExpressionValue(0));
  LexExpect("]");
  CheckIndex(index, member->arraySize, "(constant) array index out of bounds");
  uint32_t size = member->type && member->type->size ? member->type->size : 1;
  index = ScaleIndex(index, size);
  int32_t constant;
  bool plainStruct = whole.kind == RefValue && !whole.index.type &&
                     whole.base.def && whole.base.offset == 0;
  QccDef *array = plainStruct && !ConstantIndex(index, &constant)
                      ? MemberDefOf(whole.base.def, memberName)
                      : nullptr;
  if (array && DefArraySize(array) == int32_t(member->arraySize)) {
    ReleaseRef(element.index);
    TakeRef(array);
    ReleaseRef(element.base);
    return MakeRef(RefArrayElement, QccValue{array, 0, member->type}, index,
                   member->type, element.readOnly);
  }
  index = AccumulateIndex(element, index);
  return MakeRef(element.kind, element.base, index, member->type,
                 element.readOnly);
}

// `ref.member` on a struct or union, or on a pointer to one.
QccRef MemberRef(QccRef ref, const char *memberName) {
  QccType *type = ref.type;
  bool viaPointer = KindOf(type) == kTypePointer;
  if (viaPointer) type = type->target;
  int kind = KindOf(type);
  if (kind != kTypeStruct && kind != kTypeUnion)
    ParseError(kWarnGeneral,
               "indirection in something that is not a struct or union");
  char name[256];
  if (type->size == 0)
    ParseError(kWarnGeneral, "%s was not defined yet",
               TypeName(type, name, sizeof name));
  const QccParam *member = nullptr;
  for (uint32_t i = 0; i < type->paramCount; i++)
    if (type->params[i].name && SameName(type->params[i].name, memberName)) {
      member = &type->params[i];
      break;
    }
  if (!member)
    ParseError(kWarnGeneral, "%s is not a member of %s", memberName,
               TypeName(type, name, sizeof name));
  QccValue offset = IndexImmediate(static_cast<int32_t>(member->offset));
  QccRef result;
  if (viaPointer) {
    // The pointer's value is the base; the member offset is the index.
    if (ref.kind != RefValue || ref.index.type) ref = ReadForIndexing(&ref);
    ReleaseRef(offset);
    result = MakeRef(RefPointer, ref.base,
                     IntegerImmediate(static_cast<int32_t>(member->offset)),
                     member->type, false);
  } else {
    if (ref.kind != RefValue && ref.kind != RefArrayElement &&
        ref.kind != RefPointer)
      ref = ReadForIndexing(&ref);
    QccValue index = AccumulateIndex(ref, offset);
    result = MakeRef(ref.kind == RefPointer ? RefPointer : RefArrayElement,
                     ref.base, index, member->type, ref.readOnly);
  }
  if (member->arraySize > 0 && TokenIs("["))
    return IndexMemberArray(ref, result, member, memberName);
  if (member->arraySize > 0 && !TokenIs("[")) {
    ReportWarning(kWarnGeneral, "Is this still needed?");
    result = AddressOf(&result);
  }
  return result;
}

// The name of a field value for messages.
const char *FieldName(const QccValue &value) {
  return value.def && value.def->name && value.offset == 0 ? value.def->name
                                                           : "TEMP";
}

// The component 0-2 named by the name after the current ".", looked at
// without consuming anything, or -1 when it is not x, y or z.
int PeekComponentName() {
  const char *p = g_lexer.scanPos;
  if (!p) return -1;
  while (*p == ' ' || *p == '\t') p++;
  if (*p < 'x' || *p > 'z') return -1;
  char after = p[1];
  if ((after >= 'a' && after <= 'z') || (after >= 'A' && after <= 'Z') ||
      (after >= '0' && after <= '9') || after == '_')
    return -1;
  return *p - 'x';
}

// `vector.x`, `.y` or `.z` (the "." is current): that component, as an
// index would give it; read-only on a temporary value.
QccRef ComponentRef(QccRef ref, int component) {
  LexNext();
  LexNext();
  bool temporary = ref.kind == RefValue && ref.base.def && TempSlotOf(ref.base.def);
  QccRef result = IndexRef(ref, IndexImmediate(component));
  if (temporary) result.readOnly = 1;
  return result;
}

// True when a "." after a value of this type may name a vector component.
bool HasComponents(const QccType *type) {
  int kind = KindOf(type);
  return kind == kTypeVector ||
         (kind == kTypeField && type->target &&
          KindOf(type->target) == kTypeVector);
}

// Indexing, struct members and .length: the postfixes within one value,
// applied to the reference in place.
void ApplyValuePostfixes(QccRef *target) {
  QccRef &ref = *target;
  int32_t start = g_program.numStatements;
  bool memberTerm = g_expr.entityMemberTerm;
  g_expr.entityMemberTerm = false;
  for (;;) {
    // The component of e.f.y, e.s.f.y or e.a[1].y is taken on the entity's
    // field (see ParseEntityMemberAfterDot).
    if (memberTerm && IsHeldVectorField(ref) && (TokenIs("[") || TokenIs(".")))
      return;
    if (TokenIs("[")) {
      LexNext();
      QccValue index = ParseExpressionValue(0);
      LexExpect("]");
      ref = IndexRef(ref, index);
      continue;
    }
    if (!TokenIs(".")) break;
    if (ref.kind == RefArray) {
      LexNext();
      LexExpect("length");
      int32_t size = ref.base.def ? DefArraySize(ref.base.def) : 0;
      ReleaseRef(ref.base);
      g_program.numStatements = start;
      ref = RefFromValue(IntegerImmediate(size));
      ref.readOnly = 1;
      continue;
    }
    int component = HasComponents(ref.type) ? PeekComponentName() : -1;
    if (component >= 0) {
      ref = ComponentRef(ref, component);
      continue;
    }
    int kind = KindOf(ref.type);
    bool pointerToAggregate =
        kind == kTypePointer && ref.type->target &&
        (KindOf(ref.type->target) == kTypeStruct ||
         KindOf(ref.type->target) == kTypeUnion);
    if (kind != kTypeStruct && kind != kTypeUnion && !pointerToAggregate)
      break;
    LexNext();
    const char *member = LexParseName();
    ref = MemberRef(ref, member);
  }
}

// Marks the term after an entity's "." for its first postfix; the mark
// is gone after the term, also when it ends in an error.
struct MemberTermMark {
  MemberTermMark() { g_expr.entityMemberTerm = true; }
  ~MemberTermMark() { g_expr.entityMemberTerm = false; }
};


// True when the current token is a . on an entity value.
bool AtEntityMember(const QccRef &ref) {
  return KindOf(ref.type) == kTypeEntity && TokenIs(".");
}

}  // namespace

// One member on an entity after its ".": a field, a computed field or a
// method.
QccRef ParseEntityMemberAfterDot(QccRef ref, bool *more) {
  ApplyEntityMember(&ref, more);
  return ref;
}

namespace {

// One . on an entity or an accessor value, the current token, applied to
// the reference in place; *more is set when further postfixes may follow.
void ApplyMemberStep(QccRef *ref, bool *more) {
  if (AtAccessorMember(*ref)) {
    *ref = ParseAccessorMember(*ref, more);
    return;
  }
  LexNext();
  ApplyEntityMember(ref, more);
}

}  // namespace

// ParseEntityMemberAfterDot on the entity's reference in place, which
// becomes the member's.
void ApplyEntityMember(QccRef *target, bool *more) {
  QccRef &ref = *target;
  *more = false;
  QccType *cls = ref.type;
  QccValue entity = ReadRef(&ref, true);
  QccValue field;
  if (LexCheckPunct("(")) {
    field = ParseExpressionValue(0);
    LexExpect(")");
  } else {
    MemberTermMark mark;
    QccRef member = ParseTerm(cls, false);
    field = ReadRef(&member, true);
  }
  int fieldKind = KindOf(field.type);
  if (fieldKind == kTypeField || fieldKind == kTypeVariant) {
    QccType *valueType = fieldKind == kTypeVariant ? type_variant
                         : field.type->target      ? field.type->target
                                                   : field.type;
    *more = true;
    ref = MakeRef(RefField, entity, field, valueType, false);
    return;
  }
  if (field.def && field.def->name && strstr(field.def->name, "::")) {
    ref = MakeRef(RefMethod, entity, field, field.type, false);
    return;
  }
  if (cls->parent)
    ParseError(kErrorGeneral, "%s is not a field of class %s", FieldName(field),
               cls->name ? cls->name : "");
  ParseError(kErrorGeneral, "%s is not a field", FieldName(field));
}

// Indexing, struct members and .length, then entity and accessor members,
// as long as they follow one another (a loop, so that no chain can exhaust
// the stack).
void ApplyPostfixChain(QccRef *ref) {
  for (;;) {
    ApplyValuePostfixes(ref);
    if (!AtAccessorMember(*ref) && !AtEntityMember(*ref)) return;
    bool more = false;
    ApplyMemberStep(ref, &more);
    if (!more) return;
  }
}

// The vector constructor [x, y, z].
QccRef ParseVectorConstructor() { return ParseVectorComponents("]"); }

// The three components of a vector after its opening "[" or "{" (the
// current token) up to `close`; missing components are 0.
QccRef ParseVectorComponents(const char *close) {
  LexNext();
  QccValue parts[3];
  if (FlagOn(FlagAcc)) {
    for (int i = 0; i < 3; i++) {
      QccRef part = ParseUnary(kExprNoComma);
      parts[i] = ReadRef(&part, true);
      if (i < 2) LexCheckPunct(",");
    }
  } else {
    parts[0] = ParseExpressionValue(kExprNoComma);
    for (int i = 1; i < 3; i++)
      parts[i] = LexCheckPunct(",") ? ParseExpressionValue(kExprNoComma)
                                    : FloatImmediate(0);
  }
  LexExpect(close);
  int constants = 0, zeros = 0;
  for (const QccValue &part : parts) {
    int kind = KindOf(part.type);
    if (kind != kTypeFloat && kind != kTypeInteger)
      ParseError(kErrorTypeMismatch,
                 "Argument not a single numeric value in vector constructor");
    if (IsConstantValue(part)) {
      constants++;
      if (ConstantWord(part) == 0) zeros++;
    }
  }
  float values[3];
  if (constants == 3) {
    for (int i = 0; i < 3; i++) {
      uint32_t word = ConstantWord(parts[i]);
      if (KindOf(parts[i].type) == kTypeInteger) {
        values[i] = static_cast<float>(static_cast<int32_t>(word));
      } else {
        memcpy(&values[i], &word, sizeof(float));
      }
      parts[i].def->referenced = true;
      ReleaseRef(parts[i]);
    }
    return RefFromValue(VectorImmediate(values[0], values[1], values[2]));
  }
  if (zeros == 2) {
    int which = 0;
    for (int i = 0; i < 3; i++)
      if (!(IsConstantValue(parts[i]) && ConstantWord(parts[i]) == 0))
        which = i;
      else
        ReleaseRef(parts[i]);
    QccValue component = parts[which];
    if (KindOf(component.type) == kTypeInteger)
      component = ConvertToKind(component, kTypeFloat, false);
    QccValue unit = VectorImmediate(which == 0 ? 1.0f : 0.0f,
                                    which == 1 ? 1.0f : 0.0f,
                                    which == 2 ? 1.0f : 0.0f);
    return RefFromValue(EmitOperation(OP_MUL_VF, unit, component, 0, nullptr));
  }
  QccValue temp = NewTemp(type_vector);
  for (int i = 0; i < 3; i++) {
    QccValue word{temp.def, i, type_float};
    int row = KindOf(parts[i].type) == kTypeInteger ? OP_STORE_IF : OP_STORE_F;
    EmitOperation(row, parts[i], word, kEmitKeepB | kEmitNoResult, nullptr);
  }
  return RefFromValue(temp);
}

// Initializers of plain values and functions: array lists, builtin numbers
// and bodies, expression values stored at run time or into the globals
// table, the redeclaration rules, and skipping an initializer unparsed.
#include <cstring>

#include "compiler/codegen/definition_notes.h"
#include "compiler/codegen/defs.h"
#include "compiler/codegen/emit.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"
#include "compiler/parser/parser_internal.h"

namespace {

// Word `i` of a value's storage.
uint32_t ValueWord(const QccValue &v, uint32_t i) {
  return DefValue(v.def)[v.def->offset + uint32_t(v.offset) + i];
}

// The store row for one word of `type`.
int WordStoreOp(const QccType *type) {
  switch (type->kind) {
    case kTypeFunction: return OP_STORE_FNC;
    case kTypeEntity: return OP_STORE_ENT;
    case kTypeField: return OP_STORE_FLD;
    case kTypeInteger: return OP_STORE_I;
    default: return OP_STORE_F;
  }
}

// One store of the initializer through the emitter, so that a target
// without the row gets its replacement sequence.
void EmitInitializerStore(int op, const QccValue &from, const QccValue &to) {
  EmitOperation(op, from, to, kEmitKeepA | kEmitKeepB | kEmitNoResult);
}

// Stores emitted for a local initialised at run time.
void EmitRuntimeStores(QccDef *def, uint32_t offset, QccType *type,
                       const QccValue &value) {
  uint32_t size = type->size, w = 0;
  for (; size - w >= 3; w += 3)
    EmitInitializerStore(
        OP_STORE_V, QccValue{value.def, value.offset + int32_t(w), type_vector},
        QccValue{def, int32_t(offset + w), type_vector});
  int op = WordStoreOp(type);
  QccType *wordType = (type->size == 1) ? type : type_float;
  if (type->size != 1) op = OP_STORE_F;
  for (; w < size; ++w)
    EmitInitializerStore(op,
                         QccValue{value.def, value.offset + int32_t(w), wordType},
                         QccValue{def, int32_t(offset + w), wordType});
}

// The builtin renumbering allowed for parseentitydata (#608 to #613).
bool RenumberParseEntityData(QccDef *def, uint32_t word) {
  if (DefArraySize(def) || !def->type || def->type->kind != kTypeFunction ||
      strcmp(def->name, "parseentitydata") != 0)
    return false;
  int32_t index = int32_t(word);
  if (index <= 0 || index >= g_program.numFunctions) return false;
  QccFunction &f = g_program.functions[index];
  if (f.builtin != 608 && f.builtin != 613) return false;
  if (f.builtin == 608) f.builtin = 613;
  ReportWithDefinitionNote(
      kWarnBuiltinMismatch, def,
      "incompatible redeclaration. Please validate builtin numbers. "
      "parseentitydata is #613");
  return true;
}

}  // namespace

// Puts a value into the definition: at run time for an ordinary local,
// else into its storage (first value) or compared (a redeclaration).
void StoreInitializerValue(QccDef *def, uint32_t offset, QccType *type,
                           const QccValue &value) {
  if (DefScope(def) && !def->constant && !def->isStatic) {
    if (def->initialised)
      ParseError(kErrorIncompatibleRedeclaration, "%s initialised twice",
                 def->name);
    EmitRuntimeStores(def, offset, type, value);
    ReleaseRef(value);
    return;
  }
  if (!value.def || !value.def->constant) {
    ReportWithDefinitionNote(kErrorNotConstant, def,
                             "initializer is not constant");
    if (value.def) value.def->referenced = true;
  }
  if (value.def && !value.def->initialised) {
    ReportWithDefinitionNote(
        kWarnUninitialised, value.def,
        "initializer is not initialised, %s will be treated as 0",
        value.def->name && value.def->name[0] ? value.def->name : "TEMP");
  }
  uint32_t *target = DefValue(def) + def->offset + offset;
  if (def->initialised == 0 || def->initialised == 3) {
    for (uint32_t i = 0; i < type->size; ++i)
      target[i] = value.def ? ValueWord(value, i) : 0;
  } else {
    for (uint32_t i = 0; i < type->size; ++i) {
      uint32_t word = value.def ? ValueWord(value, i) : 0;
      if (target[i] == word) continue;
      if (RenumberParseEntityData(def, target[i])) continue;
      ParseError(kErrorIncompatibleRedeclaration, "incompatible redeclaration");
    }
  }
  ReleaseRef(value);
}

namespace {

// The function record a body or builtin initializer makes.
QccFunction *ParseFunctionValue(QccDef *def, QccType *type) {
  if (LexCheckPunct("#") || LexCheckPunct(":")) {
    if (QccFunction *body = SkipBuiltinAfterBody(def)) return body;
    return ParseBuiltinValue(def, type);
  }
  if (g_parser.wrapping) {
    g_parser.wrapping = false;  // nested bodies are not wrapping ones
    return ParseWrappingBody(def, type);
  }
  if (def->initialised == 1) {
    uint32_t index = DefValue(def)[def->offset];
    bool builtin = index > 0 && int32_t(index) < g_program.numFunctions &&
                   g_program.functions[index].builtin != 0;
    if (!strcmp(def->name, "anglemod") && builtin) {
      ReportWithDefinitionNote(kWarnAlreadyBuiltin, def,
                               "%s already declared as builtin", def->name);
      def->initialised = 3;
    } else {
      ParseError(kErrorIncompatibleRedeclaration,
                 "redeclaration of function body");
    }
  }
  if (g_defs.currentFunction) return ParseNestedFunctionBody(def, type);
  return ParseFunctionBody(def, type);
}

}  // namespace

// The recursive worker: one value (or list) for `type` at `offset`.
void ParseInitializer(int32_t arraySize, QccDef *def, uint32_t offset,
                      QccType *type) {
  if (ParseDataInitializer(arraySize, def, offset, type)) return;
  if (arraySize > 0) {
    LexExpect("{");
    for (int32_t n = 0; !LexCheckPunct("}") && n < arraySize; ++n) {
      ParseInitializer(0, def, offset + uint32_t(n) * type->size, type);
      if (!LexCheckPunct(",")) {
        LexExpect("}");
        break;
      }
    }
    return;
  }
  QccValue value;
  if (type->kind == kTypeFunction && g_lexer.tokenKind == TokenPunct) {
    QccFunction *f = ParseFunctionValue(def, type);
    value = IntegerImmediate(FunctionIndex(f));
    value.type = type;
  } else if (type->kind == kTypeVector && TokenIs("{")) {
    value = ParseVectorBraceValue();
  } else {
    value = ParseInitializerValue(type);
  }
  StoreInitializerValue(def, offset, type, value);
}

namespace {

// Skips tokens up to the "}" closing the group opened by the current "{".
void SkipBalanced(const char *open, const char *close) {
  int depth = 0;
  do {
    if (g_lexer.tokenKind == TokenEof)
      ParseError(kWarnGeneral, "Unexpected EOF");
    if (TokenIs(open)) ++depth;
    else if (TokenIs(close)) --depth;
    LexNext();
  } while (depth > 0);
}

}  // namespace

// The initializer of a whole definition, which then counts as initialised.
void ParseDefinitionInitializer(QccDef *def) {
  ParseInitializer(DefArraySize(def), def, 0, def->type);
  if (def->initialised == 0 || def->initialised == 3) def->initialised = 1;
}

// Skips an initializer: a "[...]" group, then a "{...}" group, "_(value)"
// for a string, or an optional "#" and the tokens up to "," or ";".
void SkipInitializer(const QccType *type) {
  if (TokenIs("[")) SkipBalanced("[", "]");
  if (TokenIs("{")) {
    SkipBalanced("{", "}");
    return;
  }
  if (type && type->kind == kTypeString && g_lexer.tokenKind == TokenName &&
      !strcmp(g_lexer.tokenText, "_")) {
    LexNext();
    LexExpect("(");
    LexNext();
    LexExpect(")");
    return;
  }
  LexCheckPunct("#");
  while (g_lexer.tokenKind != TokenEof && !TokenIs(",") &&
         !TokenIs(";"))
    LexNext();
}

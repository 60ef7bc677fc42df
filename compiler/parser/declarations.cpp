// Declaration statements: the dispatch, the modifiers, the type, the
// declarators with their array sizes and parameter lists, the creation
// flags, the effects of the modifiers on each definition, and the end of
// the statement with its documentation comment.
#include <cstring>

#include "compiler/codegen/definition_notes.h"
#include "compiler/codegen/defs.h"
#include "compiler/codegen/program.h"
#include "compiler/codegen/vector_index.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/pragma_settings.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"
#include "compiler/parser/parser_internal.h"

ParserState g_parser;

namespace {

// What one declaration statement carries from declarator to declarator.
struct DeclStatement {
  DeclModifiers mods;
  QccType *type;          // replaced by a function type after "name(...)"
  bool typeHadParamList;  // the parsed type carried a parameter list
  bool warnedNested;      // warning 55 already given
  const char *className;  // class named with "::", or null
  QccDef *last;           // definition of the last declarator
};

// The modifiers' starting values for one statement.
DeclModifiers DefaultModifiers() {
  DeclModifiers m{};
  m.isStatic = g_pragmas.defaultStatic;
  m.noref = g_pragmas.defaultNoref;
  return m;
}

// The words ParseOneModifier tests, for the quick test before them.
const char *const kModifierWords[] = {
    "extern", "shared", "const", "var",    "static", "nonstatic", "noref",
    "unused", "used",   "nosave", "strip", "ignore", "inline",    "wrap", nullptr};

// One modifier keyword, if the current token is an enabled one.
bool ParseOneModifier(DeclModifiers &m) {
  static const LexKeywordSet kSet = MakeLexKeywordSet(kModifierWords);
  if (!LexMayBeKeyword(kSet)) return false;
  bool inFunction = g_defs.currentFunction != nullptr;
  if (LexCheckKeyword(KeywordOn(KeywordExtern), "extern")) {
    m.isExtern = true;
  } else if (LexCheckKeyword(KeywordOn(KeywordShared), "shared")) {
    if (inFunction) ParseError(kErrorSharedLocal, "Cannot have shared locals");
    m.shared = true;
  } else if (LexCheckKeyword(KeywordOn(KeywordConst), "const")) {
    m.isConst = true;
  } else if (LexCheckKeyword(KeywordOn(KeywordVar), "var")) {
    m.isVar = true;
  } else if (LexCheckKeyword(KeywordOn(KeywordStatic), "static")) {
    m.isStatic = true;
  } else if (!inFunction &&
             LexCheckKeyword(KeywordOn(KeywordNonstatic), "nonstatic")) {
    m.isStatic = false;
  } else if (LexCheckKeyword(KeywordOn(KeywordNoref), "noref") ||
             LexCheckKeyword(KeywordOn(KeywordUnused), "unused")) {
    m.noref = true;
  } else if (LexCheckKeyword(KeywordOn(KeywordUsed), "used")) {
    m.used = true;
  } else if (LexCheckKeyword(KeywordOn(KeywordNosave), "nosave")) {
    m.nosave = true;
  } else if (LexCheckKeyword(KeywordOn(KeywordStrip), "strip") ||
             LexCheckKeyword(KeywordOn(KeywordIgnore), "ignore")) {
    m.strip = true;
  } else if (LexCheckKeyword(KeywordOn(KeywordInline), "inline")) {
    m.isInline = true;
  } else if (!inFunction && LexCheckKeyword(false, "wrap")) {
    m.wrap = true;
  } else {
    return false;
  }
  return true;
}

// A type followed directly by ";": struct members as fields, silent type
// declarations, or error 118.
void DeclareNamelessType(QccType *type) {
  if (type->kind == kTypeField && type->target &&
      (type->target->kind == kTypeStruct || type->target->kind == kTypeUnion)) {
    ExpandFieldMembers(type, "", g_defs.currentFunction, &g_program.numFields,
                       kDefSaved | kDefConstant);
  } else if (!((type->kind == kTypeStruct && type->name &&
                strcmp(type->name, "struct") != 0) ||
               (type->kind == kTypeEntity && type != type_entity) ||
               type->kind == kTypeAccessor)) {
    char name[256];
    ParseError(kErrorUnnamedType, "type (%s) with no name",
               TypeName(type, name, sizeof name));
  }
  LexNext();
}

// The creation flags of a declarator.
uint32_t CreationFlags(const DeclModifiers &m, const QccType *type) {
  uint32_t flags = 0;
  if (!m.nosave) flags |= kDefSaved;
  if (m.isStatic) flags |= kDefStatic;
  if (m.isConst || (!m.isVar && type->kind == kTypeFunction &&
                    !g_defs.currentFunction))
    flags |= kDefConstant;
  if (m.isInline) flags |= kDefInline;
  if (m.strip) flags |= kDefStrip;
  else if (m.used) flags |= kDefUsed;
  return flags;
}

// Gives a field definition its slots, or checks the slots it has.
void AssignFieldSlots(QccDef *def) {
  def->initialised = 1;
  uint32_t words = def->type->size * uint32_t(DefArraySize(def) > 0 ? DefArraySize(def) : 1);
  uint32_t *value = DefValue(def) + def->offset;
  if (value[0]) {
    for (uint32_t i = 0; i < words; ++i) {
      if (value[i] == value[0] + i) continue;
      ReportWithDefinitionNote(kWarnGeneral, def, "Inconsistant field def:");
      break;
    }
    return;
  }
  for (uint32_t i = 0; i < words; ++i) {
    if (value[i]) {
      ReportWithDefinitionNote(kWarnGeneral, def,
                               "Field def already has a value:");
    }
    value[i] = uint32_t(g_program.numFields) + i;
  }
  g_program.numFields += int32_t(words);
}

// The "constant" state of a definition declared without a value; field
// slots are given here. Copies the state to the sub-definitions.
void SettleUninitialised(QccDef *def, const DeclModifiers &m,
                         const QccType *type) {
  int32_t constant;
  if (type->kind == kTypeFunction) {
    constant = m.isVar ? 0 : 1;
    if (m.strip) def->referenced = true;
  } else if (m.strip) {
    constant = m.isConst ? 1 : 0;
    def->referenced = true;
  } else if (type->kind == kTypeField) {
    if (m.isConst) constant = 2;
    else if (m.isVar || (g_defs.currentFunction && !m.isStatic)) constant = 0;
    else constant = 1;
    def->constant = constant;
    if (constant && !def->initialised) AssignFieldSlots(def);
  } else {
    constant = m.isConst ? 1 : 0;
  }
  for (QccDef *d = def; d; d = DefNext(d)) {
    d->constant = constant;
    d->initialised = def->initialised;
    if (d == LastSub(def)) break;
  }
}

// Restores the current class when an initializer ends, also on errors.
struct ClassScope {
  QccType *saved;
  explicit ClassScope(QccType *c) : saved(g_defs.currentClass) {
    if (c) g_defs.currentClass = c;
  }
  ~ClassScope() { g_defs.currentClass = saved; }
};

// True when the declarator's value follows: "=", or for a function a
// token starting with "[", "{" or ":".
bool ValueFollows(const QccType *type) {
  if (LexCheckPunct("=")) return true;
  if (type->kind != kTypeFunction || g_lexer.tokenKind != TokenPunct)
    return false;
  char c = g_lexer.tokenText[0];
  return c == '[' || c == '{' || c == ':';
}

// Marks the value being parsed as the body of a "__wrap" declarator.
struct WrappingScope {
  bool saved;
  explicit WrappingScope(bool wrap) : saved(g_parser.wrapping) {
    g_parser.wrapping = wrap;
  }
  ~WrappingScope() { g_parser.wrapping = saved; }
  WrappingScope(const WrappingScope &) = delete;
  WrappingScope &operator=(const WrappingScope &) = delete;
};

// The initializer path of a declarator.
void ParseDeclaratorValue(QccDef *def, const DeclModifiers &m,
                          QccType *classType) {
  if (def->shared)
    ParseError(kErrorSharedInitialised,
               "shared values may not be assigned an initial value");
  if (m.strip || g_session.prototyping) {
    if (m.strip) {
      if (!def->initialised) def->initialised = 3;
      def->referenced = true;
    }
    SkipInitializer(def->type);
    return;
  }
  def->constant = (m.isConst || (!m.isVar && !g_defs.currentFunction)) ? 1 : 0;
  ClassScope scope(classType);
  WrappingScope wrapping(m.wrap);
  ParseDefinitionInitializer(def);
}

// Applies the modifiers to a new definition, then its value if any.
void ApplyModifiers(QccDef *def, const DeclModifiers &m, QccType *type,
                    QccType *classType) {
  NoteVectorDefinitionTouched(def);  // the state below may change
  bool isFunction = type->kind == kTypeFunction;
  if (m.noref) {
    def->referenced = true;
    if (isFunction && !def->initialised) def->initialised = 3;
  }
  if (m.shared && !(m.noref && isFunction) && !def->initialised) {
    def->initialised = 1;
    def->shared = true;
  }
  if (m.isExtern) def->initialised = 2;
  if (m.isStatic) {
    if (def->file != g_lexer.fileNameOffset)
      ParseError(kErrorIncompatibleRedeclaration,
                 "can't redefine non-static as static");
    def->isStatic = true;
  }
  if (type->kind == kTypeField && g_lexer.tokenKind == TokenName &&
      !strcmp(g_lexer.tokenText, "alias"))
    ParseError(kErrorGeneral,
               "JEXQCC does not support this variant of decompiled hexenc\n"
               "Please obtain the original version released by Raven "
               "Software instead.");
  bool hasValue = ValueFollows(type);
  if (m.wrap && (!isFunction || !hasValue))
    ParseError(kWarnGeneral, "__wrap needs a function body");
  if (hasValue)
    ParseDeclaratorValue(def, m, classType);
  else
    SettleUninitialised(def, m, type);
}

// The class named before "::", which must be a known class type.
QccType *NamedClass(const char *className) {
  QccType *c = FindNamedType(className);
  if (!c || !c->parent)
    ParseError(kErrorBadTypeDefinition, "%s is not a class\n", className);
  return c;
}

// One declarator: name, array size, parameter list, definition, value.
void ParseDeclarator(DeclStatement &s) {
  const char *name = LexParseName();
  if (!s.className && LexCheckPunct("::")) {
    s.className = name;
    name = LexParseName();
  }
  int32_t arraySize = 0;
  QccValue variableCount = NoValue();
  bool variableLength = false;
  if (TokenIs("[") &&
      !(s.type->kind == kTypeFunction && StateClauseFollows())) {
    LexNext();
    arraySize = ParseDeclaratorArraySize(name, &variableCount);
    variableLength = arraySize < 0;
  }
  bool listHere = s.typeHadParamList && !s.last;
  if (LexCheckPunct("(")) {
    listHere = true;
    if (s.typeHadParamList && !s.warnedNested) {
      ReportWarning(kWarnFunctionReturnsFunction,
                    "Function returning function. Is this what you meant? "
                    "(suggestion: use typedefs)");
      s.warnedNested = true;
    }
    s.type = ParseParamList(false, s.type);
  }
  QccType *classType = nullptr;
  const char *defName = name;
  if (s.className) {
    classType = NamedClass(s.className);
    size_t length = strlen(s.className) + strlen(name) + 3;
    char *joined = static_cast<char *>(HunkAlloc(length));
    snprintf(joined, length, "%s::%s", s.className, name);
    defName = joined;
  }
  uint32_t flags = CreationFlags(s.mods, s.type);
  if (variableLength) {
    s.last = DeclareVariableLengthArray(s.type, defName, variableCount, flags);
    return;
  }
  // A class member must have been declared in its class: the class
  // definition made "<class>::<member>" for every method and static member.
  QccDef *def = FindOrCreateDef(s.type, defName, g_defs.currentFunction,
                                classType ? kDefLookup : kDefCreate, arraySize,
                                flags);
  if (!def)
    ParseError(kErrorBadTypeDefinition, "%s is not part of class %s", name,
               s.className ? s.className : "");
  s.last = def;
  g_parser.paramNamesFromType = !listHere;
  ApplyModifiers(def, s.mods, s.type, classType);
  ReleaseRef(def);
}

// The end of the statement: ";" with its documentation comment.
void EndDeclaration(DeclStatement &s) {
  const char *comment = nullptr;
  if (LexCheckPunctCapture(";", &comment)) {
    if (comment && s.last) SetDefComment(s.last, comment);
    return;
  }
  if (s.type->kind == kTypeFunction) return;
  ReportWarning(kWarnMissingSemicolon,
                "Missing semicolon at end of definition");
}

// Modifiers, type and declarators of the general form.
void ParseGeneralDeclaration(DeclStatement &s) {
  while (ParseOneModifier(s.mods)) {
  }
  s.type = ParseType(false, false);
  if (!s.type) return;
  s.typeHadParamList = g_typeParse.typeHadParamList;
  if (s.mods.isExtern && s.type->kind != kTypeFunction) {
    HostPrint("Only functions may be defined as external (yet)\n");
    s.mods.isExtern = false;
  }
  if (TokenIs(";")) {
    DeclareNamelessType(s.type);
    return;
  }
  if (FlagOn(FlagAcc) && !g_defs.currentFunction &&
      ParseReaccFunctionDeclaration(s.type, s.mods))
    return;
  do {
    ParseDeclarator(s);
  } while (LexCheckPunct(","));
  EndDeclaration(s);
}

}  // namespace

// One declaration statement.
void ParseDeclarationStatement() {
  g_expr.assumedType = nullptr;
  DeclStatement s{};
  s.mods = DefaultModifiers();
  while (LexCheckPunct(";")) {
  }
  if (g_lexer.tokenKind == TokenEof) return;
  if (LexCheckKeyword(KeywordOn(KeywordEnum), "enum")) {
    ParseEnum(false);
    LexExpect(";");
    return;
  }
  if (LexCheckKeyword(KeywordOn(KeywordEnumflags), "enumflags")) {
    ParseEnum(true);
    LexExpect(";");
    return;
  }
  if (LexCheckKeyword(KeywordOn(KeywordTypedef), "typedef")) {
    ParseTypedef();
    return;
  }
  if (FlagOn(FlagAcc) && ParseReaccOpener()) return;
  if (!g_defs.currentFunction && ParseReaccSectionForm()) return;
  ParseGeneralDeclaration(s);
}

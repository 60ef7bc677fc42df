// The declaration forms of reacc sources (acc flag): CodeSys, the var,
// function and objdata section openers, the declarations of each section,
// and "type function name(...);" with its body.
#include <cstring>

#include "compiler/codegen/definition_notes.h"
#include "compiler/codegen/defs.h"
#include "compiler/codegen/program.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/pragma_settings.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"
#include "compiler/parser/parser_internal.h"

namespace {

// Handles acc-style source through a section state: an opener word sets g_parser.reaccSection, and
// later calls at file scope read it to choose how a bare name is declared. Sections last until
// another opener replaces them. "type function name(...)" works apart from the sections and fills
// the definition with a function table index. Telling "name :" from ordinary declarations takes
// one token of look-ahead, for which this holds a saved lexer state.
LexerState g_peekLexer;

// True when the current token is a name and the next one is ":".
bool NameAndColonFollow() {
  if (g_lexer.tokenKind != TokenName) return false;
  // LexNext replaces the current token, so the whole lexer state is copied and put back whatever
  // the answer. The caller still finds the name as its current token.
  g_peekLexer = g_lexer;
  LexNext();
  bool colon = TokenIs(":");
  g_lexer = g_peekLexer;
  return colon;
}

// Declares a void marker global unless it exists.
void DeclareMarker(const char *name) {
  QccDef *old = LookupDef(name, nullptr, -1, 0);
  // Lookup and creation both hand over a reference that must be released. An existing marker is
  // kept, so repeated section openers declare it once.
  if (old) {
    ReleaseRef(old);
    return;
  }
  QccDef *def = FindOrCreateDef(type_void, name, nullptr, kDefCreate, 0, kDefSaved);
  if (def) ReleaseRef(def);
}

// A reacc type word: object, string, real, vector or pfunc.
QccType *ParseReaccTypeWord() {
  bool acc = FlagOn(FlagAcc);
  if (LexCheckKeyword(acc, "object")) return type_entity;
  // "string" and "vector" depend on their own keyword switches, while the other words need the acc
  // flag.
  if (LexCheckKeyword(KeywordOn(KeywordString), "string")) return type_string;
  if (LexCheckKeyword(acc, "real")) return type_float;
  if (LexCheckKeyword(KeywordOn(KeywordVector), "vector")) return type_vector;
  if (LexCheckKeyword(acc, "pfunc")) return type_function;
  // ParseError leaves by exception, so there is no value to return here.
  ParseError(kErrorBadOperandType, "Bad type\n");
}

// A float immediate's value as a word; parse error otherwise.
float ParseReaccNumber() {
  if (g_lexer.tokenKind != TokenImmediate ||
      (g_lexer.immediateKind != ImmediateFloat &&
       g_lexer.immediateKind != ImmediateInteger))
    ParseError(kErrorBadOperandType, "Bad type\n");
  float f = g_lexer.immediateKind == ImmediateFloat
                ? g_lexer.immediateValue.floatValue
                : float(g_lexer.immediateValue.intValue);
  LexNext();
  return f;
}

// "name : type ;" of the object data section.
void DeclareObjectField() {
  const char *name = LexParseName();
  LexExpect(":");
  QccType *type = FieldOf(ParseReaccTypeWord());
  LexExpect(";");
  QccDef *def = FindOrCreateDef(type, name, nullptr, kDefCreate, 0,
                                kDefSaved | kDefConstant);
  // A repeated declaration keeps its first field offsets and reserves no further space.
  if (!def->initialised) {
    def->initialised = 1;
    uint32_t *value = DefValue(def) + def->offset;
    // Each word gets its own field offset: with numFields at 10 and a size of 3, the words become
    // 10, 11 and 12, and numFields then moves to 13.
    for (uint32_t i = 0; i < type->size; ++i) {
      if (value[i]) {
        ReportWithDefinitionNote(kWarnGeneral, def,
                                 "Field def already has a value:");
      }
      value[i] = uint32_t(g_program.numFields) + i;
    }
    g_program.numFields += int32_t(type->size);
  }
  ReleaseRef(def);
}

// "name : type [= value] ; [system ;]" of the variables section.
void DeclareReaccVariable() {
  const char *name = LexParseName();
  LexExpect(":");
  QccType *type = ParseReaccTypeWord();
  QccDef *def = FindOrCreateDef(type, name, nullptr, kDefCreate, 0, kDefSaved);
  uint32_t *value = DefValue(def) + def->offset;
  // Only real and vector accept a value. After another type, "=" is left for the ";" check to
  // reject.
  if (type == type_float && LexCheckPunct("=")) {
    float f = ParseReaccNumber();
    // Copies the float's bits into the word unconverted, so 1.0 is stored as 0x3F800000.
    memcpy(value, &f, sizeof f);
  } else if (type == type_vector && LexCheckPunct("=")) {
    // The three components stand side by side without commas, as in "[1 0 2.5]".
    LexExpect("[");
    for (int i = 0; i < 3; ++i) {
      float f = ParseReaccNumber();
      memcpy(value + i, &f, sizeof f);
    }
    LexExpect("]");
  }
  LexExpect(";");
  if (LexCheckKeyword(FlagOn(FlagAcc), "system")) LexExpect(";");
  ReleaseRef(def);
}

// Skips a reacc function's body without compiling it.
void SkipReaccBody() {
  if (LexCheckKeyword(FlagOn(FlagAcc), "external")) {
    // Drops the single token after "external", whatever it is.
    LexNext();
    LexExpect(";");
    return;
  }
  // Anything before the opening brace is ignored; the end-of-file test keeps an absent body from
  // looping forever.
  while (!(TokenIs("{"))) {
    if (g_lexer.tokenKind == TokenEof)
      ParseError(kWarnGeneral, "Unexpected EOF");
    LexNext();
  }
  int depth = 0;
  // Starts on the "{" itself, so depth is 1 after the first pass. For "{ a { b } }" it runs 1, 2,
  // 1, 0, and the token after the last "}" becomes current.
  do {
    if (g_lexer.tokenKind == TokenEof)
      ParseError(kWarnGeneral, "Unexpected EOF");
    if (TokenIs("{")) ++depth;
    if (TokenIs("}")) --depth;
    LexNext();
  } while (depth > 0);
}

}  // namespace

// CodeSys and the section openers var, function and objdata.
bool ParseReaccOpener() {
  bool acc = FlagOn(FlagAcc);
  if (LexCheckKeyword(acc, "CodeSys")) {
    float crc = ParseReaccNumber();
    // Zero means no CRC is set, so an earlier "CodeSys 0;" does not block a second one.
    if (g_pragmas.forcedCrc)
      ParseError(kErrorNotSupported,
                 "progs crc was already specified - only one is allowed");
    g_pragmas.forcedCrc = uint32_t(int32_t(crc));
    LexExpect(";");
    return true;
  }
  if (g_lexer.tokenKind == TokenName && !strcmp(g_lexer.tokenText, "var") &&
      KeywordOn(KeywordVar)) {
    if (g_parser.reaccSection == ReaccObjectData) DeclareMarker("end_sys_fields");
    g_peekLexer = g_lexer;
    LexNext();
    if (NameAndColonFollow()) {
      // The variable's name is the current token again, so returning false leaves its declaration
      // still to be parsed.
      g_parser.reaccSection = ReaccVariables;
    } else {
      g_lexer = g_peekLexer;  // an ordinary "var" modifier follows
    }
    return false;
  }
  if (LexCheckKeyword(acc, "function")) {
    g_parser.reaccSection = ReaccFunctions;
    return true;
  }
  if (LexCheckKeyword(acc, "objdata")) {
    // The first objdata closes the globals; another one met while still in that section closes the
    // fields.
    DeclareMarker(g_parser.reaccSection == ReaccObjectData ? "end_sys_fields"
                                                           : "end_sys_globals");
    g_parser.reaccSection = ReaccObjectData;
    return false;
  }
  return false;
}

// The declaration of the current reacc section, at file scope.
bool ParseReaccSectionForm() {
  switch (g_parser.reaccSection) {
    case ReaccFunctions: {
      // A type name here begins an ordinary or "type function" declaration, so it is left
      // unconsumed.
      if (g_lexer.tokenKind != TokenName || FindNamedType(g_lexer.tokenText))
        return false;
      const char *name = LexParseName();
      // The semicolon is optional after a bare function name.
      LexCheckPunct(";");
      QccDef *def = FindOrCreateDef(type_function, name, nullptr, kDefCreate, 0,
                                    kDefSaved | kDefConstant);
      if (def) ReleaseRef(def);
      return true;
    }
    case ReaccObjectData:
      if (!NameAndColonFollow()) return false;
      DeclareObjectField();
      return true;
    case ReaccVariables:
      if (!NameAndColonFollow()) return false;
      DeclareReaccVariable();
      return true;
    default:
      return false;
  }
}

// "type function name ( reacc parameters ) ;" and the function's body.
bool ParseReaccFunctionDeclaration(QccType *returnType,
                                   const DeclModifiers &mods) {
  if (!LexCheckKeyword(FlagOn(FlagAcc), "function")) return false;
  const char *name = LexParseName();
  LexExpect("(");
  QccType *type = ParseReaccParamList(false, returnType);
  LexExpect(";");
  QccDef *def = FindOrCreateDef(type, name, nullptr, kDefCreate, 0, 0);
  // The definition exists by now, but it gets no function record or value when the body is
  // skipped.
  if (mods.strip || g_session.prototyping) {
    SkipReaccBody();
    ReleaseRef(def);
    return true;
  }
  def->referenced = true;
  // Checked before the body is compiled, while the table still has room for its record.
  if (g_program.numFunctions >= g_session.limits.maxFunctions)
    FatalError(kErrorGeneral, "Too many function defs");
  QccFunction *f = ParseFunctionBody(def, type);
  if (mods.isStatic) def->isStatic = true;
  def->initialised = 1;
  // The definition's word holds the function's table index, not a pointer.
  DefValue(def)[def->offset] = uint32_t(FunctionIndex(f));
  ReleaseRef(def);
  return true;
}

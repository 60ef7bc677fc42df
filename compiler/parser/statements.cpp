// The statement entry: picks the statement form at the current token, and
// the simple forms: return, exit, thinktime, state, the frame statement,
// assembler statements, local declarations, labels, the empty statement
// and expression statements.
#include <cstring>
#include <iterator>
#include <strings.h>

#include "compiler/codegen/calls.h"
#include "compiler/codegen/conversions.h"
#include "compiler/codegen/defs.h"
#include "compiler/codegen/emit.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/hash.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"
#include "compiler/parser/parser_internal.h"

namespace {

enum : int32_t { kMaxStatementDepth = 1000 };

// A word that opens a local declaration while its keyword is on.
struct DeclarationWord {
  const char *word;
  KeywordId keyword;
};

const DeclarationWord kDeclarationWords[] = {
    {"var", KeywordVar},         {"string", KeywordString},
    {"float", KeywordFloat},     {"entity", KeywordEntity},
    {"vector", KeywordVector},   {"integer", KeywordInteger},
    {"int", KeywordInt},         {"const", KeywordConst},
    {"class", KeywordClass},     {"static", KeywordClass},
    {"noref", KeywordNoref},     {"unused", KeywordUnused},
    {"used", KeywordUsed},       {"nosave", KeywordNosave},
    {"strip", KeywordStrip},     {"ignore", KeywordIgnore},
    {"inline", KeywordInline},   {"extern", KeywordExtern},
    {"shared", KeywordShared},   {"nonstatic", KeywordNonstatic},
    {"enum", KeywordEnum},       {"enumflags", KeywordEnumflags},
    {"typedef", KeywordTypedef}, {"struct", KeywordStruct},
    {"union", KeywordUnion},
};

// The declaration words grouped by first byte, so a name is compared only
// with the words that start like it.
struct DeclarationWordIndex {
  uint8_t order[std::size(kDeclarationWords)];  // word positions by first byte
  uint8_t first[256];                            // first position of a byte
  uint8_t count[256];                            // words starting with it
};

// Builds the index.
DeclarationWordIndex IndexDeclarationWords() {
  DeclarationWordIndex index{};
  uint8_t used = 0;
  for (int c = 1; c < 256; c++) {
    index.first[c] = used;
    for (size_t i = 0; i < std::size(kDeclarationWords); i++)
      if (static_cast<unsigned char>(kDeclarationWords[i].word[0]) == c) {
        index.order[used++] = static_cast<uint8_t>(i);
        index.count[c]++;
      }
  }
  return index;
}

// One bit per folded key value (HashKeyValue) of the declaration words.
struct DeclarationWordKeys {
  uint64_t bits[16];
};

// The bit of DeclarationWordKeys for a key value.
inline uint32_t DeclarationKeyBit(uint32_t key) {
  return (key * 0x9E3779B1u) >> (32 - 10);  // 10 bits: 16 words of 64
}

// Builds the key bits of the words.
DeclarationWordKeys KeyDeclarationWords() {
  DeclarationWordKeys keys{};
  for (const DeclarationWord &w : kDeclarationWords) {
    uint32_t bit = DeclarationKeyBit(HashKeyValue(w.word));
    keys.bits[bit / 64] |= uint64_t(1) << (bit % 64);
  }
  return keys;
}

// Whether the name with key value `key` may be a declaration word: false
// for most names, which no word's key bit matches.
bool MayBeDeclarationWord(uint32_t key) {
  static const DeclarationWordKeys kKeys = KeyDeclarationWords();
  uint32_t bit = DeclarationKeyBit(key);
  return kKeys.bits[bit / 64] & (uint64_t(1) << (bit % 64));
}

// The declaration word that is the name `t`, or null.
const DeclarationWord *FindDeclarationWord(const char *t) {
  static const DeclarationWordIndex kIndex = IndexDeclarationWords();
  unsigned char c = static_cast<unsigned char>(t[0]);
  for (int i = 0; i < kIndex.count[c]; i++) {
    const DeclarationWord &w = kDeclarationWords[kIndex.order[kIndex.first[c] + i]];
    if (t[1] == w.word[1] && !strcmp(t, w.word)) return &w;
  }
  return nullptr;
}

// Counts the statements being parsed inside each other, also on errors.
struct DepthScope {
  DepthScope() { ++g_statements.depth; }
  ~DepthScope() { --g_statements.depth; }
};

// The next character of the source after blanks.
char NextSourceChar() {
  const char *p = g_lexer.scanPos;
  if (!p) return 0;
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
  return *p;
}

// True when the current name is the keyword `word` (or its "__" spelling).
bool NameIsKeyword(const char *word) {
  const char *t = g_lexer.tokenText;
  if (t[0] == '_' && t[1] == '_') return !strcasecmp(t + 2, word);
  return !strcmp(t, word);
}

// The return type of the current function, or null.
QccType *ReturnType() {
  QccFunction *f = g_defs.currentFunction;
  return f && f->type ? f->type->target : nullptr;
}

// "return ;" and "return value ;".
void ParseReturn() {
  QccType *returnType = ReturnType();
  if (LexCheckPunct(";")) {
    WriteBackInout();
    if (returnType && returnType->kind != kTypeVoid) {
      char typeName[256];
      QccFunction *f = g_defs.currentFunction;
      ReportWarning(kWarnMissingReturnValue,
                    "'%s' returned nothing, expected %s",
                    f && f->name ? f->name : "",
                    TypeName(returnType, typeName, sizeof typeName));
    }
    EmitOperation(OptimisationOn(OptReturnOnly) ? OP_DONE : OP_RETURN, NoValue(),
                  NoValue(), kEmitNoResult);
    return;
  }
  QccValue value = ParseExpressionValue(0);
  // A float -0 returned as a float keeps its sign.
  bool signedZero = returnType && returnType->kind == kTypeFloat &&
                    IsConstantNegativeZero(value);
  if (IsConstantZero(value) && !signedZero) {
    ReleaseRef(value);
    value = returnType && returnType->kind == kTypeVector ? VectorImmediate(0, 0, 0)
                                                          : FloatImmediate(0);
  } else if (returnType && value.type != returnType) {
    value = ConvertForAssignment(nullptr, value, returnType, true);
  }
  WriteBackInout();
  EmitOperation(OP_RETURN, value, NoValue(), kEmitNoResult);
  LexExpect(";");
}

// "thinktime entity : time ;".
void ParseThinktime() {
  QccValue entity = ParseExpressionValue(0);
  LexExpect(":");
  QccValue time = ParseExpressionValue(0);
  if (!entity.type || entity.type->kind != kTypeEntity || !time.type ||
      time.type->kind != kTypeFloat)
    ParseError(kErrorThinkTimeType, "thinktime type mismatch");
  if (RowValidForTarget(OP_THINKTIME)) {
    EmitOperation(OP_THINKTIME, entity, time, kEmitNoResult);
  } else {
    QccDef *nextthink = LookupDef("nextthink", nullptr, -1, 0);
    if (!nextthink)
      ParseError(kErrorUnknownValue, "Unknown value \"%s\"", "nextthink");
    QccDef *now = LookupDef("time", nullptr, -1, 0);
    if (!now) ParseError(kErrorUnknownValue, "Unknown value \"%s\"", "time");
    TakeRef(nextthink);
    TakeRef(now);
    QccValue address = EmitOperation(OP_FLDADDRESS, entity,
                                     QccValue{nextthink, 0, nextthink->type}, 0);
    QccValue sum = EmitOperation(OP_ADD_F, QccValue{now, 0, type_float}, time, 0);
    EmitOperation(OP_STOREP_F, sum, address, kEmitNoResult);
  }
  LexExpect(";");
}

// "# frame name ;": STATE with the frame and the named function.
void ParseFrameStatement() {
  if (g_lexer.tokenKind != TokenImmediate ||
      (g_lexer.immediateKind != ImmediateFloat && g_lexer.immediateKind != ImmediateInteger))
    ParseError(kErrorStateType, "state type mismatch");
  float frame = g_lexer.immediateKind == ImmediateFloat
                    ? g_lexer.immediateValue.floatValue
                    : float(g_lexer.immediateValue.intValue);
  LexNext();
  if (g_lexer.tokenKind != TokenName)
    ParseError(kErrorUnknownValue, "Unknown value \"%s\"", g_lexer.tokenText);
  QccDef *think = FindOrCreateDef(type_function, g_lexer.tokenText,
                                  g_defs.currentFunction, kDefLookup, 0, 0);
  if (!think)
    ParseError(kErrorUnknownValue, "Unknown value \"%s\"", g_lexer.tokenText);
  LexNext();
  EmitOperation(OP_STATE, FloatImmediate(frame), QccValue{think, 0, think->type},
                kEmitNoResult);
  LexExpect(";");
}

// "asm { ... }" or one assembler statement.
void ParseAsmStatements() {
  if (!LexCheckPunct("{")) {
    ParseAsmStatement();
    return;
  }
  while (!TokenIs("}")) {
    if (g_lexer.tokenKind == TokenEof)
      ParseError(kWarnGeneral, "Unexpected EOF");
    ParseAsmStatement();
  }
  LexNext();
}

// ":" name, a label.
void ParseColonLabel() {
  if (g_lexer.tokenKind != TokenName)
    ParseError(kErrorBadLabel, "invalid label name \"%s\"", g_lexer.tokenText);
  DefineLabel(LexParseName());
}

// True when the current name is directly followed by one ":".
bool LabelColonFollows() {
  const char *p = g_lexer.scanPos;
  return g_lexer.tokenKind == TokenName && p && p[0] == ':' && p[1] != ':';
}

// ";" alone, with every ";" after it.
void ParseHangingSemicolon(int line) {
  ReportWarningAt(kWarnNoEffect, g_lexer.fileName, line, "Hanging ';'");
  while (LexCheckPunct(";")) {
  }
}

// Clears what no open construct can still use: at the outermost statement
// every entry left on the lists is a stray one that the function's end
// reports by its count.
void ForgetStrayEntries() {
  g_statements.breaks.count = 0;
  g_statements.continues.count = 0;
  g_statements.cases.count = 0;
  g_statements.switchBase = -1;
}

// The words ParseKeywordStatement tests, for the quick test before it.
const char *const kStatementKeywords[] = {
    "return", "exit", "loop", "while", "until", "do", "for", "if", "switch",
    "case", "default", "break", "continue", "goto", nullptr};

// The compound and jump statements chosen by keyword; false when the token
// starts none of them.
bool ParseKeywordStatement() {
  static const LexKeywordSet kSet = MakeLexKeywordSet(kStatementKeywords);
  if (g_lexer.tokenKind != TokenName || !LexMayBeKeyword(kSet)) return false;
  if (LexCheckKeyword(true, "return")) ParseReturn();
  else if (LexCheckKeyword(FlagOn(FlagAcc), "exit")) {
    WriteBackInout();
    EmitOperation(OP_DONE, NoValue(), NoValue(), kEmitNoResult);
    LexExpect(";");
  } else if (LexCheckKeyword(KeywordOn(KeywordLoop), "loop")) ParseEndlessLoop();
  else if (LexCheckKeyword(true, "while")) ParseWhileLoop(false);
  else if (LexCheckKeyword(KeywordOn(KeywordUntil), "until")) ParseWhileLoop(true);
  else if (LexCheckKeyword(true, "do")) ParseDoLoop();
  else if (LexCheckKeyword(KeywordOn(KeywordFor), "for")) ParseForLoop();
  else if (LexCheckKeyword(true, "if")) ParseIf();
  else if (LexCheckKeyword(KeywordOn(KeywordSwitch), "switch")) ParseSwitch();
  else if (LexCheckKeyword(KeywordOn(KeywordCase), "case")) ParseCase();
  else if (LexCheckKeyword(KeywordOn(KeywordDefault), "default")) ParseDefault();
  else if (LexCheckKeyword(KeywordOn(KeywordBreak), "break")) ParseBreak();
  else if (LexCheckKeyword(KeywordOn(KeywordContinue), "continue")) ParseContinue();
  else if (LexCheckKeyword(KeywordOn(KeywordGoto), "goto")) ParseGoto();
  else return false;
  return true;
}

// The forms after the keyword statements: labels, thinktime, state, the
// frame statement and assembler statements; false when none matches.
bool ParseSpecialStatement() {
  if (TokenIs(":")) {
    LexNext();
    ParseColonLabel();
    return true;
  }
  if (LabelColonFollows()) {
    DefineLabel(LexParseName());
    LexExpect(":");
    return true;
  }
  static const char *const kSpecialWords[] = {"thinktime", "state", "asm", nullptr};
  static const LexKeywordSet kSpecialSet = MakeLexKeywordSet(kSpecialWords);
  if (g_lexer.tokenKind == TokenName && LexMayBeKeyword(kSpecialSet)) {
    if (LexCheckKeyword(KeywordOn(KeywordThinktime), "thinktime")) {
      ParseThinktime();
      return true;
    }
    if (NameIsKeyword("state") && NextSourceChar() == '[' &&
        LexCheckKeyword(KeywordOn(KeywordState), "state")) {
      LexExpect("[");
      ParseStateClause();
      LexExpect(";");
      return true;
    }
    if (LexCheckKeyword(KeywordOn(KeywordAsm), "asm")) {
      ParseAsmStatements();
      return true;
    }
  }
  if (TokenIs("#")) {
    LexNext();
    ParseFrameStatement();
    return true;
  }
  return false;
}

}  // namespace

// True when the current token starts a local declaration.
bool StartsLocalDeclaration() {
  if (g_lexer.tokenKind == TokenPunct) return TokenIs(".");
  if (g_lexer.tokenKind != TokenName) return false;
  const char *t = g_lexer.tokenText;
  if (MayBeDeclarationWord(g_lexer.tokenKey))
    if (const DeclarationWord *w = FindDeclarationWord(t)) return KeywordOn(w->keyword);
  const char *p = g_lexer.scanPos;
  if (p && p[0] == ':' && p[1] == ':') return false;
  return FindNamedTypeByKey(t, g_lexer.tokenKey) != nullptr;
}

// An expression statement and its ";".
void ParseExpressionStatementHere() {
  ParseExpressionStatement(kLevelLogic, 0);
  LexExpect(";");
}

// One statement of the current function.
void ParseStatement() {
  if (g_statements.depth == 0) ForgetStrayEntries();
  if (g_statements.depth >= kMaxStatementDepth)
    ParseError(kWarnGeneral, "Statements nested too deeply");
  DepthScope depth;
  int line = g_lexer.tokenLine;
  if (TokenIs("{")) {
    LexNext();
    ParseBlock();
    return;
  }
  if (ParseKeywordStatement() || ParseSpecialStatement()) return;
  if (g_lexer.tokenKind == TokenName && LexCheckKeyword(true, "local")) {
    ParseDeclarationStatement();
    return;
  }
  if (StartsLocalDeclaration()) {
    ParseDeclarationStatement();
    return;
  }
  if (TokenIs(";")) {
    ParseHangingSemicolon(line);
    return;
  }
  ParseExpressionStatementHere();
}

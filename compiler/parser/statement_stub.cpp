// Stand-in statement parser until the full one is linked in: empty
// statements, blocks, return, assembler blocks, goto and labels, and local
// declarations.
#include <cstring>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/driver/option_tables.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"
#include "compiler/parser/value_seams.h"
#include "compiler/parser/parser_state.h"
#include "compiler/parser/statements.h"

namespace {

// Words that open a local declaration besides type names.
const char *const kDeclarationWords[] = {
    "local",  "const",  "var",    "static", "noref",  "unused",  "used",
    "nosave", "strip",  "ignore", "inline", "enum",   "enumflags",
    "typedef", "struct", "union", "extern", "shared",
};

// "return ;" or "return value ;".
void ParseReturn() {
  if (LexCheckPunct(";")) {
    EmitStatement(OptimisationOn(OptReturnOnly) ? OP_DONE : OP_RETURN, NoValue(),
                  NoValue(), NoValue());
    return;
  }
  QccFunction *f = g_defs.currentFunction;
  QccType *returnType = f && f->type ? f->type->target : nullptr;
  QccValue value = ParseInitializerValue(returnType);
  LexExpect(";");
  EmitStatement(OP_RETURN, value, NoValue(), NoValue());
  ReleaseRef(value);
}

// True when the current name is followed in the source by one ":".
bool LabelColonFollows() {
  const char *p = g_lexer.scanPos;
  return g_lexer.tokenKind == TokenName && p && p[0] == ':' && p[1] != ':';
}

}  // namespace

// True when the current token starts a local declaration.
bool StartsLocalDeclaration() {
  if (g_lexer.tokenKind == TokenPunct)
    return !strcmp(g_lexer.tokenText, ".") || !strcmp(g_lexer.tokenText, "..");
  if (g_lexer.tokenKind != TokenName) return false;
  for (const char *word : kDeclarationWords)
    if (!strcmp(g_lexer.tokenText, word)) return true;
  return FindNamedType(g_lexer.tokenText) != nullptr;
}

// One statement of the current function.
void ParseStatement() {
  if (LexCheckPunct(";")) return;
  if (LexCheckPunct("{")) {
    while (!LexCheckPunct("}")) {
      if (g_lexer.tokenKind == TokenEof) ParseError(0, "Unexpected EOF");
      ParseStatement();
    }
    return;
  }
  if (LexCheckKeyword(true, "return")) {
    ParseReturn();
    return;
  }
  if (LexCheckKeyword(KeywordOn(KeywordAsm), "asm")) {
    if (!LexCheckPunct("{")) {
      ParseAsmStatement();
      return;
    }
    while (!LexCheckPunct("}")) {
      if (g_lexer.tokenKind == TokenEof) ParseError(0, "Unexpected EOF");
      ParseAsmStatement();
    }
    return;
  }
  if (LexCheckKeyword(KeywordOn(KeywordGoto), "goto")) {
    if (g_lexer.tokenKind != TokenName)
      ParseError(133, "invalid label name \"%s\"", g_lexer.tokenText);
    const char *label = LexParseName();
    AddPendingGoto(label, g_program.numStatements);
    EmitStatement(OP_GOTO, NoValue(), NoValue(), NoValue());
    LexExpect(";");
    return;
  }
  if (LabelColonFollows()) {
    AddLabel(LexParseName());
    LexExpect(":");
    return;
  }
  if (LexCheckKeyword(true, "local") || StartsLocalDeclaration()) {
    ParseDeclarationStatement();
    return;
  }
  ParseError(0, "statement not supported yet: %s", g_lexer.tokenText);
}

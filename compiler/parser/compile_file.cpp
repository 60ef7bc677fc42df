// The file compile entry: one source text, declaration statement after
// declaration statement, with a recovery point for parse errors. Until the
// declaration parser exists, ParseDeclaration accepts nothing but the end of
// the text: a file may hold only blanks, comments and empty statements.
#include <cstring>

#include "compiler/codegen/defs.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/driver/string_table.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/parser/parser.h"

// Records the file of the definitions that follow: its name in the string
// table, or the empty file when file names are stripped.
static void SetCurrentFile(const char *fileName) {
  if (OptimisationOn(OptFilenames)) {
    g_lexer.fileNameOffset = 0;
    g_session.optres.filenames += int(strlen(fileName));
  } else {
    g_lexer.fileNameOffset = InternString(fileName);
  }
}

// Starts reading a text as the current file and reads its first token.
void BeginSourceText(const char *text, const char *fileName) {
  if (!fileName) fileName = "";
  SetCurrentFile(fileName);
  LexStartFile(text ? text : "", fileName, fileName);
  LexBeginLine(false);
  LexNext();
}

// Skips to the next ";" at brace depth 0 and reads the token after it.
void RecoverSourceText() { LexSkipToRecovery(); }

// Parses one declaration statement: empty statements are skipped; no
// declaration form is understood yet.
void ParseDeclaration() {
  while (g_lexer.tokenKind == TokenPunct && strcmp(g_lexer.tokenText, ";") == 0)
    LexNext();
  if (g_lexer.tokenKind == TokenEof) return;
  ParseError(0, "expected a declaration, found \"%s\"", g_lexer.tokenText);
}

bool SourceTextAtEnd() { return g_lexer.tokenKind == TokenEof; }
const char *SourceTextPosition() { return g_lexer.scanPos; }
bool IncludePending() { return false; }

// Compiles one source text with a recovery point for parse errors.
int PR_CompileFile(const char *text, const char *fileName) {
  if (!g_defs.globals) FatalError(0, "PR_CompileFile: Didn't clear");
  bool started = false;
  for (;;) {
    try {
      if (!started) {
        started = true;
        BeginSourceText(text, fileName);
      }
      while (g_lexer.tokenKind != TokenEof) {
        g_diag.currentFunction = nullptr;
        g_defs.currentFunction = nullptr;
        ParseDeclaration();
      }
      break;
    } catch (const ParseErrorSignal &) {
      if (++g_diag.errorCount > 10) return 0;
      try {
        LexSkipToRecovery();
      } catch (const ParseErrorSignal &) {
        // An error while skipping counts too; the loop tries again.
        continue;
      }
      if (g_lexer.tokenKind == TokenEof) return 0;
    }
  }
  return g_diag.errorCount == 0;
}

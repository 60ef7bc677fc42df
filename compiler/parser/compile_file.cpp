// The parser's entry points used by the driver, forwarded to the source
// text compiler of the parser.
#include "compiler/parser/parser.h"
#include "compiler/parser/source_text.h"

// Compiles one source text with a recovery point for parse errors.
int PR_CompileFile(const char *text, const char *fileName) {
  return CompileFileText(text, fileName);
}

// Whole-file mode: starts the text and reads its first token.
void BeginSourceText(const char *text, const char *fileName) {
  ParserBeginText(text, fileName);
}
void RecoverSourceText() { ParserRecoverText(); }
void ParseDeclaration() { ParserParseDeclaration(); }
bool SourceTextAtEnd() { return ParserTextAtEnd(); }
const char *SourceTextPosition() { return ParserTextPosition(); }

// Includes are compiled where their directive stands, so none waits.
bool IncludePending() { return false; }

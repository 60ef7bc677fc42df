// Compiling one source text: the file's set-up, the loop over its
// declaration statements, and recovery from parse errors (ten per run;
// the eleventh gives the file up).
#include <cstring>

#include "compiler/codegen/definition_notes.h"
#include "compiler/codegen/defs.h"
#include "compiler/codegen/program.h"
#include "compiler/codegen/string_table.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/compile_ops.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/preprocessor.h"
#include "compiler/language/types.h"
#include "compiler/parser/parser.h"
#include "compiler/parser/parser_internal.h"

namespace {

// Makes the text the current file and records its name for definitions.
void StartText(const char *text, const char *fileName) {
  ResetFrameMacros(true);
  const char *name = fileName ? fileName : "";
  if (!OptimisationOn(OptFilenames)) {
    g_lexer.fileNameOffset = InternString(name);
  } else {
    g_lexer.fileNameOffset = 0;
    g_session.optres.filenames += int(strlen(name));
  }
  g_expr.assumedType = nullptr;
  g_defs.currentClass = nullptr;
  LexStartFile(text ? text : "", fileName, fileName);
}

// The state a parse error leaves behind that must not reach the next
// declaration.
void ClearAfterError() {
  g_parser.pendingBreaks = g_parser.pendingContinues = g_parser.pendingCases = 0;
  g_parser.labelCount = g_parser.gotoCount = 0;
  g_defs.currentClass = nullptr;
  g_expr.assumedType = nullptr;
  g_defs.currentFunction = nullptr;
  SetReportFunction(nullptr);
}

// Skips to the recovery point; errors met while skipping count too.
// False when the file must be given up.
bool SkipAfterError() {
  for (;;) {
    try {
      LexSkipToRecovery();
      return g_lexer.tokenKind != TokenEof;
    } catch (const ParseErrorSignal &) {
      if (CountError()) return false;
    }
  }
}

}  // namespace

// Forgets the state of the previous run: the reacc section, the
// per-function lists and the pragma defaults of the modifiers.
void ResetParserRun() {
  // The type parser and the preprocessor reach this layer and the code
  // generator through the operations table.
  g_compileOps = CompileOps{ParseMemberArraySize,    ParseParamDefaultValue,
                            ParseClassDefinition,    ParseAccessorDefinition,
                            CompileIncludedFile,     LastDefinition,
                            StatementCount,          PrefetchNumericImmediate};
  g_pragmas.defaultStatic = false;
  g_pragmas.defaultNoref = false;
  g_parser.reaccSection = ReaccNone;
  g_defs.currentClass = nullptr;
  g_expr.assumedType = nullptr;
  g_parser.labelCount = g_parser.gotoCount = 0;
  g_parser.pendingBreaks = g_parser.pendingContinues = g_parser.pendingCases = 0;
}

// Starts reading a source text and reads its first token.
void BeginSourceText(const char *text, const char *fileName) {
  StartText(text, fileName);
  LexBeginLine(false);
  LexNext();
}

// One declaration statement at file scope.
void ParseDeclaration() {
  g_defs.currentFunction = nullptr;
  ParseDeclarationStatement();
}

// True at the end of the text.
bool SourceTextAtEnd() { return g_lexer.tokenKind == TokenEof; }

// The scanner's position in the text.
const char *SourceTextPosition() { return g_lexer.scanPos; }

namespace {
// Keeps the including text's state across a file compiled in its middle
// (an #include inside a body must not end the function being compiled);
// the brace depth too, so that an unbalanced file (one that ended in an
// error inside braces) does not upset the recovery of the next.
struct CallerScope {
  int braceDepth = g_lexer.braceDepth;
  QccFunction *function = g_defs.currentFunction;
  ReportFunction diagFunction = g_diag.currentFunction;
  QccType *currentClass = g_defs.currentClass;
  ~CallerScope() {
    g_lexer.braceDepth = braceDepth;
    g_defs.currentFunction = function;
    g_diag.currentFunction = diagFunction;
    g_defs.currentClass = currentClass;
  }
};
}  // namespace

// Compiles one source text; 1 when the run has no errors afterwards.
int PR_CompileFile(const char *text, const char *fileName) {
  if (!g_defs.globals)
    FatalError(kErrorGeneral, "PR_CompileFile: Didn't clear");
  CallerScope caller;
  StartText(text, fileName);
  bool started = false;
  for (;;) {
    try {
      if (!started) {
        started = true;
        LexBeginLine(false);
        LexNext();
      }
      while (g_lexer.tokenKind != TokenEof) ParseDeclaration();
      break;
    } catch (const ParseErrorSignal &) {
      ClearAfterError();
      if (CountError()) return 0;
      if (!SkipAfterError()) return 0;
    }
  }
  return g_diag.errorCount == 0 ? 1 : 0;
}

// The parser's entry points used by the driver: one whole source file in
// list mode, and one declaration statement at a time in whole-file mode.
#pragma once

// Forgets the parser state of the previous run (the reacc section, the
// per-function lists); called once at the start of every run.
void ResetParserRun();

// Compiles one loaded source text; zero when the run has counted errors
// (the error count is the run's, so a clean file after a failed one also
// gives zero). Parse errors are recovered inside; fatal errors propagate.
int PR_CompileFile(const char *text, const char *fileName);

// Whole-file mode: starts reading `text` as QuakeC source and reads its
// first token. A parse error while doing so propagates (the caller counts
// it and skips to the next recovery point before trying again).
void BeginSourceText(const char *text, const char *fileName);
// Parses one declaration statement at the current token.
void ParseDeclaration();
// True once the current text has no further token.
bool SourceTextAtEnd();
// The reading position, to tell whether a step made progress.
const char *SourceTextPosition();

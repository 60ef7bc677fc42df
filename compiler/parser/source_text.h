// The source-text entries behind the parser's public header.
#pragma once

// At the start of every run.
void ResetParserRun();
int CompileFileText(const char *text, const char *fileName);
void ParserBeginText(const char *text, const char *fileName);
void ParserRecoverText();
void ParserParseDeclaration();
bool ParserTextAtEnd();
const char *ParserTextPosition();

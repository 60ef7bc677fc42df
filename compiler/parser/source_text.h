// The source-text entries behind the parser's public header.
#pragma once

#include "compiler/parser/parser.h"

int CompileFileText(const char *text, const char *fileName);
void ParserBeginText(const char *text, const char *fileName);
void ParserRecoverText();
void ParserParseDeclaration();
bool ParserTextAtEnd();
const char *ParserTextPosition();

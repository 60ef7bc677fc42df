// The statement entry of function bodies. Until the statement parser is
// linked in, a statement is one of: ";", a block, "return ;", an
// assembler block, "goto name ;", a label "name :" or a local declaration.
#pragma once

// Compiles one statement of the current function at the current token.
void ParseStatement();
// True when the current token starts a local declaration.
bool StartsLocalDeclaration();

// The language server's compiler host: reads prefer the text of the
// client's open documents, printing is collected for diagnostics, and
// nothing is ever written.
#pragma once

struct CompilerHost;

// Returns the server's host table.
const CompilerHost *ServerHost();

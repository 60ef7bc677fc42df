// The program tables of the current compile.
#include "compiler/codegen/program.h"

ProgramTables g_program;

// The last definition made.
QccDef *LastDefinition() { return g_program.defTail; }

// The number of statements, counting the reserved one.
int32_t StatementCount() { return g_program.numStatements; }

// The program tables of the current compile.
#include "compiler/codegen/program.h"

ProgramTables g_program;

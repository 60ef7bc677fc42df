// The program being built: the tables the code generator fills and the
// progs writer turns into the output file. The driver takes them from the
// compile hunk at the start of every source list.
#pragma once

#include <cstdint>

struct QccStatement;
struct QccFunction;
struct QccDef;

struct ProgramTables {
  char *strings;        // string table; offsets 0 and 1 are empty strings
  int32_t stringsSize;  // bytes used (starts at 2)

  QccStatement *statements;  // statement 0 is reserved
  int32_t numStatements;     // starts at 1

  QccFunction *functions;  // function 0 is reserved
  int32_t numFunctions;    // starts at 1

  uint32_t *globals;     // global storage in words (MAX_REGS + 131072)
  int32_t numGlobals;    // words in use

  QccDef *defHead;   // reserved head record of the definition list
  QccDef *defTail;   // last definition made
  QccDef *localTail; // last definition on the locals chain

  int32_t numFields;  // next free field slot, in words

  // A storage assignment has left its marks in the records (a later source
  // list of the run assigns again and must clear them first).
  bool storageAssigned;
};

extern ProgramTables g_program;

// The last definition made (the reserved head before any): a mark to hide
// the locals made after it, or to tell whether any was made since.
QccDef *LastDefinition();
// The statements generated so far, the reserved first one included.
int32_t StatementCount();

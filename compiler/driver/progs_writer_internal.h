// The steps of the progs writer, shared between its source files.
#pragma once

#include <cstdint>
#include <vector>

#include "compiler/codegen/defs.h"
#include "compiler/driver/progs_format.h"

struct QccDef;
struct QccFunction;

// Gives every needed definition its final place in global storage, then
// places the temporaries. Fatal when global storage runs out.
void AssignStorage();
// The used global functions supplied from outside (extern), in list order,
// as the last storage assignment found them.
const std::vector<const QccDef *> &UsedExternFunctions();
// The root of a definition's storage group (itself when it has none).
inline const QccDef *GroupRoot(const QccDef *def) {
  const QccDef *root = DefRoot(def);
  return root ? root : def;
}
// Whether the storage group of `def` was found needed.
inline bool GroupNeeded(const QccDef *def) { return def && GroupRoot(def)->markNeeded; }
// Whether any definition of the group of `def` is used or referenced.
inline bool GroupUsed(const QccDef *def) { return def && GroupRoot(def)->markInUse; }
// Whether the root of `def` received storage.
inline bool ReceivedStorage(const QccDef *def) { return def && GroupRoot(def)->markPlaced; }
// Forgets the marks of the last storage assignment.
void ClearStorageMarks();
// Whether a function's locals keep storage of their own.
bool KeepsLocalsApart(const QccFunction *function);
// The function record a function-typed constant's value names, or null.
const QccFunction *FunctionOfValue(const QccDef *def);

// Starts the function records of a storage assignment, which notes each
// function's storage facts as it places the function's locals.
void StartFunctionRecords();
// Notes the storage facts of function `index` (parameter start and sizes,
// locals) once its locals have their places.
void NoteFunctionLocals(int32_t index);
// Fills the function records (numFunctions entries, from the hunk), taking
// the facts the storage assignment noted.
ProgsFunction *BuildFunctionRecords();

// The definition tables built by BuildDefinitionTables.
struct DefinitionTables {
  ProgsDef *globalDefs;
  int32_t numGlobalDefs;
  ProgsDef *fieldDefs;
  int32_t numFieldDefs;
  int32_t entityFields;  // distinct field words
  int32_t systemGlobalDefs;  // records of the run's own return and parms
};
// Walks the definition list into the global and field definition tables,
// reporting unreferenced definitions, then runs the union checks and the
// global definition limit.
void BuildDefinitionTables(DefinitionTables *tables);

// The names of used, externally supplied functions without a body, packed
// one after the other; returns the count.
int32_t CollectBodilessNames(char **names, int32_t *bytes);

// Fatal error for global storage reaching MAX_REGS.
[[noreturn]] void ReportGlobalsExceeded();

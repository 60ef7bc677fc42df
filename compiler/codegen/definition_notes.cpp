// Definition-site notes ("... is defined here"), the parse errors that end
// with one, and the function the reports name.
#include <cstdarg>

#include "compiler/codegen/definition_notes.h"
#include "compiler/codegen/defs.h"
#include "compiler/codegen/program.h"
#include "compiler/codegen/values.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/types.h"

enum : int { kNoteTextSize = 1024 };

// The defining file of a definition, from the string table.
static const char *DefinitionFile(const QccDef *definition) {
  if (!g_program.strings || definition->file < 0 ||
      definition->file >= g_program.stringsSize)
    return "";
  return g_program.strings + definition->file;
}

// Sets the reporter's current function from its definition.
void SetReportFunction(const QccDef *function) {
  g_diag.currentFunction =
      function ? ReportFunction{function, function->name, function->line}
               : ReportFunction{};
}

// Prints where `definition` was made, unless the id is off or the
// definition has no source line.
void ReportDefinedHere(WarningId id, const QccDef *definition) {
  if (!definition || !WarningState(id) || definition->line <= 0) return;
  const char *file = DefinitionFile(definition);
  char typeName[kNoteTextSize];
  typeName[0] = 0;
  if (definition->type) TypeName(definition->type, typeName, sizeof typeName);
  char description[kNoteTextSize];
  if (DescribeTemp(definition, description, sizeof description)) {
    HostPrint("%s:%i:    (%s)(%s)\n", file, int(definition->line), typeName,
              description);
  } else if (UsesMsvcStyle()) {
    HostPrint("%s(%i) :    %s %s  is defined here\n", file,
              int(definition->line), typeName,
              definition->name ? definition->name : "");
  } else {
    HostPrint("%s:%i:    %s %s  is defined here\n", file,
              int(definition->line), typeName,
              definition->name ? definition->name : "");
  }
}

// The same for the definition behind a reference.
void ReportDefinedHereRef(WarningId id, const QccRef *reference) {
  if (reference) ReportDefinedHere(id, reference->base.def);
}

// A parse error followed by the note of the definition involved.
[[noreturn]] void ParseErrorDef(int, const QccDef *definition,
                                const char *format, ...) {
  va_list args;
  va_start(args, format);
  PrintParseError(format, args);
  va_end(args);
  ReportDefinedHere(1, definition);
  throw ParseErrorSignal{};
}

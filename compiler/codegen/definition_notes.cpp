// Definition-site notes ("... is defined here"), printed only after the
// report they belong to and under its id, the parse errors that end with
// one, and the function the reports name.
#include "compiler/codegen/definition_notes.h"

#include <cstdarg>
#include <cstdio>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/program.h"
#include "compiler/codegen/values.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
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
static void ReportDefinedHere(WarningId id, const QccDef *definition) {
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

// Formats and reports a warning, then the notes of the definitions given.
static bool ReportWithNotesV(WarningId id, const QccDef *first,
                             const QccDef *second, const char *file, int line,
                             const char *format, va_list args) {
  char message[kNoteTextSize];
  vsnprintf(message, sizeof message, format ? format : "", args);
  if (!ReportWarningText(id, file, line, format ? message : nullptr))
    return false;
  ReportDefinedHere(id, first);
  ReportDefinedHere(id, second);
  return true;
}

// A warning at the current position and the note of its definition.
bool ReportWithDefinitionNote(WarningId id, const QccDef *definition,
                              const char *format, ...) {
  va_list args;
  va_start(args, format);
  bool reported = ReportWithNotesV(id, definition, nullptr, g_lexer.fileName,
                                   g_lexer.line, format, args);
  va_end(args);
  return reported;
}

// A warning at an explicit place and the note of its definition.
bool ReportWithDefinitionNoteAt(WarningId id, const QccDef *definition,
                                const char *file, int line, const char *format,
                                ...) {
  va_list args;
  va_start(args, format);
  bool reported =
      ReportWithNotesV(id, definition, nullptr, file, line, format, args);
  va_end(args);
  return reported;
}

// A warning at the current position and the notes of two definitions.
bool ReportWithDefinitionNotes(WarningId id, const QccDef *first,
                               const QccDef *second, const char *format, ...) {
  va_list args;
  va_start(args, format);
  bool reported = ReportWithNotesV(id, first, second, g_lexer.fileName,
                                   g_lexer.line, format, args);
  va_end(args);
  return reported;
}

// A parse error followed by the note of the definition involved.
[[noreturn]] void ParseErrorDef(WarningId, const QccDef *definition,
                                const char *format, ...) {
  va_list args;
  va_start(args, format);
  PrintParseError(format, args);
  va_end(args);
  ReportDefinedHere(kWarnDefinitionNote, definition);
  throw ParseErrorSignal{};
}

// Definition-site notes ("... is defined here"): only ever printed after
// the report they belong to, under that report's id, and after the parse
// errors that end with one; and the function the reports belong to.
#pragma once

#include "compiler/language/diagnostics.h"

struct QccDef;

// Makes `function` (null: global scope) the function that reports and their
// context lines name.
void SetReportFunction(const QccDef *function);
// A warning at the current position followed, when it was shown, by the
// note of `definition` under the same id, so the two always agree; true
// when the warning was reported or counted.
bool ReportWithDefinitionNote(WarningId id, const QccDef *definition,
                              const char *format, ...) QCC_PRINTF(3, 4);
// The same at an explicit place (a null or empty file has no location).
bool ReportWithDefinitionNoteAt(WarningId id, const QccDef *definition,
                                const char *file, int line, const char *format,
                                ...) QCC_PRINTF(5, 6);
// The same with the notes of two definitions, in order; either may be null.
bool ReportWithDefinitionNotes(WarningId id, const QccDef *first,
                               const QccDef *second, const char *format, ...)
    QCC_PRINTF(4, 5);
// A parse error followed by the note of the definition involved.
[[noreturn]] void ParseErrorDef(WarningId number, const QccDef *definition,
                                const char *format, ...) QCC_PRINTF(3, 4);

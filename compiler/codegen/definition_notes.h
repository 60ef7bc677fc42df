// Definition-site notes ("... is defined here") after a report, the parse
// errors that end with one, and the function the reports belong to.
#pragma once

#include "compiler/language/diagnostics.h"

struct QccDef;
struct QccRef;

// Makes `function` (null: global scope) the function that reports and their
// context lines name.
void SetReportFunction(const QccDef *function);
// Prints where `definition` was made, unless the id is off or the
// definition has no source line.
void ReportDefinedHere(WarningId id, const QccDef *definition);
// The same for the definition behind a reference.
void ReportDefinedHereRef(WarningId id, const QccRef *reference);
// A parse error followed by the note of the definition involved.
[[noreturn]] void ParseErrorDef(int number, const QccDef *definition,
                                const char *format, ...) QCC_PRINTF(3, 4);

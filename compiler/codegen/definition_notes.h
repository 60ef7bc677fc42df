// Definition-site notes ("... is defined here") after a report, and the
// parse errors that end with one.
#pragma once

#include "compiler/language/diagnostics.h"

struct QccDef;
struct QccRef;

// Prints where `definition` was made, unless the id is off or the
// definition has no source line.
void ReportDefinedHere(WarningId id, const QccDef *definition);
// The same for the definition behind a reference.
void ReportDefinedHereRef(WarningId id, const QccRef *reference);
// A parse error followed by the note of the definition involved.
[[noreturn]] void ParseErrorDef(WarningId number, const QccDef *definition,
                                const char *format, ...) QCC_PRINTF(3, 4);

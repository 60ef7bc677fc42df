// Warnings, error-class diagnostics, notes, parse errors and fatal errors.
// Every message goes to the host's print operation in one of two location
// styles; ids 0-66 are switchable warnings, 67 and above are error-class.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "compiler/language/warning_ids.h"

struct QccDef;
struct QccRef;

// The function messages belong to: its definition (only compared, to tell
// one function from another), and its name and line for the context line.
// The code generator sets it (SetReportFunction).
struct ReportFunction {
  const QccDef *def;  // null at global scope
  const char *name;
  int32_t line;
};

struct DiagnosticState {
  uint8_t warningState[kDiagnosticCount];  // 0 off, 1 on, 2 error
  int32_t errorCount;
  int32_t warningCount;
  bool msvcstyle;  // copy of the msvcstyle flag for readers outside the
                   // reporter; the reporter tests the flag itself, so a
                   // pragma takes effect at once
  ReportFunction currentFunction;  // function being compiled
  const QccDef *lastContext;      // function named by the last context line
  char firstErrorFile[1024];
  int firstErrorLine;
  bool prototypingReport;  // set while a report only the prototyping pass
                           // makes is given (it prints in that pass)
};

extern DiagnosticState g_diag;

#define QCC_PRINTF(f, a) __attribute__((format(printf, f, a)))

bool ReportWarning(WarningId id, const char *format, ...) QCC_PRINTF(2, 3);
bool ReportWarningAt(WarningId id, const char *file, int line,
                     const char *format, ...) QCC_PRINTF(4, 5);
bool ReportWarningText(WarningId id, const char *file, int line,
                       const char *text);
// A warning at the current position about what only the prototyping pass
// of automatic prototyping sees: it prints in that pass, whose other plain
// warnings the real pass gives.
bool ReportPrototypingWarning(WarningId id, const char *format, ...)
    QCC_PRINTF(2, 3);
void ReportNote(WarningId id, const char *file, int line, const char *format,
                ...) QCC_PRINTF(4, 5);

// Parse errors throw ParseErrorSignal (see session.h); fatal errors throw
// FatalCompileError after printing the error block.
[[noreturn]] void ParseError(WarningId number, const char *format, ...)
    QCC_PRINTF(2, 3);
[[noreturn]] void FatalError(WarningId number, const char *format, ...)
    QCC_PRINTF(2, 3);

const char *WarningCodeText(WarningId id);  // " Q205" or "" when none
WarningId WarningIdFromCode(const char *code);  // kWarnNone when unknown

// Sets the default warning states (compile start, before options).
void ResetWarningDefaults(bool hexen2Target);
// Clears the counters, the current and last context and the first-error
// location (compile start).
void ResetDiagnostics();

// A compile gives up once it has more errors than this.
enum : int { kMaxErrors = 10 };
// Counts one error (its message already printed, or a caught parse error);
// true when the run now has more errors than it goes on after.
bool CountError();
// True when the run has more errors than it goes on after.
bool TooManyErrors();

// The state byte of an id (0 off, 1 on, 2 error); ids outside 0..154 read
// as 2.
uint8_t WarningState(WarningId id);
// True when messages use the Microsoft location style.
bool UsesMsvcStyle();

// Pieces shared by the reporter's own source files.
// Prints "in function ..." or "at global scope," when the context changed.
void PrintContextLine();
// Formats, records and prints a parse error at the current position.
void PrintParseError(const char *format, va_list args);

// The reporter: warnings, error-class reports, notes, parse errors and
// fatal errors, in the GNU or the Microsoft location style, with context
// lines naming the function a message belongs to.
#include "compiler/language/diagnostics.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/lexer.h"

DiagnosticState g_diag;

enum : int {
  kMessageSize = 1024,      // 1023 characters of a message
  kFatalMessageSize = 2048  // 2047 characters of a fatal message
};

// Warnings that start off; the case-insensitive frame macro warning also starts
// off for a Hexen II target.
static const WarningId kWarningsOffByDefault[] = {
    kWarnUnreferencedConstant, kWarnUninitialised,
    kWarnReserved13,           kWarnBadUtf8,
    kWarnMacroInString,        kWarnPrecachedNotUsed,
    kWarnReserved42,           kWarnTwoComponentVector,
    kWarnReserved48,           kWarnStringTruthTest,
    kWarnSelfInMethod};

// Sets every state to its compile-start default.
void ResetWarningDefaults(bool hexen2Target) {
  memset(g_diag.warningState, 1, kWarningCount);
  memset(g_diag.warningState + kWarningCount, 2,
         kDiagnosticCount - kWarningCount);
  for (int id : kWarningsOffByDefault) g_diag.warningState[id] = 0;
  if (hexen2Target) g_diag.warningState[kWarnCaseInsensitiveFrame] = 0;
}

// Clears the counters, the context and the first-error location.
void ResetDiagnostics() {
  g_diag.errorCount = 0;
  g_diag.warningCount = 0;
  g_diag.currentFunction = ReportFunction{};
  g_diag.lastContext = nullptr;
  g_diag.firstErrorFile[0] = 0;
  g_diag.firstErrorLine = 0;
}

// Counts one error; true past the limit.
bool CountError() {
  ++g_diag.errorCount;
  return TooManyErrors();
}

// True past the error limit.
bool TooManyErrors() { return g_diag.errorCount > kMaxErrors; }

// The state of an id; ids outside the table count as error-class.
uint8_t WarningState(WarningId id) {
  return id >= 0 && id < kDiagnosticCount ? g_diag.warningState[id] : 2;
}

// The code printed after the wording, or "" when the id has none.
const char *WarningCodeText(WarningId id) {
  for (int i = 0; WarningCodes[i].code; i++)
    if (WarningCodes[i].warning == id) return WarningCodes[i].code;
  return "";
}

// The id of a code such as "Q205" (any case, without the blank), or -1.
WarningId WarningIdFromCode(const char *code) {
  if (!code) return kWarnNone;
  for (int i = 0; WarningCodes[i].code; i++)
    if (!strcasecmp(WarningCodes[i].code + 1, code))
      return WarningId(WarningCodes[i].warning);
  return kWarnNone;
}

// True when messages use the Microsoft location style.
bool UsesMsvcStyle() { return FlagOn(FlagMsvcstyle); }

// A printable file name: never null.
static const char *SafeName(const char *file) { return file ? file : ""; }

// Prints the context line when the current function changed since the last.
void PrintContextLine() {
  const ReportFunction &current = g_diag.currentFunction;
  const QccDef *function = current.def;
  if (function && function != g_diag.lastContext)
    HostPrint("in function %s (line %i),\n", SafeName(current.name),
              int(current.line));
  else if (!function && g_diag.lastContext)
    HostPrint("at global scope,\n");
  g_diag.lastContext = function;
}

// Formats a message into `buffer`, cutting it to the buffer's size.
static void FormatMessage(char *buffer, size_t size, const char *format,
                          va_list args) {
  vsnprintf(buffer, size, format, args);
}

// True while the prototyping pass of automatic prototyping runs: the real
// pass reads the same text again and gives its plain warnings, so that
// each prints once.
static bool WarningsComeLater() {
  return g_session.prototyping && !g_session.parseOnly && !g_diag.prototypingReport;
}

// Prints one report line and counts it.
bool ReportWarningText(WarningId id, const char *file, int line,
                       const char *text) {
  uint8_t state = WarningState(id);
  if (!state) return false;
  bool isError = id >= kWarningCount || state == 2;
  if (!isError && WarningsComeLater()) return false;
  if (isError) {
    // The run ends at the end of the file with "Errors have occured",
    // which must name this place rather than where the scanner is then.
    RecordErrorLocation(file, line);
    CountError();
  } else
    g_diag.warningCount++;
  if (!text) return true;

  PrintContextLine();
  const char *wording =
      id >= kWarningCount ? "error" : state == 2 ? "werror" : "warning";
  const char *code = WarningCodeText(id);
  if (!file || !file[0]) {
    // The location-less error form keeps its two colons.
    HostPrint(id >= kWarningCount ? ":: %s%s: %s\n" : ": %s%s: %s\n", wording,
              code, text);
  } else if (UsesMsvcStyle()) {
    HostPrint("%s(%i) : %s%s: %s\n", file, line, wording, code, text);
  } else {
    HostPrint("%s:%i: %s%s: %s\n", file, line, wording, code, text);
  }
  return true;
}

// Formats and reports at an explicit place.
static bool ReportWarningV(WarningId id, const char *file, int line,
                           const char *format, va_list args) {
  if (!WarningState(id)) return false;
  if (!format) return ReportWarningText(id, file, line, nullptr);
  char message[kMessageSize];
  FormatMessage(message, sizeof message, format, args);
  return ReportWarningText(id, file, line, message);
}

// A warning at the scanner's current position.
bool ReportWarning(WarningId id, const char *format, ...) {
  va_list args;
  va_start(args, format);
  bool reported = ReportWarningV(id, g_lexer.fileName, g_lexer.line, format, args);
  va_end(args);
  return reported;
}

// A warning the prototyping pass gives too.
bool ReportPrototypingWarning(WarningId id, const char *format, ...) {
  g_diag.prototypingReport = true;
  va_list args;
  va_start(args, format);
  bool reported = ReportWarningV(id, g_lexer.fileName, g_lexer.line, format, args);
  va_end(args);
  g_diag.prototypingReport = false;
  return reported;
}

// A warning at an explicit place.
bool ReportWarningAt(WarningId id, const char *file, int line,
                     const char *format, ...) {
  va_list args;
  va_start(args, format);
  bool reported = ReportWarningV(id, file, line, format, args);
  va_end(args);
  return reported;
}

// A note, shown unless the id is off; notes are not counted.
void ReportNote(WarningId id, const char *file, int line, const char *format,
                ...) {
  if (!WarningState(id) || !format) return;
  char message[kMessageSize];
  va_list args;
  va_start(args, format);
  FormatMessage(message, sizeof message, format, args);
  va_end(args);
  PrintContextLine();
  if (!file || !file[0])
    HostPrint("note: %s\n", message);
  else if (UsesMsvcStyle())
    HostPrint("%s(%i) : note: %s\n", file, line, message);
  else
    HostPrint("%s:%i: note: %s\n", file, line, message);
}

// Records and prints a parse error at the current position (no throw).
void PrintParseError(const char *format, va_list args) {
  char message[kMessageSize];
  FormatMessage(message, sizeof message, format ? format : "", args);
  RecordErrorLocation(g_lexer.fileName, g_lexer.line);
  PrintContextLine();
  const char *file = SafeName(g_lexer.fileName);
  if (UsesMsvcStyle())
    HostPrint("%s(%i) : error: %s\n", file, g_lexer.line, message);
  else
    HostPrint("%s:%i: error: %s\n", file, g_lexer.line, message);
}

// A parse error: printed, then the current declaration is abandoned.
[[noreturn]] void ParseError(WarningId, const char *format, ...) {
  va_list args;
  va_start(args, format);
  PrintParseError(format, args);
  va_end(args);
  throw ParseErrorSignal{};
}

// A fatal error: prints the error block and ends the compile.
[[noreturn]] void FatalError(WarningId, const char *format, ...) {
  char message[kFatalMessageSize];
  va_list args;
  va_start(args, format);
  FormatMessage(message, sizeof message, format ? format : "", args);
  va_end(args);
  HostPrint("\n************ ERROR ************\n%s\n", message);
  RecordErrorLocation(g_lexer.fileName, g_lexer.line);
  g_session.sourceListCount = 0;  // nothing more is compiled in this run
  throw FatalCompileError{};
}

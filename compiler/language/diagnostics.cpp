// Minimal diagnostics so the core links; replaced by the full reporter.
#include "compiler/language/diagnostics.h"

#include <cstdarg>

#include "compiler/driver/session.h"

DiagnosticState g_diag;

[[noreturn]] void FatalError(int, const char *format, ...) {
  va_list args;
  va_start(args, format);
  HostPrint("\n************ ERROR ************\n");
  HostPrintV(format, args);
  HostPrint("\n");
  va_end(args);
  throw FatalCompileError{};
}

[[noreturn]] void ParseError(int, const char *format, ...) {
  va_list args;
  va_start(args, format);
  HostPrintV(format, args);
  va_end(args);
  throw ParseErrorSignal{};
}

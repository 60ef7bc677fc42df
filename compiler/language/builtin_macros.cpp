// The built-in macros: time, date, a random number, the compiler version,
// the current file, line and function, and the integer zero.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "compiler/language/bounded_string.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/preprocessor.h"

namespace {

// The text of the last built-in macro asked for.
char s_builtinText[kDirectiveTextSize];

// Formats the local time with `format` into the text.
const char *LocalTimeText(const char *format) {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  if (!strftime(s_builtinText, sizeof s_builtinText, format, &local))
    s_builtinText[0] = 0;
  return s_builtinText;
}

}  // namespace

// The text of a built-in macro, or null.
const char *BuiltinMacroText(const char *name) {
  if (name[0] != '_' || name[1] != '_') return nullptr;
  const char *rest = name + 2;
  if (!strcmp(rest, "TIME__")) return LocalTimeText("\"%H:%M\"");
  if (!strcmp(rest, "DATE__")) return LocalTimeText("\"%a %d %b %Y\"");
  if (!strcmp(rest, "RAND__")) {
    FormatInto(s_builtinText, sizeof s_builtinText, "%i", rand());
    return s_builtinText;
  }
  // The version is given as a string constant, the only way it can be used.
  if (!strcmp(rest, "QCCVER__")) return "\"JEXQCC Dec 28 2015,17:48:37\"";
  if (!strcmp(rest, "FILE__")) {
    FormatInto(s_builtinText, sizeof s_builtinText, "\"%s\"",
               g_lexer.fileName ? g_lexer.fileName : "");
    return s_builtinText;
  }
  if (!strcmp(rest, "LINE__")) {
    FormatInto(s_builtinText, sizeof s_builtinText, "%i", g_lexer.line);
    return s_builtinText;
  }
  if (!strcmp(rest, "LINESTR__")) {
    FormatInto(s_builtinText, sizeof s_builtinText, "\"%i\"", g_lexer.line);
    return s_builtinText;
  }
  if (!strcmp(rest, "FUNC__")) {
    const ReportFunction &function = g_diag.currentFunction;
    FormatInto(s_builtinText, sizeof s_builtinText, "\"%s\"",
               function.def && function.name ? function.name : "<NO FUNCTION>");
    return s_builtinText;
  }
  if (!strcmp(rest, "NULL__")) return "0i";
  return nullptr;
}

// Directive lines: recognition of the directive word and the directives
// that set texts and numbers (eof, error, warning, message, copyright, pack,
// forcecrc, datafile, output).
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "compiler/driver/session.h"
#include "compiler/language/bounded_string.h"
#include "compiler/language/compile_ops.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/preprocessor.h"
#include "compiler/language/text_loading.h"

// Moves to the end of the line, then raises the parse error.
void DirectiveError(WarningId, const char *format, ...) {
  SkipRestOfLine();
  va_list args;
  va_start(args, format);
  PrintParseError(format, args);
  va_end(args);
  throw ParseErrorSignal{};
}

namespace {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Skips spaces and tabs at scanPos.
void SkipBlanks() {
  while (IsBlank(*g_lexer.scanPos)) ++g_lexer.scanPos;
}

// Cuts trailing carriage returns, spaces and tabs.
void TrimEnd(char *text) {
  size_t length = strlen(text);
  while (length && (text[length - 1] == '\r' || IsBlank(text[length - 1])))
    text[--length] = 0;
}

// Reads a decimal or "0x" hexadecimal number at scanPos.
uint32_t ReadNumber() {
  const char *p = g_lexer.scanPos;
  char *end;
  uint32_t value;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
    value = uint32_t(strtoul(p + 2, &end, 16));
  else
    value = uint32_t(strtoul(p, &end, 10));
  if (end != p) g_lexer.scanPos = end;
  return value;
}

// Reads a double-quoted name at scanPos into `out` (escapes \" and \\).
void ReadQuotedName(char *out, size_t size) {
  SkipBlanks();
  const char *p = g_lexer.scanPos;
  if (*p != '"') DirectiveError(kWarnGeneral, "Expected string constant");
  size_t length = 0;
  for (++p; *p != '"'; ++p) {
    if (*p == 0 || *p == '\n')
      DirectiveError(kWarnGeneral, "newline inside quote");
    if (*p == '\\' && (p[1] == '"' || p[1] == '\\')) ++p;
    if (length + 1 < size) out[length++] = *p;
  }
  out[length] = 0;
  g_lexer.scanPos = p + 1;
}

// "#eof": the rest of the current text is ignored.
void EofDirective() { g_lexer.scanPos += strlen(g_lexer.scanPos); }

// "#error text": parse error 147.
void ErrorDirective() {
  char text[kDirectiveTextSize];
  ReadRestOfLine(text, sizeof text, "\t");
  TrimEnd(text);
  DirectiveError(kErrorUserError, "#Error: %s\n", text);
}

// "#warning text": warning 18.
void WarningDirective() {
  char text[kDirectiveTextSize];
  ReadRestOfLine(text, sizeof text, "\r");
  ReportWarning(kWarnUserWarning, "#warning: %s\n", text);
  SkipRestOfLine();
}

// "#message text": printed with the current place.
void MessageDirective() {
  char text[kDirectiveTextSize];
  ReadRestOfLine(text, sizeof text, "\r");
  const char *file = g_lexer.fileName ? g_lexer.fileName : "";
  if (UsesMsvcStyle())
    HostPrint("%s(%i) : #message: %s\n", file, g_lexer.line, text);
  else
    HostPrint("%s:%i: #message: %s\n", file, g_lexer.line, text);
  SkipRestOfLine();
}

// "#copyright text": the banner of the output file.
void CopyrightDirective() {
  if (IsBlank(*g_lexer.scanPos)) ++g_lexer.scanPos;
  SetCopyrightText(g_lexer.scanPos);
  SkipRestOfLine();
}

// "#pack id n" or "#pack n name".
void PackDirective() {
  SkipBlanks();
  if (!strncmp(g_lexer.scanPos, "id", 2)) {
    g_lexer.scanPos += 2;
    SkipBlanks();
    g_pragmas.packId = atoi(g_lexer.scanPos);
    SkipRestOfLine();
    return;
  }
  uint32_t number = ReadNumber();
  if (number == 0) number = 1;
  if (number > uint32_t(kMaxPacks))
    DirectiveError(kErrorTooManyPacks, "No more than 5 packs are allowed");
  SkipBlanks();
  char *name = g_pragmas.packNames[number - 1];
  ReadRestOfLine(name, kPackNameSize, "\r");
  TrimEnd(name);
  SkipRestOfLine();
}

// "#forcecrc n".
void ForcecrcDirective() {
  SkipBlanks();
  g_pragmas.forcedCrc = ReadNumber();
  CheckEndOfDirective(false);
}

// "#datafile "name"": loads a data file.
void DatafileDirective() {
  char name[kPathSize];
  ReadQuotedName(name, sizeof name);
  HostPrint("Including datafile: %s\n", name);
  SkipRestOfLine();
  LoadDataFile(name);
}

// "#output "name"": the output file name.
void OutputDirective() {
  char name[kPathSize];
  ReadQuotedName(name, sizeof name);
  BoundedCopy(g_session.outputFile, name, sizeof g_session.outputFile);
  HostPrint("Outputfile: %s\n", g_session.outputFile);
  SkipRestOfLine();
}

// Directive words whose handlers take an argument.
void DefineDirective() { DefineMacroDirective(false); }
void AppendDirective() { DefineMacroDirective(true); }
void ElseOnlyDirective() { ElseDirective(false); }
void ElifDirective() { ElseDirective(true); }

// One directive word and its handler (scanPos after the word).
struct DirectiveRow {
  const char *word;
  void (*run)();
};

// Compared as prefixes, in this order.
const DirectiveRow kDirectives[] = {
    {"define", DefineDirective},       {"append", AppendDirective},
    {"undef", UndefineMacroDirective}, {"if", IfDirective},
    {"else", ElseOnlyDirective},       {"elif", ElifDirective},
    {"endif", EndifDirective},         {"eof", EofDirective},
    {"error", ErrorDirective},         {"warning", WarningDirective},
    {"message", MessageDirective},     {"copyright", CopyrightDirective},
    {"pack", PackDirective},           {"forcecrc", ForcecrcDirective},
    {"includelist", IncludeListDirective},
    {"include", IncludeFileDirective},     {"datafile", DatafileDirective},
    {"output", OutputDirective},       {"pragma", PragmaDirective},
};

}  // namespace

// Sets the copyright text from `text` (to the end of its line).
void SetCopyrightText(const char *text) {
  size_t length = 0;
  while (text[length] && text[length] != '\n' && text[length] != '\r')
    ++length;
  if (length >= size_t(kCopyrightSize)) {
    ReportWarning(kWarnCopyrightTooLong, "Copyright message is too long\n");
    length = kCopyrightSize - 1;
  }
  memcpy(g_pragmas.copyrightText, text, length);
  g_pragmas.copyrightText[length] = 0;
}

// Notes the last definition made before the list's first source, once per
// list: a later `#pragma autoproto` compares against it.
void MarkDefinitionsAtStart() {
  if (g_preprocessor.startMarked) return;
  g_preprocessor.startMarked = true;
  // A run without the code generator has no definitions to mark.
  g_preprocessor.defsAtStart =
      g_compileOps.lastDefinition ? g_compileOps.lastDefinition() : nullptr;
}

// Handles a directive line at scanPos; false when it does not start with
// "#".
bool ProcessDirectiveLine() {
  const char *p = g_lexer.scanPos;
  if (!p || *p != '#') return false;
  MarkDefinitionsAtStart();
  const char *word = p + 1;
  while (*word && static_cast<unsigned char>(*word) <= ' ' && *word != '\r' &&
         *word != '\n')
    ++word;
  if (*word == 0 || *word == '\r' || *word == '\n') {
    g_lexer.scanPos = word;
    DirectiveError(kErrorSyntax, "Hanging # with no directive\n");
  }
  for (const DirectiveRow &row : kDirectives) {
    size_t length = strlen(row.word);
    if (strncmp(word, row.word, length)) continue;
    g_lexer.scanPos = word + length;
    row.run();
    return true;
  }
  return true;  // no directive: the scanner reads it as an explicit macro use
}

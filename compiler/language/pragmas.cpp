// "#pragma" lines: the name and argument split, and the pragmas that set
// output, listing, declaration and source-list settings. The option
// pragmas (optimise, target, keyword, flag, warning) are in
// pragma_options.cpp.
#include <cstdlib>
#include <cstring>

#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/bounded_string.h"
#include "compiler/language/compile_ops.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/preprocessor.h"
#include "compiler/language/simple_token.h"

namespace {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The first word of `text` (ParseSimpleToken), or "".
const char *FirstWord(const char *text) {
  ParseSimpleToken(text);
  return simpleToken;
}

// "DONT_COMPILE_THIS_FILE": the rest of the file is passed over; its
// directive lines still run.
void SkipThisFile(const PragmaLine &) {
  for (;;) {
    SkipRestOfLine();
    if (!*g_lexer.scanPos) return;
    AdvanceLine();
    while (IsBlank(*g_lexer.scanPos)) ++g_lexer.scanPos;
    ProcessDirectiveLine();
  }
}

// "COPYRIGHT text": the banner of the output file.
void CopyrightPragma(const PragmaLine &line) {
  SetCopyrightText(line.argumentSource);
}

// "compress n": the compression level of the output.
void CompressPragma(const PragmaLine &line) {
  g_pragmas.compressLevel = atoi(line.argument);
}

// "forcecrc n": the forced header CRC (decimal).
void ForcecrcPragma(const PragmaLine &line) {
  g_pragmas.forcedCrc = uint32_t(strtoul(line.argument, nullptr, 10));
}

// "noref n": the default of the noref modifier.
void NorefPragma(const PragmaLine &line) {
  g_pragmas.defaultNoref = atoi(line.argument) != 0;
}

// "defaultstatic n": the default of the static modifier.
void DefaultstaticPragma(const PragmaLine &line) {
  g_pragmas.defaultStatic = atoi(line.argument) != 0;
}

// "autoproto [n]": only before the first definition, and not in the
// second pass.
void AutoprotoPragma(const PragmaLine &line) {
  if (g_session.secondPass) return;
  if (g_preprocessor.startMarked &&
      RequireCompileOp(g_compileOps.lastDefinition, "#pragma autoproto")() !=
          g_preprocessor.defsAtStart) {
    // The second pass ignores the pragma and so never repeats this.
    ReportPrototypingWarning(kWarnBadPragma,
                             "#pragma autoproto must appear before any definitions");
    return;
  }
  bool on = line.argument[0] ? atoi(line.argument) != 0 : true;
  SetFlag(FlagAutoproto, on);
  g_session.prototyping = on;
}

// "wrasm n": opens or closes the assembler listing.
void WrasmPragma(const PragmaLine &line) {
  if (atoi(line.argument) == 0)
    CloseAsmListing();
  else
    OpenAsmListing();
}

// "sourcefile name": queues another project file.
void SourcefilePragma(const PragmaLine &line) {
  QueueSourceList(FirstWord(line.argument));
}

// "PROGS_SRC": ignored.
void ProgsSrcPragma(const PragmaLine &) {}

// "PROGS_DAT path": the output name, relative to the source directory.
void ProgsDatPragma(const PragmaLine &line) {
  const char *name = FirstWord(line.argument);
  if (name[0] == '.' && (name[1] == '/' || name[1] == '\\')) name += 2;
  char resolved[kPathSize];
  ResolveIncludePath(g_session.sourceDir, name, resolved, sizeof resolved);
  if (strcmp(resolved, g_session.outputFile)) {
    BoundedCopy(g_session.outputFile, resolved, sizeof g_session.outputFile);
    HostPrint("Outputfile: %s\n", g_session.outputFile);
  }
}

// One pragma name (compared ignoring case) and its handler.
struct PragmaRow {
  const char *name;
  void (*run)(const PragmaLine &line);
};

const PragmaRow kPragmas[] = {
    {"DONT_COMPILE_THIS_FILE", SkipThisFile},
    {"COPYRIGHT", CopyrightPragma},
    {"compress", CompressPragma},
    {"forcecrc", ForcecrcPragma},
    {"noref", NorefPragma},
    {"defaultstatic", DefaultstaticPragma},
    {"autoproto", AutoprotoPragma},
    {"wrasm", WrasmPragma},
    {"optimise", OptimisePragma},
    {"optimize", OptimisePragma},
    {"sourcefile", SourcefilePragma},
    {"TARGET", TargetPragma},
    {"PROGS_SRC", ProgsSrcPragma},
    {"PROGS_DAT", ProgsDatPragma},
    {"keyword", FlagPragma},
    {"flag", FlagPragma},
    {"warning", WarningPragma},
};

// Splits the pragma line at scanPos into name and argument; scanPos ends
// at the line feed.
void SplitPragmaLine(PragmaLine &line) {
  const char *p = g_lexer.scanPos;
  while (IsBlank(*p)) ++p;
  const char *name = p;
  while (*p && *p != '\n' && *p != '\r' && !IsBlank(*p) && *p != '(') ++p;
  BoundedCopyN(line.name, name, size_t(p - name), sizeof line.name);
  if (*p == ' ' || *p == '\t' || *p == '(') ++p;
  while (IsBlank(*p)) ++p;
  line.argumentSource = p;
  g_lexer.scanPos = p;
  ReadRestOfLine(line.argument, sizeof line.argument, "");
  size_t length = strlen(line.argument);
  while (length && (IsBlank(line.argument[length - 1]) ||
                    line.argument[length - 1] == '\r'))
    line.argument[--length] = 0;
}

}  // namespace

// "#pragma name argument".
void PragmaDirective() {
  PragmaLine line;
  SplitPragmaLine(line);
  for (const PragmaRow &row : kPragmas) {
    if (CompareNoCase(row.name, line.name)) continue;
    row.run(line);
    SkipRestOfLine();
    return;
  }
  ReportWarning(kWarnBadPragma, "Unknown pragma '%s'", line.name);
  SkipRestOfLine();
}

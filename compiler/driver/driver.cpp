// One compile run: the set-up of each source list, the compile steps in
// list and whole-file mode, the two passes of automatic prototyping, and
// the recovery points for fatal and parse errors.
#include "compiler/driver/driver.h"

#include <strings.h>

#include <cstring>

#include "compiler/codegen/defs.h"
#include "compiler/driver/arguments.h"
#include "compiler/driver/driver_steps.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/populator.h"
#include "compiler/driver/progs_writer.h"
#include "compiler/driver/project_file.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/hash.h"
#include "compiler/language/lexer.h"
#include "compiler/language/output_buffer.h"
#include "compiler/language/preprocessor.h"
#include "compiler/language/text_loading.h"
#include "compiler/parser/parser.h"

// Counts the -v arguments (at least 1 with the verbose flag).
static int CountVerbosity() {
  int count = 0;
  for (int i = 1; i < g_session.argc; ++i)
    if (g_session.argv[i] && strcasecmp(g_session.argv[i], "-v") == 0) ++count;
  if (FlagOn(FlagVerbose) && count < 1) count = 1;
  return count;
}

// Sets the source directory from -src when a further argument follows it.
static void SetSourceDirectory() {
  g_session.sourceDir[0] = 0;
  int index = FindArgument("-src");
  if (!index || index + 1 >= g_session.argc) return;
  const char *directory = g_session.argv[index + 1];
  if (!directory || strlen(directory) + 2 > size_t(kPathSize))
    FatalError(kWarnGeneral, "Source directory name too long");
  strcpy(g_session.sourceDir, directory);
  strcat(g_session.sourceDir, "/");
  HostPrint("Source directory: %s\n", g_session.sourceDir);
}

// Sets up a source list: limits, options, tables and the project file.
// False when the list ends before compiling (help text, no changes).
static bool SetupSourceList(bool firstList) {
  SelectLittleEndian();
  g_session.compiling = true;
  ResetLimits(g_session.limits);
  SelectHashOps(false);
  ReadQccConfig();
  FormatDefaultBanner();
  g_session.prototyping = false;
  g_session.parseOnly = false;
  g_session.secondPass = false;
  RunOptionSetup();
  if (g_session.parseOnly) g_session.prototyping = true;
  if (FlagOn(FlagAutoproto)) g_session.prototyping = true;
  if (firstList) AllocateRunTables();
  g_session.verbosity = CountVerbosity();
  if (HelpRequested()) {
    PrintHelpText();
    g_session.compiling = false;
    return false;
  }
  if (FlagOn(FlagCaseinsens)) {
    HostPrint("Compiling without case sensitivity\n");
    SelectHashOps(true);
  }
  SetSourceDirectory();
  if (firstList) ResetOutputTables();
  ChooseProjectFile(firstList);
  if (!StartProjectFile()) {
    g_session.compiling = false;
    return false;
  }
  return true;
}

// Ends a source list and sets up the next queued one, if any.
static void EndSourceList() {
  ReleaseExpansionBuffers();
  CloseAsmListing();
  WriteAsmListing();
  while (g_session.sourceListIndex + 1 < g_session.sourceListCount) {
    ++g_session.sourceListIndex;
    if (SetupSourceList(false)) return;
  }
}

// The end of a pass over the sources: stop (parse only), start the second
// pass of automatic prototyping, or finish the list.
static void EndOfSources() {
  if (g_session.parseOnly) {
    g_session.compiling = false;
  } else if (g_session.prototyping) {
    g_session.projectCursor = g_session.firstSourceName;
    ResetProjectConditionals();
    g_session.secondPass = true;
    RunOptionSetup();
    g_session.prototyping = false;
    if (g_session.wholeFile) {
      BeginSourceText(g_session.projectText, g_session.projectFile);
    }
    return;
  } else {
    FinishSourceList();
  }
  EndSourceList();
}

// One step of list mode: the next listed source, or the end of the list.
static void CompileListStep() {
  char name[kPathSize], resolved[kPathSize];
  const char *next = ReadProjectName(g_session.projectCursor, name);
  if (!next) {
    FinishProjectConditionals();
    EndOfSources();
    return;
  }
  if (name[0] == '#') {
    g_session.projectCursor = RunProjectDirective(next - strlen(name));
    return;
  }
  g_session.projectCursor = next;
  if (!ProjectNamesActive()) return;
  ResolveListedName(g_session.projectFile, name, resolved, sizeof resolved);
  HostPrint(g_session.prototyping ? "prototyping %s\n" : "compiling %s\n",
            resolved);
  char *fileName = HunkStrdup(resolved);
  g_lexer.fileName = fileName;
  g_lexer.line = 0;
  char *text = LoadSourceFileApart(fileName);
  if (!PR_CompileFile(text, fileName))
    FatalError(kWarnGeneral, "Errors have occured\n");
  // The compiled text is not read again unless the target embeds sources.
  if (g_targetOption != TargetJexDbg) {
    LexForgetText();
    ReleaseSourceText(text);
  }
}

// One step of whole-file mode: one declaration statement, or the end.
static void CompileWholeFileStep() {
  if (SourceTextAtEnd()) {
    if (g_diag.errorCount) FatalError(kWarnGeneral, "Errors have occured");
    EndOfSources();
    return;
  }
  const char *before = SourceTextPosition();
  try {
    ParseDeclaration();
  } catch (const ParseErrorSignal &) {
    FatalError(kWarnGeneral, "Errors have occured");
  }
  if (SourceTextPosition() == before && g_session.compiling &&
      !SourceTextAtEnd())
    FatalError(kWarnGeneral, "Syntax error\n");
}

// Clears the state a run keeps only while it lasts, part by part: the
// session's run fields and pass flags, the diagnostics, the scanner's
// place, the loaded files and the parser's per-run state.
void ResetRun(const CompilerHost *host, int argc, const char *const *argv) {
  ResetSessionRun(host, argc, argv);
  ResetDiagnostics();
  ResetLexerPlace();
  // The previous run's loaded-file list lived in the hunk about to go.
  g_loadedFiles = nullptr;
  g_defs.currentFunction = nullptr;
  ResetParserRun();
}

// Leaves a run after a fatal error.
static void RecoverFromFatalError() {
  g_session.sourceListCount = 0;
  g_session.compiling = false;
  ReleaseExpansionBuffers();
  CloseAsmListing();
  if (g_diag.firstErrorFile[0])
    HostPrint("Error in %s on line %i\n", g_diag.firstErrorFile,
              g_diag.firstErrorLine);
}

// Runs a whole compile.
int RunCompile(const CompilerHost *host, int argc, const char *const *argv,
               CompileStepCallback callback) {
  ResetRun(host, argc, argv);
  if (!ReserveHunk()) return 0;
  PopulatorScope populator;
  try {
    try {
      SetupSourceList(true);
      while (g_session.compiling) {
        if (callback) callback();
        if (g_session.wholeFile)
          CompileWholeFileStep();
        else
          CompileListStep();
      }
    } catch (const ParseErrorSignal &) {
      // A parse error outside any file's recovery point ends the run.
      FatalError(kWarnGeneral, "Errors have occured");
    }
  } catch (const FatalCompileError &) {
    RecoverFromFatalError();
    return 0;
  }
  return 1;
}

// Choosing the project file of a source list, loading it and reading its
// output name (list mode) or starting it as QuakeC source (whole-file mode).
#include "compiler/driver/project_file.h"

#include <cstring>

#include "compiler/driver/arguments.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/simple_token.h"
#include "compiler/language/text_loading.h"
#include "compiler/parser/parser.h"

static const char kVersionBanner[] = "JEXQCC: Dec 28 2015";

// The argument after the switch `name`, or null when the switch is absent
// or the last argument.
static const char *ArgumentAfter(const char *name) {
  int index = FindArgument(name);
  if (!index || index + 1 >= g_session.argc) return nullptr;
  return g_session.argv[index + 1];
}

// Copies `text` into a path-sized buffer; an overlong name is fatal.
static void CopyPath(char *destination, const char *text) {
  if (strlen(text) >= size_t(kPathSize))
    FatalError(kWarnGeneral, "Filename %.64s... too long", text);
  strcpy(destination, text);
}

// Joins two parts into a path-sized buffer; an overlong result is fatal.
static void JoinPath(char *destination, const char *first, const char *second) {
  if (strlen(first) + strlen(second) >= size_t(kPathSize))
    FatalError(kWarnGeneral, "Filename %.64s... too long", second);
  strcpy(destination, first);
  strcat(destination, second);
}

// The size the host reports for `name`, negative when missing.
static long HostFileSize(const char *name) {
  const CompilerHost *host = g_session.host;
  return host && host->fileSize ? host->fileSize(name) : -1;
}

// Chooses the project file (or an in-memory list) of the list to set up.
void ChooseProjectFile(bool firstList) {
  g_session.projectText = nullptr;
  g_session.projectFile[0] = 0;
  g_session.qcMode = false;
  if (!firstList) {
    HostPrint("-------------------------------------\n");
    CopyPath(g_session.projectFile,
             g_session.sourceLists[g_session.sourceListIndex]);
    return;
  }
  // The queue's first entry stands for this list; queued lists follow it.
  g_session.sourceListCount = 1;
  g_session.sourceListIndex = 0;
  g_session.sourceLists[0][0] = 0;
  if (g_session.argc > 1 && g_session.argv[1] && g_session.argv[1][0] != '-') {
    g_session.projectText = MakeArgumentList(1);
    return;
  }
  if (FlagOn(FlagAcc)) {
    g_session.projectText = MakeDiscoveredList();
    return;
  }
  const char *qc = ArgumentAfter("-qc");
  const char *srcfile = ArgumentAfter("-srcfile");
  char preprogs[kPathSize];
  JoinPath(preprogs, g_session.sourceDir, "preprogs.src");
  const char *name = "progs.src";
  if (qc && qc[0] != '-') {
    name = qc;
    g_session.qcMode = true;
  } else if (srcfile) {
    name = srcfile;
  } else if (HostFileSize(preprogs) >= 1) {
    name = "preprogs.src";
  }
  CopyPath(g_session.sourceLists[0], name);
  HostPrint("%s\n", kVersionBanner);
}

// The output name of -qc mode: the project name with ".qco" in place of its
// extension, or the source directory joined with the name after -o.
static void SetQcOutputName() {
  const char *output = ArgumentAfter("-o");
  if (output && output[0] != '-') {
    JoinPath(g_session.outputFile, g_session.sourceDir, output);
    return;
  }
  char name[kPathSize];
  CopyPath(name, g_session.projectFile);
  char *dot = strrchr(name, '.');
  char *slash = strrchr(name, '/');
  if (dot && (!slash || dot > slash)) *dot = 0;
  JoinPath(g_session.outputFile, name, ".qco");
}

// Starts the project text as QuakeC source.
static void StartWholeFile() {
  g_session.wholeFile = true;
  for (;;) {
    try {
      BeginSourceText(g_session.projectText, g_session.projectFile);
      return;
    } catch (const ParseErrorSignal &) {
      if (CountError()) FatalError(kWarnGeneral, "Errors have occured");
      try {
        LexSkipToRecovery();
        return;
      } catch (const ParseErrorSignal &) {
        if (CountError()) FatalError(kWarnGeneral, "Errors have occured");
      }
    }
  }
}

// Reads the output name of a list and places the cursor after it; false
// when the filetimes check found nothing to do.
static bool ReadOutputName() {
  char name[kPathSize];
  const char *cursor = ReadProjectName(g_session.projectText, name);
  if (!cursor)
    FatalError(kWarnGeneral, "No destination filename.  qcc -help for info.");
  ResolveListedName(g_session.projectFile, name, g_session.outputFile,
                    sizeof g_session.outputFile);
  const char *output = ArgumentAfter("-o");
  if (output && output[0] != '-') CopyPath(g_session.outputFile, output);
  if (FlagOn(FlagFiletimes) && !SourcesChanged(cursor)) return false;
  HostPrint("outputfile: %s\n", g_session.outputFile);
  g_session.projectCursor = cursor;
  g_session.firstSourceName = cursor;
  ResetProjectConditionals();
  return true;
}

// Loads the chosen project file and starts reading it; false when the
// filetimes check ended the list without work.
bool StartProjectFile() {
  g_session.wholeFile = false;
  if (!g_session.projectText) {
    char name[kPathSize];
    CopyPath(name, g_session.projectFile[0] ? g_session.projectFile
                                            : g_session.sourceLists[0]);
    JoinPath(g_session.projectFile, g_session.sourceDir, name);
    HostPrint("Source file: %s\n", g_session.projectFile);
    g_lexer.fileName = g_session.projectFile;
    g_lexer.line = 0;
    g_session.projectText = LoadSourceFile(g_session.projectFile);
  }
  if (FlagOn(FlagWasm)) OpenAsmListing();
  if (g_session.qcMode) {
    SetQcOutputName();
    StartWholeFile();
    return true;
  }
  ParseSimpleToken(g_session.projectText);
  if (simpleToken[0] == '#') {
    JoinPath(g_session.outputFile, g_session.sourceDir, "progs.dat");
    StartWholeFile();
    return true;
  }
  if (!simpleToken[0])
    FatalError(kWarnGeneral, "No destination filename.  qcc -help for info.");
  return ReadOutputName();
}

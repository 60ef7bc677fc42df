// The floor of a compile: starts like the compiler, loads every source a
// project file lists from disk and scans each once to its end, then exits.
// bench/compile runs it as a process beside each compile, so the ratio of
// the two times says how much the compile costs beyond reading its input.
#include <cstdio>
#include <string>

#include "compiler/driver/file_host.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/project_file.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/text_loading.h"
#include "tests/support/frame_blanking.h"

// Scans one loaded text to its end; returns the number of tokens.
static long ScanText(char *text, const char *name) {
  BlankFrameMacros(text);
  LexStartFile(text, name, name);
  LexBeginLine(false);
  long tokens = 0;
  for (LexNext(); g_lexer.tokenKind != TokenEof; LexNext()) ++tokens;
  return tokens;
}

// Loads and scans every source the project file lists.
int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s PROJECTFILE\n", argv[0]);
    return 2;
  }
  if (!ReserveHunk()) return 1;
  g_session.host = FileSystemHost();
  ResetFlagDefaults();
  ResetWarningDefaults(false);
  ResetDiagnostics();
  long files = 0, tokens = 0, bytes = 0;
  try {
    char *list = LoadDataFile(argv[1]);
    char name[kPathSize], path[kPathSize];
    const char *cursor = ReadProjectName(list, name);  // the output name
    while (cursor && (cursor = ReadProjectName(cursor, name))) {
      ResolveListedName(argv[1], name, path, sizeof path);
      int32_t length = 0;
      char *text = LoadSourceFile(path, &length);
      tokens += ScanText(text, path);
      bytes += length;
      ++files;
    }
  } catch (...) {
    fprintf(stderr, "scanfloor: loading or scanning %s failed\n", argv[1]);
    return 1;
  }
  printf("%ld files, %ld bytes, %ld tokens\n", files, bytes, tokens);
  return 0;
}

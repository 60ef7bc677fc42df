// Compiling an included source file in the middle of the current one.
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/text_loading.h"
#include "compiler/parser/parser.h"
#include "compiler/parser/parser_internal.h"

namespace {

// The including file's reading state, set aside during the include.
struct SavedFile {
  const char *fileName;
  const char *filePath;
  int fileNameOffset;
  const char *scanPos;
  const char *lineStart;
  SourceFrame *sourceStack;
  int lineNumber;
  int tokenLine;
  int previousTokenLine;
};

// Captures the parts of g_lexer that belong to the current file.
SavedFile SaveFile() {
  return SavedFile{g_lexer.fileName,  g_lexer.filePath,    g_lexer.fileNameOffset,
                   g_lexer.scanPos,   g_lexer.lineStart,   g_lexer.sourceStack,
                   g_lexer.lineNumber, g_lexer.tokenLine,  g_lexer.previousTokenLine};
}

// Puts a saved reading state back.
void RestoreFile(const SavedFile &saved) {
  g_lexer.fileName = saved.fileName;
  g_lexer.filePath = saved.filePath;
  g_lexer.fileNameOffset = saved.fileNameOffset;
  g_lexer.scanPos = saved.scanPos;
  g_lexer.lineStart = saved.lineStart;
  g_lexer.sourceStack = saved.sourceStack;
  g_lexer.lineNumber = saved.lineNumber;
  g_lexer.tokenLine = saved.tokenLine;
  g_lexer.previousTokenLine = saved.previousTokenLine;
}

}  // namespace

// Loads and compiles `path` with its own recovery point, then resumes the
// including file; past 10 errors in the run the including file stops too.
void CompileIncludedFile(const char *path) {
  SavedFile saved = SaveFile();
  const char *text = LoadSourceFile(path);
  g_lexer.sourceStack = nullptr;
  char *name = HunkStrdup(path);
  try {
    PR_CompileFile(text, name);
  } catch (const ParseErrorSignal &) {
    // The file compiler recovers by itself; anything that escapes it
    // abandons the included file like an eleventh error.
    RestoreFile(saved);
    throw;
  }
  RestoreFile(saved);
  if (TooManyErrors()) throw ParseErrorSignal{};
}

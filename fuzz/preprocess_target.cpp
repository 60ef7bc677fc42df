// The preprocessor fuzz target: one source scanned token by token to its end
// with every directive, macro, pragma and frame macro at work, and no parser.
// The first byte chooses the target and a few flags; the source may include
// itself and a small defs.qc. A scan must end; a fatal error must say why.
#include <cstring>
#include <memory>
#include <string>

#include "compiler/codegen/program.h"
#include "compiler/driver/driver_steps.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/options.h"
#include "compiler/driver/session.h"
#include "compiler/driver/targets.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/hash.h"
#include "compiler/language/lexer.h"
#include "compiler/language/preprocessor.h"
#include "compiler/language/text_loading.h"
#include "compiler/parser/parser.h"
#include "fuzz/fuzz_targets.h"
#include "tests/support/memory_host.h"

namespace {

enum : int { kMostErrors = 64 };

const char kDefs[] =
    "#define FROM_DEFS 1\n"
    "#define TWICE(x) ((x) * 2)\n"
    "$frame walk1 walk2\n"
    "float x;\n";

// The targets, chosen by bits 5-7 of the first byte.
const TargetFormat kTargets[8] = {TargetId,    TargetHexen2, TargetKk7,
                                  TargetJex,   TargetJexH2,  TargetDp,
                                  TargetQtest, TargetId};

// Puts the compiler's run state where a compile has it before its first
// file.
void StartScanRun(uint8_t selector) {
  ResetMemoryHost();
  g_session.host = MemoryHost();
  ResetLimits(g_session.limits);
  ResetFlagDefaults();
  ResetOptimisationDefaults();
  ResetWarningDefaults(false);
  ResetDiagnostics();
  SelectHashOps((selector & 1) != 0);
  SetFlag(FlagHashonly, (selector & 2) != 0);
  SetFlag(FlagAcc, (selector & 4) != 0);
  SetFlag(FlagCaseinsens, (selector & 1) != 0);
  ResetPreprocessor(4096);
  g_program.numStatements = 1;
  g_session.outputFile[0] = 0;
  g_session.sourceDir[0] = 0;
  g_session.sourceListCount = 0;
  g_session.prototyping = false;
  g_session.secondPass = false;
  g_targetOption = kTargets[selector >> 5];
  g_diag.currentFunction = ReportFunction{};
  g_loadedFiles = nullptr;  // the list lived in the previous hunk
  g_lexer.braceDepth = 0;
  g_lexer.fileName = nullptr;
  g_lexer.filePath = nullptr;
  AllocateRunTables();
  ResetOutputTables();
  // An included file is compiled as in a whole run.
  ResetParserRun();
}

}  // namespace

// Scans one source to its end.
std::string FuzzPreprocess(const uint8_t *data, size_t size) {
  if (size < 1 || !ReserveHunk()) return "";
  const uint8_t selector = data[0];
  const size_t length = size - 1;
  try {
    StartScanRun(selector);
    SetMemoryFile("defs.qc", kDefs);
    SetMemoryFile("a.qc", std::string_view(reinterpret_cast<const char *>(data + 1), length));
    // A loaded source ends with a line feed and a zero byte; a block of
    // exactly that size lets the sanitizer see any read past its end.
    std::unique_ptr<char[]> text(new char[length + 2]);
    memcpy(text.get(), data + 1, length);
    text[length] = '\n';
    text[length + 1] = 0;
    LexStartFile(text.get(), "a.qc", "a.qc");
    LexBeginLine(false);
    // Expansions may multiply the tokens many times over; past this many
    // the scan stops without a verdict.
    const size_t mostTokens = 200000 + 64 * length;
    int errors = 0;
    for (size_t tokens = 0; tokens < mostTokens; ++tokens) {
      try {
        LexNext();
      } catch (const ParseErrorSignal &) {
        if (++errors > kMostErrors) break;
        continue;
      }
      if (g_lexer.tokenKind == TokenEof) break;
    }
  } catch (const FatalCompileError &) {
    if (g_memoryHost.printed.empty()) return "a fatal error said nothing";
  } catch (const ParseErrorSignal &) {
    // An error on the first line, before the scan loop.
  }
  g_lexer.fileName = nullptr;
  g_lexer.filePath = nullptr;
  return "";
}

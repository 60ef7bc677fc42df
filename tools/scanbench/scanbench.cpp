// Scans the .qc files of a directory many times over and prints the
// scanner's speed in tokens per second.
#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/text_loading.h"
#include "tests/support/frame_blanking.h"
#include "tests/support/memory_host.h"

namespace {

// Source texts are loaded once and then scanned repeatedly, with only the scanning inside the
// timed section. Each file goes from disk into the memory host and back out through the source
// loader, so disk reads and frame macro blanking stay out of the measurement. Scans share the
// global lexer state, so one text is finished before the next begins. The hunk, host and option
// defaults are set up before the first load.
struct SourceText {
  std::string name;
  char *text;  // loaded into the hunk
  size_t bytes;
};

// Loads every .qc file of `directory` through the memory host.
std::vector<SourceText> LoadCorpus(const std::string &directory) {
  std::vector<std::string> names;
  if (DIR *dir = opendir(directory.c_str())) {
    while (dirent *entry = readdir(dir)) {
      std::string name = entry->d_name;
      // The length test keeps the subtraction from wrapping and skips a file named just ".qc";
      // "a.qc" has size 4 and is compared from position 1.
      if (name.size() > 3 && name.compare(name.size() - 3, 3, ".qc") == 0)
        names.push_back(name);
    }
    closedir(dir);
  }
  // Directory order is unspecified, so sorting keeps the scan order the same between runs.
  std::sort(names.begin(), names.end());
  std::vector<SourceText> sources;
  for (const std::string &name : names) {
    std::ifstream in(directory + "/" + name, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    SetMemoryFile(name, content.str());
    int32_t length = 0;
    char *text = LoadSourceFile(name.c_str(), &length);
    BlankFrameMacros(text);
    sources.push_back({name, text, static_cast<size_t>(length)});
  }
  return sources;
}

// Scans one text to its end; returns the number of tokens.
long ScanText(const SourceText &source) {
  LexStartFile(source.text, source.name.c_str(), source.name.c_str());
  LexBeginLine(false);
  long tokens = 0;
  // The first LexNext fetches the opening token, and the end token is not counted.
  for (LexNext(); g_lexer.tokenKind != TokenEof; LexNext()) ++tokens;
  return tokens;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s corpus-directory [rounds]\n", argv[0]);
    return 2;
  }
  // Text that is not a number gives 0 from atoi and so runs one round, not the default 200.
  int rounds = argc > 2 ? atoi(argv[2]) : 200;
  if (rounds < 1) rounds = 1;
  if (!ReserveHunk()) return 1;
  ResetMemoryHost();
  g_session.host = MemoryHost();
  ResetFlagDefaults();
  ResetWarningDefaults(false);
  ResetDiagnostics();

  std::vector<SourceText> sources = LoadCorpus(argv[1]);
  if (sources.empty()) {
    fprintf(stderr, "no .qc files in %s\n", argv[1]);
    return 1;
  }
  size_t bytes = 0;
  for (const SourceText &source : sources) bytes += source.bytes;

  long tokens = 0;
  auto start = std::chrono::steady_clock::now();
  try {
    for (int round = 0; round < rounds; ++round)
      for (const SourceText &source : sources) tokens += ScanText(source);
  } catch (...) {
    fprintf(stderr, "scanning failed:\n%s", g_memoryHost.printed.c_str());
    return 1;
  }
  double seconds = std::chrono::duration<double>(
                       std::chrono::steady_clock::now() - start)
                       .count();
  printf("%zu files, %zu bytes, %d rounds: %ld tokens in %.3f s\n",
         sources.size(), bytes, rounds, tokens, seconds);
  // The byte total covers one pass, hence the multiplication: 2,000,000 bytes over 200 rounds in 4
  // s gives 100 MB/s.
  printf("%.0f tokens per second (%.1f MB/s)\n", tokens / seconds,
         bytes * static_cast<double>(rounds) / seconds / 1e6);
  // The counters are not reset between rounds here, so they cover loading and scanning together.
  if (g_diag.errorCount || g_diag.warningCount)
    printf("diagnostics: %d errors, %d warnings\n", g_diag.errorCount,
           g_diag.warningCount);
  return 0;
}

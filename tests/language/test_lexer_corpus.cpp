// The Quake 1.06 game code scans from start to end without a diagnostic,
// and an included file is compiled in the middle of the current one.
#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/language/text_loading.h"
#include "compiler/parser/parser_internal.h"
#include "tests/codegen/codegen_fixture.h"
#include "tests/language/lexer_test_support.h"
#include "tests/support/frame_blanking.h"

namespace {

const char kCorpusDir[] = JEXQCC_SOURCE_DIR "/../shared/corpus/quake106";

// The .qc files of the corpus, sorted; empty when it is absent.
std::vector<std::string> CorpusFiles() {
  std::vector<std::string> names;
  if (DIR *dir = opendir(kCorpusDir)) {
    while (dirent *entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name.size() > 3 && name.compare(name.size() - 3, 3, ".qc") == 0)
        names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The scanner alone: frame macros, which it hands to the preprocessor (whose
// own tests scan the corpus with them), are blanked first.
TEST_F(LexerTest, CorpusScansWithoutDiagnostics) {
  std::vector<std::string> files = CorpusFiles();
  if (files.empty()) GTEST_SKIP() << "corpus not found at " << kCorpusDir;
  long totalTokens = 0;
  for (const std::string &name : files) {
    SCOPED_TRACE(name);
    std::ifstream in(std::string(kCorpusDir) + "/" + name, std::ios::binary);
    std::stringstream stream;
    stream << in.rdbuf();
    const std::string content = stream.str();
    SetMemoryFile(name, content);
    char *text = LoadSourceFile(name.c_str());
    BlankFrameMacros(text);
    LexStartFile(text, name.c_str(), name.c_str());
    LexBeginLine(false);
    int tokens = 0;
    int lastLine = 0;
    for (LexNext(); g_lexer.tokenKind != TokenEof; LexNext()) {
      ++tokens;
      ASSERT_GE(g_lexer.tokenLine, lastLine);
      lastLine = g_lexer.tokenLine;
    }
    EXPECT_EQ(g_lexer.braceDepth, 0);
    // every line was counted: the first line, then one per line feed,
    // the loader's final line feed included
    EXPECT_EQ(g_lexer.lineNumber,
              2 + static_cast<int>(
                      std::count(content.begin(), content.end(), '\n')));
    totalTokens += tokens;
  }
  EXPECT_EQ(Printed(), "");
  EXPECT_EQ(g_diag.errorCount, 0);
  EXPECT_GT(totalTokens, 50000);
}

// Known token sequences in the corpus, frame macros not involved.
TEST_F(LexerTest, CorpusKnownTokens) {
  if (CorpusFiles().empty()) GTEST_SKIP() << "corpus not found";
  std::ifstream in(std::string(kCorpusDir) + "/defs.qc", std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  std::string text = content.str();
  size_t at = text.find("vector\tVEC_ORIGIN = '0 0 0';");
  if (at == std::string::npos) at = text.find("VEC_ORIGIN");
  ASSERT_NE(at, std::string::npos);
  size_t end = text.find(';', at);
  std::vector<std::string> tokens = Scan(text.substr(at, end - at + 1));
  EXPECT_EQ(tokens.back(), "p ;");
  EXPECT_NE(std::find(tokens.begin(), tokens.end(), "v 0 0 0"), tokens.end());
}

// The included file is compiled with its own state; the includer resumes
// exactly where it was.
TEST_F(LexerTest, CorpusIncludedFileResumesIncluder) {
  StartCodegenSession(TargetId);  // the file compiler needs the run tables
  SetMemoryFile("inc.qc", "// nothing but a comment\n\n");
  Start("a\nb c");
  LexNext();
  const char *position = g_lexer.scanPos;
  int line = g_lexer.lineNumber;
  CompileIncludedFile("inc.qc");
  EXPECT_EQ(g_lexer.scanPos, position);
  EXPECT_EQ(g_lexer.lineNumber, line);
  EXPECT_STREQ(g_lexer.fileName, "test.qc");
  EXPECT_EQ(g_diag.errorCount, 0);
  LexNext();
  EXPECT_STREQ(g_lexer.tokenText, "c");
  EXPECT_EQ(g_lexer.tokenLine, 2);
}

// Past 10 errors in the run the included file is given up and the
// including file stops as a parse error would stop it.
TEST_F(LexerTest, CorpusIncludedFileErrorsStopIncluder) {
  StartCodegenSession(TargetId);  // the file compiler needs the run tables
  std::string bad;
  for (int i = 0; i < 15; ++i) bad += "1 2 3 4;\n";
  SetMemoryFile("bad.qc", bad);
  Start("a b");
  EXPECT_THROW(CompileIncludedFile("bad.qc"), ParseErrorSignal);
  EXPECT_GT(g_diag.errorCount, 10);
  EXPECT_LT(g_diag.errorCount, 15);
  EXPECT_STREQ(g_lexer.fileName, "test.qc");
  LexNext();
  EXPECT_STREQ(g_lexer.tokenText, "b");

  ResetDiagnostics();
  SetMemoryFile("few.qc", "1 2;\n3 4;\n");
  Start("a b");
  EXPECT_NO_THROW(CompileIncludedFile("few.qc"));
  EXPECT_GT(g_diag.errorCount, 0);
}

}  // namespace

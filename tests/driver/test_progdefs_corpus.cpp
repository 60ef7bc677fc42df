// The engine header of the Quake 1.06 game code: its system definitions
// compiled by the parser give the NetQuake CRC.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "compiler/driver/memory_host.h"
#include "compiler/driver/progdefs.h"

namespace {

const char kCorpusDir[] = JEXQCC_SOURCE_DIR "/../shared/corpus/quake106";

// The text of a corpus file, or an empty string when it is absent.
std::string CorpusText(const std::string &name) {
  std::ifstream source(std::string(kCorpusDir) + "/" + name, std::ios::binary);
  std::stringstream text;
  if (source) text << source.rdbuf();
  return text.str();
}

TEST(ProgdefsCorpus, QuakeSystemDefinitionsParsedGiveTheNetQuakeCrc) {
  ResetMemoryHost();
  std::string defs = CorpusText("defs.qc");
  if (defs.empty()) GTEST_SKIP() << "corpus not found at " << kCorpusDir;
  SetMemoryFile("progs.src", "progs.dat\ndefs.qc\n");
  SetMemoryFile("defs.qc", defs);
  ASSERT_NE(RunMemoryCompile({"-Tparse"}), 0) << g_memoryHost.printed;
  static HeaderText text;
  BuildHeaderText(0, &text);
  EXPECT_EQ(text.crc, 5927) << text.canonical;
}

}  // namespace

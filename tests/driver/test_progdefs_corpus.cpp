// The engine header of the Quake 1.06 game code: its system definitions
// compiled by the parser give the NetQuake CRC, and a whole compile with
// -progdefs writes both structures, recognises the program and stores the
// CRC in the progs header.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "compiler/driver/progdefs.h"
#include "compiler/driver/progs_reader.h"
#include "compiler/driver/progs_writer.h"
#include "tests/support/memory_run.h"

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

// Loads the corpus project and all its sources into the memory host;
// false when the corpus is absent.
bool LoadCorpusProject() {
  std::error_code failed;
  std::filesystem::directory_iterator files(kCorpusDir, failed);
  if (failed) return false;
  for (const std::filesystem::directory_entry &entry : files) {
    std::string name = entry.path().filename().string();
    if (name == "progs.src" || entry.path().extension() == ".qc")
      SetMemoryFile(name, CorpusText(name));
  }
  return FindMemoryFile("progs.src") != nullptr;
}

TEST(ProgdefsCorpus, WholeGameCodeWritesTheNetQuakeHeader) {
  ResetMemoryHost();
  if (!LoadCorpusProject()) GTEST_SKIP() << "corpus not found at " << kCorpusDir;
  ASSERT_NE(RunMemoryCompile({"-progdefs", "-v"}), 0) << g_memoryHost.printed;
  g_writerListingHooks = WriterListingHooks{};
  const std::string &printed = g_memoryHost.printed;
  EXPECT_NE(printed.find("writing progdefs.h\n"), std::string::npos);
  EXPECT_NE(printed.find("Recognised progs as NetQuake server gamecode\n"),
            std::string::npos);
  EXPECT_EQ(printed.find("progs CRC not recognised"), std::string::npos);

  const std::string *header = FindMemoryFile("progdefs.h");
  ASSERT_NE(header, nullptr);
  for (const char *piece :
       {"typedef struct globalvars_s\n{\tint pad;\n\tint ofs_return[3];\n",
        "\tint ofs_parm7[3];\n\tint\tself;\n", "\tfloat\tparm16;\n",
        "\tfunc_t\tSetChangeParms;\n} globalvars_t;\n\n",
        "typedef struct entvars_s\n{\n\tfloat\tmodelindex;\n",
        "\tstring_t\tnoise3;\n} entvars_t;\n\n#define PROGHEADER_CRC 5927\n"})
    EXPECT_NE(header->find(piece), std::string::npos) << piece;

  ProgsFile progs;
  std::string error;
  ASSERT_TRUE(ReadMemoryProgs("../progs.dat", &progs, &error)) << error;
  EXPECT_EQ(progs.header[HdrCrc], 5927);
}

}  // namespace

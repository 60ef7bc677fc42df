// id Software's Quake 1.06 game code compiled for every target: the progs
// file must stay byte for byte what it was when these checksums were taken,
// so a change to the compiler's inner structure cannot change its output
// unnoticed. The compile date of the banner is blanked before the checksum.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/scratch_directory.h"
#include "tests/support/shell_commands.h"

namespace {

const char kCorpusDir[] = JEXQCC_SOURCE_DIR "/../shared/corpus/quake106";

// One target and the checksum and size of its progs file.
struct TargetChecksum {
  const char *target;
  uint64_t checksum;
  size_t size;
};

// -Tjexdbg is no target name: that compile warns and writes the id format.
const TargetChecksum kChecksums[] = {
    {"id", 0x24edcfad3f2549edull, 332164},     {"hexen2", 0x95c2caee2a34138full, 305884},
    {"dp", 0xc00a1b89412431ecull, 305884},     {"jex", 0x54669fb09dfc9602ull, 306092},
    {"jexdbg", 0x24edcfad3f2549edull, 332164}, {"jexh2", 0x1a961923f86a5706ull, 306092},
    {"kk7", 0xe243bc067e1d75deull, 496004},    {"qtest", 0xf4a1e95667e9f673ull, 488256},
};

// The 64-bit FNV-1a checksum of a byte string.
uint64_t Fnv1a(const std::string &bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

// Replaces the date of the "Compiled [YYYY/MM/DD]" banner with zeros; false
// when the banner is missing.
bool BlankCompileDate(std::string *bytes) {
  const size_t at = bytes->find("Compiled [");
  if (at == std::string::npos || at + 20 > bytes->size()) return false;
  bytes->replace(at + 10, 10, 10, '0');
  return true;
}

class Quake106Checksum : public ::testing::TestWithParam<TargetChecksum> {};

// Compiles the corpus from its own directory (so the file names recorded in
// the output do not depend on where the checkout is) and compares.
TEST_P(Quake106Checksum, ProgsFileIsUnchanged) {
  if (!std::filesystem::exists(std::string(kCorpusDir) + "/progs.src"))
    GTEST_SKIP() << "Quake 1.06 game code not found at " << kCorpusDir;
  const std::string dir = MakeScratchDirectory("jexqcc-checksum");
  ASSERT_FALSE(dir.empty());
  const std::string progs = dir + "/progs.dat";
  const std::string command = std::string("cd '") + kCorpusDir + "' && '" JEXQCC_BINARY_DIR
                              "/jexqcc' -stdout -T" + GetParam().target +
                              " -srcfile progs.src -o '" + progs + "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  std::string bytes = ReadWholeFile(progs);
  DeleteScratchDirectory(dir);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  ASSERT_TRUE(BlankCompileDate(&bytes));
  EXPECT_EQ(bytes.size(), GetParam().size);
  EXPECT_EQ(Fnv1a(bytes), GetParam().checksum) << std::hex << "got 0x" << Fnv1a(bytes);
}

INSTANTIATE_TEST_SUITE_P(Targets, Quake106Checksum, ::testing::ValuesIn(kChecksums),
                         [](const ::testing::TestParamInfo<TargetChecksum> &info) {
                           return std::string(info.param.target);
                         });

}  // namespace

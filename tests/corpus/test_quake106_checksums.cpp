// The progs files the Quake 1.06 game code compiles to, on every target,
// must stay byte for byte what they were when recorded: a change made for
// speed or memory must not change the output. Each file is compared by its
// size and a 64-bit FNV-1a checksum.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const char kCorpusDir[] = JEXQCC_SOURCE_DIR "/../shared/corpus/quake106";

struct RecordedOutput {
  const char *target;
  size_t size;
  uint64_t checksum;
};

// Recorded with the compiler before the compile-speed work, compiling in the
// corpus directory so that the source names written are relative.
const RecordedOutput kRecorded[] = {
    {"standard", 332164, 0x0d7781b65489a600ull}, {"id", 332164, 0x0d7781b65489a600ull},
    {"hexen2", 305884, 0xdb568b0f59482c6aull},   {"dp", 305884, 0xd94873960eaf5879ull},
    {"jex", 306092, 0x452611aed606f6efull},      {"jexdbg", 332164, 0x0d7781b65489a600ull},
    {"jexh2", 306092, 0x6c6d25438c9acec3ull},    {"kk7", 496004, 0xa7600b6f01b588bbull},
    {"qtest", 488256, 0xdc20a1fdebbec04eull},
};

// 64-bit FNV-1a of a byte string.
uint64_t Fnv1a(const std::string &bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

// The whole content of a file, or "" when it cannot be read.
std::string ReadBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  if (in) bytes << in.rdbuf();
  return bytes.str();
}

TEST(CorpusQuake106Checksums, EveryTargetWritesTheRecordedProgsFile) {
  if (!std::filesystem::exists(std::string(kCorpusDir) + "/progs.src"))
    GTEST_SKIP() << "Quake 1.06 game code not found at " << kCorpusDir;
  char pattern[] = "/tmp/jexqcc-checksums-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  for (const RecordedOutput &recorded : kRecorded) {
    SCOPED_TRACE(recorded.target);
    const std::string progs = dir + "/" + recorded.target + ".dat";
    const std::string command = "cd '" + std::string(kCorpusDir) + "' && '" JEXQCC_BINARY_DIR "/jexqcc' -stdout -T" +
                                recorded.target + " -o '" + progs + "' >/dev/null 2>&1";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
    const std::string bytes = ReadBytes(progs);
    EXPECT_EQ(bytes.size(), recorded.size);
    EXPECT_EQ(Fnv1a(bytes), recorded.checksum);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

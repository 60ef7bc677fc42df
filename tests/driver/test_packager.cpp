// The packager: precache counts at -v, the file lists at -v -v, and a pak archive of each named pack
// holding that pack's readable files (textures tried bare, as .bmp and .tga).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "tests/support/memory_host.h"

namespace {

// The little-endian 32-bit value at an offset of a file.
int32_t LongAt(const std::string &file, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; i--) v = v << 8 | uint8_t(file[at + size_t(i)]);
  return int32_t(v);
}

const char kProgram[] =
    "#pack 1 sounds.pak\n"
    "string(string s) precache_sound = #19;\n"
    "string(string s) precache_sound2 = #76;\n"
    "string(string s) precache_texture = #90;\n"
    "void() main = { precache_sound(\"a.wav\"); precache_sound(\"a.wav\");\n"
    "  precache_sound(\"missing.wav\"); precache_texture(\"walls/brick\");\n"
    "  precache_sound2(\"b.wav\"); };\n";

TEST(Packager, NamedPackHoldsItsReadableFilesAndCountsArePrinted) {
  ResetMemoryHost();
  SetMemoryFile("progs.src", "progs.dat\nprog.qc\n");
  SetMemoryFile("prog.qc", kProgram);
  SetMemoryFile("a.wav", "AAAA");
  SetMemoryFile("b.wav", "BB");
  SetMemoryFile("walls/brick.tga", "TGA");
  ASSERT_NE(RunMemoryCompile({"-v", "-v"}), 0) << g_memoryHost.printed;
  const std::string &printed = g_memoryHost.printed;
  // The verbose file lists read the same tables: sounds, textures, models, files.
  EXPECT_NE(printed.find("\nFile lists:\npak1:\na.wav\nmissing.wav\nwalls/brick\n\npak2:\nb.wav\n\n"),
            std::string::npos)
      << printed;
  EXPECT_NE(printed.find("  3 unique precache_sounds\n  1 unique precache_textures\n"), std::string::npos)
      << printed;
  EXPECT_EQ(printed.find("unique precache_models"), std::string::npos);
  for (const char *name : {"missing.wav", "walls/brick", "walls/brick.bmp"})
    EXPECT_NE(printed.find(std::string(64 - std::strlen(name), ' ') + name + " : " + std::string(7, ' ') + "\n"),
              std::string::npos)
        << name;
  EXPECT_NE(printed.find(std::string(59, ' ') + "a.wav :       4\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("2 files packed in 7 bytes ("), std::string::npos) << printed;

  const std::string *pak = FindMemoryFile("sounds.pak");
  ASSERT_NE(pak, nullptr);
  ASSERT_EQ(pak->size(), 12u + 7u + 128u);
  EXPECT_EQ(pak->substr(0, 4), "PACK");
  EXPECT_EQ(LongAt(*pak, 4), 19);
  EXPECT_EQ(LongAt(*pak, 8), 128);
  EXPECT_EQ(pak->substr(12, 7), "AAAATGA");
  EXPECT_STREQ(pak->c_str() + 19, "a.wav");
  EXPECT_EQ(LongAt(*pak, 19 + 56), 12);
  EXPECT_EQ(LongAt(*pak, 19 + 60), 4);
  EXPECT_STREQ(pak->c_str() + 19 + 64, "walls/brick.tga");
  EXPECT_EQ(LongAt(*pak, 19 + 64 + 56), 16);
  EXPECT_EQ(LongAt(*pak, 19 + 64 + 60), 3);
  // Pack 2 (b.wav) has no name, so no archive.
  EXPECT_EQ(printed.find("b.wav :"), std::string::npos);
}

}  // namespace

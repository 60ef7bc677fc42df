// Loading source and data files through the host, byte-order marks, wide
// text conversion, UTF-8 decoding and the editor's UTF-16 conversion.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/text_loading.h"
#include "compiler/language/utf8.h"
#include "tests/support/memory_run.h"

namespace {

// Runs the loaders against files held in memory and hands the session back its previous host
// afterwards.
class TextLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the assertion, because gtest calls TearDown even when SetUp fails.
    savedHost = g_session.host;
    ASSERT_TRUE(StartMemoryRun());
    g_diag.warningState[kWarnMissingPunctuation] = 1;
  }
  void TearDown() override {
    g_session.host = savedHost;
    // The tests expect to begin with an empty list: one checks that its oldest record has no
    // successor, another that failed loads leave the list null.
    g_loadedFiles = nullptr;
  }

  // Loads `bytes` as source file `name`; returns the text without the
  // terminator that follows the added line feed.
  std::string LoadSource(const std::string &name, const std::string &bytes) {
    SetMemoryFile(name, bytes);
    int32_t length = -1;
    // The reported length leaves out the line feed that the loader adds, so the text ends with
    // '\n' at [length] and the terminator at [length + 1].
    char *text = LoadSourceFile(name.c_str(), &length);
    EXPECT_GE(length, 0);
    EXPECT_EQ(text[length], '\n');
    EXPECT_EQ(text[length + 1], '\0');
    return std::string(text, size_t(length));
  }

  // Counts the occurrences of `needle` in the captured output.
  size_t CountPrinted(const std::string &needle) {
    size_t count = 0;
    for (size_t at = g_memoryHost.printed.find(needle); at != std::string::npos;
         at = g_memoryHost.printed.find(needle, at + 1))
      ++count;
    return count;
  }

  const CompilerHost *savedHost = nullptr;
};

const std::string kBom = "\xEF\xBB\xBF";

// Byte strings with zeros inside carry an explicit size, since a plain literal would stop at the
// first zero. In the little-endian UTF-16 case the units 0xD83D and 0xDE00 combine as 0x10000 +
// (0x3D << 10) + 0x200 = 0x1F600, which becomes the four bytes F0 9F 98 80.
TEST_F(TextLoadingTest, SourceFilesConvertToUtf8) {
  struct Case {
    std::string bytes, expected;
  } cases[] = {
      {"void() main = {};", "void() main = {};"},
      {"", ""},
      {"\xFF", "\xFF"},               // too short for any mark
      {kBom, ""},                      // only the mark
      {kBom + "x", "x"},
      {"\xEF\xBB", "\xEF\xBB"},        // partial mark stays plain
      {std::string("\xFF\xFE" "A\0\x3D\xD8\x00\xDE", 8), "A\xF0\x9F\x98\x80"},
      {std::string("\xFE\xFF\0A\0\xE9", 6), "A\xC3\xA9"},
      {std::string("\xFF\xFE\0\0" "A\0\0\0\x00\xF6\x01\0", 12),
       "A\xF0\x9F\x98\x80"},
      {std::string("\0\0\xFE\xFF\0\0\0A\0\0\x20\xAC", 12), "A\xE2\x82\xAC"},
  };
  for (const Case &k : cases)
    EXPECT_EQ(LoadSource("f.qc", k.bytes), k.expected) << k.bytes.size();
}

// Incomplete units at the end are dropped. A surrogate without its partner is encoded by itself in
// three bytes, 0xD83D as ED A0 BD, while a value of 0x110000 or more becomes U+FFFD, EF BF BD.
TEST_F(TextLoadingTest, TruncatedAndInvalidWideText) {
  struct Case {
    int kind;
    std::string bytes, expected;
  } cases[] = {
      {EncodingUtf16LE, std::string("A\0B", 3), "A"},          // odd byte
      {EncodingUtf16LE, std::string("\x3D\xD8", 2), "\xED\xA0\xBD"},  // lone high
      {EncodingUtf16LE, std::string("\x00\xDEZ\0", 4), "\xED\xB8\x80Z"},  // lone low
      {EncodingUtf16LE, std::string("\x3D\xD8Z\0", 4), "\xED\xA0\xBDZ"},  // high, no low
      {EncodingUtf16BE, std::string("\0\0", 2), std::string("\0", 1)},
      {EncodingUtf32LE, std::string("\0\0\x11\0", 4), "\xEF\xBF\xBD"},  // >= 0x110000
      {EncodingUtf32BE, std::string("\xFF\xFF\xFF\xFF", 4), "\xEF\xBF\xBD"},
      {EncodingUtf32LE, std::string("A\0\0\0B\0\0", 7), "A"},  // partial unit
      {EncodingUtf32LE, std::string("\0\xD8\0\0", 4), "\xED\xA0\x80"},
      {EncodingUtf16LE, "", ""},
  };
  for (const Case &k : cases) {
    int32_t length = -1;
    // The size is given in bytes, not in units, which is how an odd byte at the end can reach the
    // converter.
    char *text = WideToUtf8(k.kind, k.bytes.data(), int32_t(k.bytes.size()),
                            &length, false);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text, size_t(length)), k.expected)
        << "kind " << k.kind << " size " << k.bytes.size();
    EXPECT_EQ(text[length], '\0');
  }
  // Kinds that are not UTF-16 or UTF-32, including numbers outside the enumeration, give null and
  // set the length to 0. It starts at 99 to show that it is written.
  for (int kind : {int(EncodingPlain), int(EncodingUtf8Bom), int(EncodingSystem), 7, -1}) {
    int32_t length = 99;
    EXPECT_EQ(WideToUtf8(kind, "ab", 2, &length, true), nullptr);
    EXPECT_EQ(length, 0);
  }
}

// The allocated flag decides who owns the result. At 0 the text lies inside the caller's buffer,
// past the mark if there is one; at 1 it is a separate block that the caller must free. FF FE with
// a single zero byte behind it is too short for the four-byte UTF-32 mark, so it is read as UTF-16
// with an odd byte left over.
TEST_F(TextLoadingTest, DetectEncodingReportsMarkAndAllocation) {
  struct Case {
    std::string bytes;
    TextEncoding encoding;
    int allocated;
    std::string expected;
  } cases[] = {
      {"plain", EncodingPlain, 0, "plain"},
      {kBom + "bom", EncodingUtf8Bom, 0, "bom"},
      {std::string("\xFF\xFEh\0", 4), EncodingUtf16LE, 1, "h"},
      {std::string("\xFE\xFF\0h", 4), EncodingUtf16BE, 1, "h"},
      {std::string("\xFF\xFE\0\0h\0\0\0", 8), EncodingUtf32LE, 1, "h"},
      {std::string("\0\0\xFE\xFF\0\0\0h", 8), EncodingUtf32BE, 1, "h"},
      {std::string("\xFF\xFE\0", 3), EncodingUtf16LE, 1, ""},  // not UTF-32
  };
  for (const Case &k : cases) {
    // A private copy gives DetectEncoding a writable buffer that lives as long as the returned
    // text, which may point into it.
    std::string buffer = k.bytes;
    int32_t length = int32_t(buffer.size());
    int allocated = -1;
    TextEncoding encoding = EncodingSystem;
    char *text = DetectEncoding(buffer.data(), &length, &allocated, &encoding);
    EXPECT_EQ(encoding, k.encoding);
    EXPECT_EQ(allocated, k.allocated);
    EXPECT_EQ(std::string(text, size_t(length)), k.expected);
    if (allocated) {
      std::free(text);
    } else {
      EXPECT_GE(text, buffer.data());  // points into the caller's buffer
      EXPECT_LE(text, buffer.data() + buffer.size());
    }
  }
}

// The zeros are at offsets 5 and 9 of 11 bytes. Both turn into spaces, but the one warning names
// just the first, as 5/11.
TEST_F(TextLoadingTest, NullBytesBecomeSpacesWithOneWarning) {
  std::string bytes("ab\nde\0ghi\0k", 11);
  EXPECT_EQ(LoadSource("nulls.qc", bytes), "ab\nde ghi k");
  EXPECT_EQ(CountPrinted("file contains null bytes"), 1u);
  EXPECT_EQ(CountPrinted("file contains null bytes 5/11"), 1u);
  EXPECT_EQ(CountPrinted("nulls.qc"), 1u);
}

// Source files are recorded as kind 0 and data files as kind 1. Data comes back byte for byte,
// zeros and marks included, with a terminator added behind it.
TEST_F(TextLoadingTest, LoadedFilesAreListedNewestFirst) {
  LoadSource("defs.qc", "float time;");
  SetMemoryFile("sound.wav", std::string("RIFF\0\xFF", 6));
  int32_t length = -1;
  char *data = LoadDataFile("sound.wav", &length);
  EXPECT_EQ(length, 6);
  EXPECT_EQ(std::string(data, 6), std::string("RIFF\0\xFF", 6));  // unchanged
  EXPECT_EQ(data[6], '\0');
  SetMemoryFile("bom.dat", kBom + "x");
  // Building a string from the bare pointer relies on that added terminator.
  EXPECT_EQ(std::string(LoadDataFile("bom.dat")), kBom + "x");  // no mark check

  ASSERT_NE(g_loadedFiles, nullptr);
  EXPECT_STREQ(g_loadedFiles->name, "bom.dat");
  EXPECT_EQ(g_loadedFiles->kind, 1);
  const LoadedFile *wav = g_loadedFiles->next;
  ASSERT_NE(wav, nullptr);
  EXPECT_EQ(wav->text, data);
  EXPECT_EQ(wav->length, 6);
  const LoadedFile *defs = wav->next;
  ASSERT_NE(defs, nullptr);
  EXPECT_STREQ(defs->name, "defs.qc");
  EXPECT_EQ(defs->kind, 0);
  // The 11 characters of "float time;" are counted without the line feed, although the record's
  // text contains it.
  EXPECT_EQ(defs->length, 11);
  EXPECT_EQ(std::string(defs->text), "float time;\n");
  EXPECT_EQ(defs->next, nullptr);
  // The text sits right behind its record in the hunk.
  EXPECT_EQ(defs->text, reinterpret_cast<const char *>(defs + 1));
  // The zero byte in sound.wav gave no warning, so that check belongs to source files.
  EXPECT_EQ(CountPrinted("null bytes"), 0u);
}

// The file is still found by its full 203 characters; it is the record's name that keeps just the
// first 127.
TEST_F(TextLoadingTest, LongPathIsCutInTheRecord) {
  std::string path = std::string(200, 'd') + ".qc";
  LoadSource(path, "x");
  EXPECT_EQ(std::string(g_loadedFiles->name), path.substr(0, 127));
}

TEST_F(TextLoadingTest, MissingOrUnreadableFilesAreFatal) {
  EXPECT_THROW(LoadSourceFile("nothere.qc"), FatalCompileError);
  EXPECT_EQ(CountPrinted("Couldn't open file nothere.qc"), 1u);
  SetMemoryFile("locked.qc", "float x;");
  // The file exists but cannot be read, and the message is the same as for a missing one.
  g_memoryHost.unreadable.push_back("locked.qc");
  EXPECT_THROW(LoadSourceFile("locked.qc"), FatalCompileError);
  EXPECT_EQ(CountPrinted("Couldn't open file locked.qc"), 1u);
  EXPECT_THROW(LoadDataFile("gone.dat"), FatalCompileError);
  EXPECT_EQ(CountPrinted("failed to find file gone.dat"), 1u);
  // A failed load must not leave a record behind.
  EXPECT_EQ(g_loadedFiles, nullptr);
}

// Malformed input returns length 0 and U+FFFD, so a caller has to step over the bad byte itself.
// Overlong forms are refused except C0 80, which stands for U+0000.
TEST(Utf8Test, DecodeAcceptsOnlyWellFormedSequences) {
  struct Case {
    const char *bytes;
    int length;
    uint32_t codepoint;
  } cases[] = {
      {"A", 1, 0x41},
      {"\xC0\x80", 2, 0},            // the two-byte form of U+0000
      {"\xC1\xBF", 0, 0xFFFD},       // overlong U+007F
      {"\xC3\xA9", 2, 0xE9},
      {"\xC3" "A", 0, 0xFFFD},       // missing continuation
      {"\xC3", 0, 0xFFFD},           // cut at the terminator
      {"\xE0\x80\x80", 0, 0xFFFD},   // overlong
      {"\xE2\x82\xAC", 3, 0x20AC},
      {"\xE2\x82", 0, 0xFFFD},
      {"\xED\xA0\x80", 3, 0xD800},   // surrogates pass
      {"\xF0\x9F\x98\x80", 4, 0x1F600},
      {"\xF0\x8F\xBF\xBF", 0, 0xFFFD},  // overlong
      {"\xF4\x90\x80\x80", 0, 0xFFFD},  // above U+10FFFF
      {"\xF8\x88\x80\x80\x80", 0, 0xFFFD},
      {"\x80", 0, 0xFFFD},
      {"\xFF", 0, 0xFFFD},
  };
  for (const Case &k : cases) {
    // The odd starting value shows that the code point is written even when decoding fails.
    uint32_t cp = 12345;
    EXPECT_EQ(DecodeUtf8Char(k.bytes, &cp), k.length) << k.bytes;
    EXPECT_EQ(cp, k.codepoint) << k.bytes;
  }
  uint32_t cp = 0;
  // The bound of 1 hides the second byte, so a sequence that is valid in memory counts as cut off.
  EXPECT_EQ(DecodeUtf8CharN("\xC3\xA9", 1, &cp), 0);  // bounded read
  // A terminator decodes as a character of length 1, so a loop over text must test for the end
  // itself.
  EXPECT_EQ(DecodeUtf8Char("", &cp), 1);              // the zero byte itself
  EXPECT_EQ(cp, 0u);
}

// A byte that is not valid UTF-8 becomes 0xE000 plus its value, so FF gives 0xE0FF and the cut
// sequence E2 82 gives 0xE0E2 and 0xE082. Little-endian UTF-16 is copied with its mark and loses
// an odd last byte, whereas the big-endian and UTF-32 cases drop the mark.
TEST(Utf8Test, ConvertsLoadedTextToUtf16) {
  using Units = std::vector<char16_t>;
  struct Case {
    std::string bytes;
    Units expected;
  } cases[] = {
      {"\x41\xFF\x42", {0x41, 0xE0FF, 0x42}},
      {"", {}},
      {"\xEF\xBB\xBF" "a", {0x61}},
      {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
      {"A\xE2\x82", {0x41, 0xE0E2, 0xE082}},  // truncated at the end
      {"\xC0\x80" "x", {0x0000, 0x78}},
      {std::string("\xFF\xFEh\0i", 5), {0xFEFF, 0x68}},  // copied, mark kept
      {std::string("\xFE\xFF\0h", 4), {0x68}},
      {std::string("\xFF\xFE\0\0\x00\xF6\x01\0", 8), {0xD83D, 0xDE00}},
  };
  for (const Case &k : cases) {
    int32_t count = -1;
    char16_t *units = Utf8ToUtf16(k.bytes.data(), int32_t(k.bytes.size()), &count);
    ASSERT_NE(units, nullptr);
    // Compared by count because a unit of 0 can occur inside the text, as C0 80 shows. The
    // terminating zero behind the units is not counted.
    EXPECT_EQ(Units(units, units + count), k.expected) << k.bytes;
    EXPECT_EQ(units[count], 0);
    std::free(units);
  }
}

}  // namespace

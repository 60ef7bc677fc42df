// In-memory output files: writing, seeking, growth, closing through the
// host, the slot limit and the name limit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "compiler/driver/session.h"
#include "compiler/language/output_buffer.h"
#include "tests/support/memory_run.h"

namespace {

// Fixture that runs each test against the in-memory host. The session host and the buffer table
// are global, so both are put back afterwards and no test sees another's open slots.
class OutputBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedHost = g_session.host;
    ASSERT_TRUE(StartMemoryRun());
    // Fixes the byte order used by LittleLong and LittleShort, on which the expected file bytes
    // depend.
    SelectLittleEndian();
  }
  void TearDown() override {
    // Release whatever a failed test left open.
    for (OutputBuffer &buffer : g_outputBuffers) {
      // Slots closed by the test have null storage, for which free does nothing. Storage must come
      // from the malloc family for this release to be valid.
      std::free(buffer.storage);
      buffer = OutputBuffer{};
    }
    g_session.host = savedHost;
  }

  // Writes a terminated string's bytes.
  static void Write(int slot, const char *text) {
    // The terminator is not written, so "abcdef" adds six bytes.
    WriteOutputBuffer(slot, text, int32_t(std::strlen(text)));
  }

  const CompilerHost *savedHost = nullptr;
};

TEST_F(OutputBufferTest, WriteSeekAndCloseProduceTheFile) {
  int slot = OpenOutputBuffer("progs.dat", 4);
  EXPECT_EQ(slot, 0);
  Write(slot, "abcdef");  // grows past the initial 4 bytes
  EXPECT_EQ(SeekOutputBuffer(slot, 0, 0), 0);
  Write(slot, "XY");
  // The position is 2 after writing XY over the first two bytes, and the offset 999 is ignored in
  // this mode.
  EXPECT_EQ(SeekOutputBuffer(slot, 999, 1), 2);  // mode 1 only reports
  EXPECT_EQ(g_outputBuffers[slot].length, 6);
  int32_t value = LittleLong(0x01020304);
  // Without this seek the next write would start at position 2 and overwrite cdef.
  SeekOutputBuffer(slot, 6, 0);
  WriteOutputBuffer(slot, &value, 4);
  int16_t shortValue = LittleShort(0x0506);
  WriteOutputBuffer(slot, &shortValue, 2);

  EXPECT_EQ(CloseOutputBuffer(slot), 1);
  const std::string *file = FindMemoryFile("progs.dat");
  ASSERT_NE(file, nullptr);
  // Little-endian order stores 0x01020304 as 04 03 02 01 and 0x0506 as 06 05, so the file has 6 +
  // 4 + 2 = 12 bytes.
  EXPECT_EQ(*file, std::string("XYcdef\x04\x03\x02\x01\x06\x05", 12));
  EXPECT_EQ(g_outputBuffers[slot].storage, nullptr);
  EXPECT_EQ(OpenOutputBuffer("next.dat", 16), 0);  // the slot is free again
}

TEST_F(OutputBufferTest, SeekingPastTheEndExtendsTheFile) {
  int slot = OpenOutputBuffer("header.h", 8);
  Write(slot, "ab");
  EXPECT_EQ(SeekOutputBuffer(slot, 5000, 0), 0);
  // Growth leaves at least 1024 spare bytes beyond the position sought.
  EXPECT_GE(g_outputBuffers[slot].capacity, 5000 + 1024);
  EXPECT_EQ(g_outputBuffers[slot].length, 5000);
  Write(slot, "Z");
  SeekOutputBuffer(slot, 1, 0);  // moving back keeps the length
  Write(slot, "B");
  CloseOutputBuffer(slot);
  const std::string *file = FindMemoryFile("header.h");
  ASSERT_NE(file, nullptr);
  // Z is written at index 5000, the old end, which makes the size 5001. The later write at index 1
  // does not cut the file.
  ASSERT_EQ(file->size(), 5001u);
  EXPECT_EQ(file->substr(0, 2), "aB");
  EXPECT_EQ((*file)[5000], 'Z');
}

TEST_F(OutputBufferTest, GrowthKeepsEveryByteWritten) {
  // Starting from one byte, 3000 chunks of 97 bytes add up to 291000, so the storage has to grow
  // many times and must carry the old bytes along.
  int slot = OpenOutputBuffer("big.pak", 1);
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    std::string chunk(97, char('a' + i % 26));
    WriteOutputBuffer(slot, chunk.data(), int32_t(chunk.size()));
    expected += chunk;
  }
  ReserveOutputBuffer(slot, 1 << 20);
  // An explicit reserve above the current capacity gives exactly the size asked for, here 1048576.
  EXPECT_EQ(g_outputBuffers[slot].capacity, 1 << 20);
  ReserveOutputBuffer(slot, 16);  // never shrinks
  EXPECT_EQ(g_outputBuffers[slot].capacity, 1 << 20);
  CloseOutputBuffer(slot);
  const std::string *file = FindMemoryFile("big.pak");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(*file, expected);
}

TEST_F(OutputBufferTest, OnlyThreeFilesMayBeOpen) {
  EXPECT_EQ(OpenOutputBuffer("a.dat", 0), 0);
  EXPECT_EQ(OpenOutputBuffer("b.dat", 0), 1);
  EXPECT_EQ(OpenOutputBuffer("c.dat", 0), 2);
  EXPECT_THROW(OpenOutputBuffer("d.dat", 16), FatalCompileError);
  EXPECT_NE(g_memoryHost.printed.find("Too many open files on file d.dat"),
            std::string::npos);
  // The middle slot is freed so that the next open shows the lowest free index being reused while
  // 0 and 2 are still taken.
  CloseOutputBuffer(1);
  EXPECT_EQ(OpenOutputBuffer("e.dat", 0), 1);  // the first free slot
  const std::string *empty = FindMemoryFile("b.dat");
  ASSERT_NE(empty, nullptr);
  // A file that was opened and closed without a write still reaches the host, with no bytes in it.
  EXPECT_EQ(*empty, "");
}

TEST_F(OutputBufferTest, NamesOf64CharactersAreRejected) {
  // 63 characters and the terminator fill 64 bytes, the longest name accepted.
  std::string longest(63, 'n');
  int slot = OpenOutputBuffer(longest.c_str(), 8);
  EXPECT_STREQ(g_outputBuffers[slot].name, longest.c_str());
  CloseOutputBuffer(slot);
  std::string tooLong(64, 'n');
  EXPECT_THROW(OpenOutputBuffer(tooLong.c_str(), 8), FatalCompileError);
  EXPECT_NE(g_memoryHost.printed.find("Filename " + tooLong + " too long"),
            std::string::npos);
  // The rejected open must not leave a slot holding storage.
  for (const OutputBuffer &buffer : g_outputBuffers)
    EXPECT_EQ(buffer.storage, nullptr);
}

// A write operation that always fails.
int FailingWrite(const char *, const void *, int) { return 0; }

TEST_F(OutputBufferTest, CloseReturnsTheHostResultAndFreesTheSlot) {
  // A copy of the memory host with one operation replaced. It lives on this test's stack, so the
  // session may point at it only until TearDown restores the saved host.
  CompilerHost failing = *MemoryHost();
  failing.writeFile = FailingWrite;
  g_session.host = &failing;
  int slot = OpenOutputBuffer("readonly.dat", 8);
  Write(slot, "data");
  EXPECT_EQ(CloseOutputBuffer(slot), 0);
  // The slot is released even though the write failed, so the caller has only the result 0 to go
  // by and cannot retry the close.
  EXPECT_EQ(g_outputBuffers[slot].storage, nullptr);
  EXPECT_EQ(CloseOutputBuffer(slot), 0);  // closing a free slot does nothing
  // Index 7 lies outside the three usable slots and is answered with 0, like a free slot.
  EXPECT_EQ(CloseOutputBuffer(7), 0);
  WriteOutputBuffer(slot, "x", 1);  // writes to a free slot are ignored
  EXPECT_EQ(g_outputBuffers[slot].storage, nullptr);
}

}  // namespace

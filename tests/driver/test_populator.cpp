// The populator: its window rule, its thread's life within a compile run,
// and the pages it populates ahead of a region's use.
#include <dirent.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "compiler/driver/populator.h"
#include "tests/driver/driver_test_support.h"
#include "tests/support/memory_host.h"

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

constexpr size_t kKiB = 1024, kMiB = 1024 * 1024;

// A table that grew out of a freed block takes one four times its size
// next, which must be populated before it is taken.
TEST(PopulatorWindow, QuarterOfTheGrowthOrFourTimesAFreedBlockBetweenTheBounds) {
  struct Case {
    size_t bytes, window, blockWindow;
  } cases[] = {
      {0, 128 * kKiB, 128 * kKiB},
      {48 * kKiB, 128 * kKiB, 192 * kKiB},
      {256 * kKiB, 128 * kKiB, 1 * kMiB},
      {1 * kMiB, 256 * kKiB, 4 * kMiB},
      {10 * kMiB, 10 * kMiB / 4, 4 * kMiB},
      {16 * kMiB, 4 * kMiB, 4 * kMiB},
      {SIZE_MAX, 4 * kMiB, 4 * kMiB},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(PopulationWindow(c.bytes), c.window);
    EXPECT_EQ(BlockWindow(c.bytes), c.blockWindow);
  }
}

// A table reserved whole makes a region leap; the leap is not growth the
// window follows, or a 2 MiB type table would populate half a MiB ahead.
TEST(PopulatorWindow, GrowthCountsAdvancesOfAStrideAndAtMostTwoStridesOfALeap) {
  struct Case {
    size_t grown, previous, used, stride, after;
  } cases[] = {
      {0, 0, 40 * kKiB, 32 * kKiB, 40 * kKiB},
      {100, 32 * kKiB, 64 * kKiB, 32 * kKiB, 100 + 32 * kKiB},
      {100, 0, 2 * kMiB, 32 * kKiB, 100 + 64 * kKiB},  // a leap
      {100, 0, 2 * kMiB, 1 * kMiB, 100 + 2 * kMiB},    // a stride's advance
      {100, 0, 3 * kMiB, 1 * kMiB, 100 + 2 * kMiB},
      {100, 64 * kKiB, 32 * kKiB, 32 * kKiB, 100},     // the use went back
      {100, 64 * kKiB, 64 * kKiB, 32 * kKiB, 100},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.used);
    EXPECT_EQ(AddGrowth(c.grown, c.previous, c.used, c.stride), c.after);
  }
}

// The populator keeps half a window ahead while the compile goes a stride.
TEST(PopulatorWindow, StrideIsHalfTheWindowAndAtLeastAStep) {
  EXPECT_EQ(PublicationStride(0), 32 * kKiB);
  EXPECT_EQ(PublicationStride(128 * kKiB), 64 * kKiB);
  EXPECT_EQ(PublicationStride(4 * kMiB), 2 * kMiB);
}

TEST(PopulatorWindow, NextRangeStartsAtTheUseOrWhatIsDoneAndStopsAtTheReach) {
  struct Case {
    const char *what;
    size_t from, reach, done, size, begin, end;
  } cases[] = {
      {"fresh region", 0, 128 * kKiB, 0, 8 * kMiB, 0, 128 * kKiB},
      {"part done", 10, 10 + 128 * kKiB, 64 * kKiB, 8 * kMiB, 64 * kKiB,
       128 * kKiB + 10},
      {"compile went past what was done", 300000, 300000 + 128 * kKiB, 8192,
       8 * kMiB, 299008, 299008 + 128 * kKiB},  // one chunk
      {"reach done", 40 * kKiB, 168 * kKiB, 168 * kKiB, 8 * kMiB, 168 * kKiB,
       168 * kKiB},
      {"a block from the middle of a page", 70000, 300000, 0, 8 * kMiB, 69632,
       69632 + 128 * kKiB},
      {"not past the region", 0, 128 * kKiB, 0, 100 * kKiB, 0, 100 * kKiB},
      {"use past the region", 200 * kKiB, 400 * kKiB, 0, 100 * kKiB, 100 * kKiB,
       100 * kKiB},
      {"reach behind the use", 2 * kMiB, 1 * kMiB, 0, 8 * kMiB, 2 * kMiB, 2 * kMiB},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PopulationRange range = NextPopulationRange(c.from, c.reach, c.done, c.size);
    EXPECT_EQ(range.begin, c.begin);
    EXPECT_EQ(range.end < range.begin ? range.begin : range.end, c.end);
  }
}

// Threads of this process.
int CountThreads() {
  int count = 0;
  if (DIR *tasks = opendir("/proc/self/task")) {
    while (dirent *entry = readdir(tasks))
      if (entry->d_name[0] != '.') ++count;
    closedir(tasks);
  }
  return count;
}

// Threads of this process once they are down to `expected` (a joined
// thread leaves the list a moment after the join returns), or after a
// second.
int SettledThreadCount(int expected) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  int count = CountThreads();
  while (count > expected && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    count = CountThreads();
  }
  return count;
}

bool g_runningDuringRun;

// A compile step: notes whether the populator runs.
void NoteRunning() { g_runningDuringRun = PopulatorRunning(); }

// Runs a compile through the memory host with the step callback.
int RunNoting(const std::vector<const char *> &arguments) {
  g_runningDuringRun = false;
  std::vector<const char *> argv{"jexqcc"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  argv.push_back(nullptr);
  int result = RunCompile(MemoryHost(), int(argv.size() - 1), argv.data(), NoteRunning);
  g_session.argc = 0;
  g_session.argv = nullptr;
  return result;
}

// Every way a run ends stops and joins the thread it started, and the next
// compile in the same process still works: many runs, in turn a good
// program, a fatal error (a listed file missing) and parse errors, with
// the thread started at the first use of the hunk.
TEST_F(DriverRun, PopulatorStopsWhenARunEndsWellOrFatally) {
  SetMemoryFile("good.src", "good.dat\ngood.qc\n");
  SetMemoryFile("good.qc", "float f;\nvoid() main = { f = f + 1; };\n");
  SetMemoryFile("missing.src", "missing.dat\nnot_there.qc\n");
  SetMemoryFile("bad.src", "bad.dat\nbad.qc\n");
  SetMemoryFile("bad.qc", "void() main = { undeclared = 1; };\n");
  // A compile this small starts no thread.
  EXPECT_EQ(RunNoting({"-srcfile", "good.src"}), 1);
  EXPECT_FALSE(g_runningDuringRun);
  g_populatorStartUse = 0;
  // The threads after a first run with a thread: a thread sanitizer starts
  // one of its own with the first thread and keeps it.
  int before = CountThreads();
  EXPECT_EQ(RunNoting({"-srcfile", "good.src"}), 1);
  int threads = SettledThreadCount(before);
  EXPECT_LE(threads, before + 1);
  std::string first;
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    const char *project = i % 3 == 0 ? "good.src" : i % 3 == 1 ? "missing.src" : "bad.src";
    int result = RunNoting({"-srcfile", project});
    EXPECT_EQ(result, i % 3 == 0 ? 1 : 0) << g_memoryHost.printed;
    EXPECT_TRUE(g_runningDuringRun);
    EXPECT_FALSE(PopulatorRunning());
    EXPECT_EQ(SettledThreadCount(threads), threads);
    if (i % 3) continue;
    const std::string *progs = FindMemoryFile("good.dat");
    ASSERT_NE(progs, nullptr);
    if (first.empty()) first = *progs;
    EXPECT_EQ(*progs, first);
  }
  g_populatorStartUse = kPopulatorStartUse;
}

// Whether the kernel takes the population advice.
bool PopulationSupported() {
  void *page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) return false;
  bool supported = madvise(page, 4096, MADV_POPULATE_WRITE) == 0;
  munmap(page, 4096);
  return supported;
}

// Resident pages among the first `pages` of `block`.
size_t CountResident(void *block, size_t pages) {
  std::vector<unsigned char> residency(pages);
  if (mincore(block, pages * 4096, residency.data()) != 0) return 0;
  size_t count = 0;
  for (unsigned char r : residency) count += r & 1;
  return count;
}

// A region's pages from its use to the window's end become resident
// without the compile thread touching them, and none further.
TEST(Populator, PopulatesTheWindowAheadOfAPublishedUse) {
  if (!PopulationSupported()) GTEST_SKIP() << "the kernel lacks MADV_POPULATE_WRITE";
  const size_t size = 4 * kMiB, pages = size / 4096;
  void *block = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(block, MAP_FAILED);
  StartPopulator();
  ASSERT_TRUE(PopulatorRunning());
  ServeRegion(kRegionStrings, block, size);
  NoteRegionUse(kRegionStrings, 0);
  NoteRegionUse(kRegionStrings, 100 * kKiB);  // past the first step
  // The window runs from the page of the use to 128 KiB past it: pages 24
  // to 56 (the populator may have seen the first use or only the second).
  const size_t first = 100 * kKiB / 4096, end = (100 * kKiB + 128 * kKiB + 4095) / 4096;
  unsigned char *at = static_cast<unsigned char *>(block);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (CountResident(at + first * 4096, end - first) < end - first &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  StopPopulator();
  ServeRegion(kRegionStrings, nullptr, 0);
  EXPECT_FALSE(PopulatorRunning());
  EXPECT_EQ(CountResident(at + first * 4096, end - first), end - first);
  EXPECT_EQ(CountResident(at + end * 4096, pages - end), 0u);
  munmap(block, size);
}

}  // namespace

namespace {

// Big heap blocks come from the populator's block region: each arrives
// zero-filled, even where a freed block's pages were written before, and a
// freed one holds no memory (checked where the region is in use: sanitizer
// builds keep every block on the heap).
TEST(Populator, BigHeapBlocksArriveZeroAndGiveTheirPagesBack) {
  ASSERT_TRUE(ReserveHunk());
  const size_t sizes[] = {64 * kKiB, 1 * kMiB + 5, 3 * kMiB};
  for (int round = 0; round < 2; ++round) {
    std::vector<unsigned char *> blocks;
    void *small = AllocHunkHeapBlock(100);
    for (size_t size : sizes) {
      SCOPED_TRACE(size);
      auto *block = static_cast<unsigned char *>(AllocHunkHeapBlock(size));
      ASSERT_NE(block, nullptr);
      size_t nonzero = 0;
      for (size_t i = 0; i < size; ++i) nonzero += block[i] != 0;
      EXPECT_EQ(nonzero, 0u);
      memset(block, 0xab, size);
      blocks.push_back(block);
    }
    FreeHunkHeapBlock(small);
    for (size_t i = 0; i < blocks.size(); ++i) {
      FreeHunkHeapBlock(blocks[i]);
#ifndef __SANITIZE_ADDRESS__
      // The pages wholly inside the block.
      uintptr_t first = (reinterpret_cast<uintptr_t>(blocks[i]) + 4095) & ~uintptr_t(4095);
      size_t pages = (reinterpret_cast<uintptr_t>(blocks[i]) + sizes[i] - first) / 4096;
      EXPECT_EQ(CountResident(reinterpret_cast<void *>(first), pages), 0u) << sizes[i];
#endif
    }
  }
  ASSERT_TRUE(ReserveHunk());
}

}  // namespace

// The two compiler hosts: the file-system host's Windows-style name mapping
// and file operations, and the memory host the other tests rely on.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "compiler/driver/file_host.h"
#include "tests/support/memory_host.h"
#include "tests/support/scratch_directory.h"

namespace {

class HostsFileSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = MakeScratchDirectory("jexqcc-hosts");
    ASSERT_FALSE(root_.empty());
    ASSERT_EQ(mkdir((root_ + "/Src").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((root_ + "/Src/Common").c_str(), 0755), 0);
    Write("/Src/Common/Defs.qc", "float x;");
    Write("/progs.src", "progs.dat\n");
    host_ = FileSystemHost();
  }
  void TearDown() override { DeleteScratchDirectory(root_); }
  void Write(const std::string &name, const std::string &text) {
    std::ofstream(root_ + name, std::ios::binary) << text;
  }
  std::string Read(const std::string &name) {
    std::ifstream in(root_ + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string defsPath() const { return root_ + "/Src/Common/Defs.qc"; }
  std::string root_;
  const CompilerHost *host_ = nullptr;
};

TEST_F(HostsFileSystem, MapsBackslashesAndLetterCaseComponentByComponent) {
  struct Case {
    const char *name;
    const char *mapped;  // relative to the root; null when it must not exist
  };
  const Case cases[] = {
      {"/Src/Common/Defs.qc", "/Src/Common/Defs.qc"},
      {"\\src\\common\\defs.QC", "/Src/Common/Defs.qc"},
      {"/SRC/common/DEFS.qc", "/Src/Common/Defs.qc"},
      {"/src/./COMMON/../common/defs.qc", "/Src/./Common/../Common/Defs.qc"},
      {"/src/common/missing.qc", nullptr},
      {"/nodir/defs.qc", nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    char out[1024];
    bool exists = MapHostPath((root_ + c.name).c_str(), out, sizeof out);
    EXPECT_EQ(exists, c.mapped != nullptr);
    if (c.mapped) {
      EXPECT_EQ(std::string(out), root_ + c.mapped);
    }
  }
  char out[1024];
  MapHostPath((root_ + "\\SRC\\new.dat").c_str(), out, sizeof out);
  EXPECT_EQ(std::string(out), root_ + "/Src/new.dat");
}

TEST_F(HostsFileSystem, ReadsSizesWritesAndTimesFiles) {
  std::string defs = root_ + "\\SRC\\COMMON\\DEFS.QC";
  EXPECT_EQ(host_->fileSize(defs.c_str()), 8);
  EXPECT_EQ(host_->fileSize((root_ + "/absent").c_str()), -1);
  EXPECT_EQ(host_->fileSize((root_ + "/Src").c_str()), -1);  // a directory

  char buffer[16] = {};
  EXPECT_EQ(host_->readFile(defs.c_str(), buffer, 8), buffer);
  EXPECT_EQ(std::string(buffer, 8), "float x;");
  EXPECT_EQ(host_->readFile(defs.c_str(), buffer, 9), nullptr);  // too short
  EXPECT_EQ(host_->readFile((root_ + "/absent").c_str(), buffer, 1), nullptr);

  EXPECT_NE(host_->writeFile((root_ + "\\src\\Out.dat").c_str(), "abc", 3), 0);
  EXPECT_EQ(Read("/Src/Out.dat"), "abc");
  EXPECT_EQ(host_->writeFile((root_ + "/nodir/x.dat").c_str(), "abc", 3), 0);

  EXPECT_GE(host_->fileTime(defs.c_str()), 0);
  EXPECT_LT(host_->fileTime((root_ + "/absent").c_str()), 0);
}

// Replacing a file goes through a temporary beside it that is renamed over
// the name, so nothing but the finished file is ever left; a failed write
// leaves the old file as it was.
TEST_F(HostsFileSystem, WritesReplaceWholeFilesOnly) {
  Write("/Src/progs.dat", "old contents");
  std::string out = root_ + "/Src/progs.dat";
  EXPECT_NE(host_->writeFile(out.c_str(), "new", 3), 0);
  EXPECT_EQ(Read("/Src/progs.dat"), "new");
  struct stat info;
  ASSERT_EQ(stat(out.c_str(), &info), 0);
  EXPECT_NE(info.st_mode & 0044, 0u);  // readable by others, as fopen makes it

  std::string listing = "ls -A '" + root_ + "/Src' > '" + root_ + "/ls.txt'";
  ASSERT_EQ(system(listing.c_str()), 0);
  EXPECT_EQ(Read("/ls.txt"), "Common\nprogs.dat\n");

  // A directory in the way cannot be written, and stays a directory.
  EXPECT_EQ(host_->writeFile((root_ + "/Src/Common").c_str(), "x", 1), 0);
  EXPECT_EQ(host_->fileSize(defsPath().c_str()), 8);
}

TEST_F(HostsFileSystem, StreamedWritesReplaceTheFileOnlyWhenComplete) {
  Write("/Src/progs.dat", "old contents");
  std::string out = root_ + "/src/PROGS.DAT";
  std::string listing = "ls -A '" + root_ + "/Src' > '" + root_ + "/ls.txt'";
  auto entries = [&] {
    EXPECT_EQ(system(listing.c_str()), 0);
    return Read("/ls.txt");
  };

  // Until it is finished the previous file is what readers see.
  void *write = host_->beginWrite(out.c_str());
  ASSERT_NE(write, nullptr);
  EXPECT_NE(host_->appendWrite(write, "new ", 4), 0);
  EXPECT_NE(host_->appendWrite(write, "bytes", 5), 0);
  EXPECT_EQ(Read("/Src/progs.dat"), "old contents");
  EXPECT_NE(host_->finishWrite(write), 0);
  EXPECT_EQ(Read("/Src/progs.dat"), "new bytes");
  EXPECT_EQ(entries(), "Common\nprogs.dat\n");

  // An abandoned write leaves the file and no temporary.
  write = host_->beginWrite(out.c_str());
  ASSERT_NE(write, nullptr);
  EXPECT_NE(host_->appendWrite(write, "dropped", 7), 0);
  host_->abandonWrite(write);
  EXPECT_EQ(Read("/Src/progs.dat"), "new bytes");
  EXPECT_EQ(entries(), "Common\nprogs.dat\n");

  // A write the file system refuses part-way (here a file-size limit, as a
  // full disk would) fails; dropping it leaves the same.
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = 8192;
  void (*previousHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string chunk(6000, 'x');
  write = host_->beginWrite(out.c_str());
  bool first = write && host_->appendWrite(write, chunk.data(), int(chunk.size()));
  bool second = write && host_->appendWrite(write, chunk.data(), int(chunk.size()));
  if (write) host_->abandonWrite(write);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previousHandler);
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  EXPECT_EQ(Read("/Src/progs.dat"), "new bytes");
  EXPECT_EQ(entries(), "Common\nprogs.dat\n");

  // No file can be started in a directory that is not there.
  EXPECT_EQ(host_->beginWrite((root_ + "/nodir/progs.dat").c_str()), nullptr);
}

// Collects names handed out by the file listing.
void CollectName(const char *name, void *context) {
  static_cast<std::vector<std::string> *>(context)->push_back(name);
}

TEST_F(HostsFileSystem, ListsQcFilesOfTheCurrentDirectory) {
  Write("/a.qc", "");
  Write("/B.QC", "");
  Write("/c.qcx", "");
  ASSERT_EQ(mkdir((root_ + "/dir.qc").c_str(), 0755), 0);
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(root_.c_str()), 0);
  std::vector<std::string> names;
  int count = host_->listFiles("qc", CollectName, &names);
  ASSERT_EQ(chdir(previous), 0);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(count, 2);
  EXPECT_EQ(names, (std::vector<std::string>{"B.QC", "a.qc"}));
}

// Prints through a host entry that takes a va_list.
void PrintThrough(const CompilerHost *host, const char *format, ...) {
  va_list args;
  va_start(args, format);
  host->print(format, args);
  va_end(args);
}

TEST(HostsMemory, HoldsFilesCapturesTextAndFailsReadsOnRequest) {
  ResetMemoryHost();
  const CompilerHost *host = MemoryHost();
  SetMemoryFile("a.qc", "hello");
  EXPECT_EQ(host->fileSize("a.qc"), 5);
  EXPECT_EQ(host->fileSize("A.QC"), -1);
  char buffer[8] = {};
  EXPECT_EQ(host->readFile("a.qc", buffer, 5), buffer);
  EXPECT_STREQ(buffer, "hello");
  g_memoryHost.unreadable.push_back("a.qc");
  EXPECT_EQ(host->readFile("a.qc", buffer, 5), nullptr);

  EXPECT_NE(host->writeFile("out.dat", "x\0y", 3), 0);
  ASSERT_NE(FindMemoryFile("out.dat"), nullptr);
  EXPECT_EQ(*FindMemoryFile("out.dat"), std::string("x\0y", 3));
  EXPECT_EQ(g_memoryHost.writtenFiles, std::vector<std::string>{"out.dat"});
  EXPECT_GT(host->fileTime("out.dat"), host->fileTime("a.qc"));

  PrintThrough(host, "%s %i|", "n", 42);
  PrintThrough(host, "%s", std::string(5000, 'z').c_str());
  EXPECT_EQ(g_memoryHost.printed, "n 42|" + std::string(5000, 'z'));
}

TEST(DriverHunk, ReservationCostsNoResidentMemory) {
  ASSERT_TRUE(ReserveHunk());
  EXPECT_GE(g_session.hunkSize, size_t(8) << 20);
  long pageSize = sysconf(_SC_PAGESIZE);
  // Resident pages before and after touching a little of the block.
  auto resident = [] {
    long size = 0, pages = 0;
    FILE *statm = fopen("/proc/self/statm", "r");
    if (statm) {
      if (fscanf(statm, "%ld %ld", &size, &pages) != 2) pages = 0;
      fclose(statm);
    }
    return pages;
  };
  long before = resident();
  char *block = static_cast<char *>(HunkAlloc(1 << 20));
  EXPECT_EQ(block[12345], 0);
  memset(block, 1, 1 << 20);
  long after = resident();
  if (before > 0) {
    EXPECT_LT((after - before) * pageSize, 64L << 20)
        << "touching 1 MiB made far more memory resident";
  }
  void *second = HunkAlloc(3);
  EXPECT_EQ(static_cast<char *>(second) - block, 1 << 20);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(HunkAlloc(1)) % 8, 0u);
}

// A hunk reference names its record again and null stays null; asking for
// the reference of a record outside the hunk is a fatal error, not a
// reference that names some other record.
TEST(DriverHunk, ReferencesNameTheirRecords) {
  ASSERT_TRUE(ReserveHunk());
  HunkAlloc(8);
  void *record = HunkAlloc(40);
  EXPECT_EQ(HunkRecord(HunkRef(record)), record);
  EXPECT_EQ(HunkRef(nullptr), 0u);
  EXPECT_EQ(HunkRecord(0), nullptr);
  uint64_t outside = 0;
  EXPECT_THROW(HunkRef(&outside), FatalCompileError);
  EXPECT_THROW(HunkRef(static_cast<char *>(record) + 4), FatalCompileError);
}

}  // namespace

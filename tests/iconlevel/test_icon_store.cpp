// The file-backed store of the shell icon depth: reading with its
// fallbacks to 4, and replacing it whole.
#include <stdlib.h>
#include <sys/stat.h>

#include "iconlevel/icon_store.h"
#include "tests/iconlevel/scratch_store.h"

using IconStoreTest = ScratchStoreTest;

// Each row is a whole store file and the depth that must come back. A missing file, section, value
// line or equals sign, or an empty value, gives 4. Text that is present but no number gives 0
// ("lots"), and a number too large for int stops at 2147483647. Section and value names match
// without regard to case.
TEST_F(IconStoreTest, ReadsTheDepthOrFallsBackToFour) {
  struct Case {
    const char *store;  // null: no store file
    int depth;
  } cases[] = {
      {nullptr, 4},
      {"", 4},
      {"[Control Panel\\desktop\\WindowMetrics]\nShell Icon BPP=16\n", 16},
      {"[control panel\\Desktop\\windowmetrics]\r\nshell icon bpp=16\r\n", 16},
      {"[Control Panel\\desktop\\WindowMetrics]\nShell Icon BPP=  +16\n", 16},
      {"[Control Panel\\desktop\\WindowMetrics]\nShell Icon BPP=-8\n", -8},
      {"[Control Panel\\desktop\\WindowMetrics]\nShell Icon BPP=\n", 4},
      {"[Control Panel\\desktop\\WindowMetrics]\nShell Icon BPP=lots\n", 0},
      {"[Control Panel\\desktop\\WindowMetrics]\nShell Icon BPP=99999999999999\n", 2147483647},
      {"[Control Panel\\desktop\\WindowMetrics]\nShell Icon BPP\n", 4},
      {"[Control Panel\\desktop]\nShell Icon BPP=16\n", 4},
      {"[Control Panel\\desktop\\WindowMetrics]\n[Other]\nShell Icon BPP=16\n", 4},
      {"Shell Icon BPP=16\n", 4},
  };
  for (const Case &c : cases) {
    // Clears the file left by the row before, so that a null row really meets an absent store.
    unlink(store_.c_str());
    if (c.store) WriteStore(c.store);
    EXPECT_EQ(ReadIconDepth(store_), c.depth) << (c.store ? c.store : "<absent>");
  }
}

TEST_F(IconStoreTest, ValueLongerThanItsBufferReadsAsFour) {
  // "16" and 253 blanks make 255 characters, the longest value still read. One blank more makes
  // 256, and the whole value is then dropped for the fallback instead of being cut to a readable
  // "16".
  WriteStore(StoreWithDepth("16" + std::string(253, ' ')));
  EXPECT_EQ(ReadIconDepth(store_), 16);
  WriteStore(StoreWithDepth("16" + std::string(254, ' ')));
  EXPECT_EQ(ReadIconDepth(store_), 4);
}

TEST_F(IconStoreTest, UnreadableStoreReadsAsFour) {
  ASSERT_EQ(mkdir((dir_ + "/iconlevel").c_str(), 0700), 0);
  // A folder standing at the store's own path exists but cannot be read as text.
  ASSERT_EQ(mkdir(store_.c_str(), 0700), 0);
  EXPECT_EQ(ReadIconDepth(store_), 4);
  // The stray bytes before the bracket and the zero bytes inside the lines keep the section and
  // the value from being recognised.
  const char binary[] = "\0\xff[Control Panel\\desktop\\WindowMetrics]\0\nShell Icon BPP\0=16\n";
  // The folder has to go first, or WriteStore could not create a file under that name.
  rmdir(store_.c_str());
  // The explicit length keeps the embedded zero bytes; subtracting 1 drops only the terminator of
  // the literal.
  WriteStore(std::string(binary, sizeof binary - 1));
  EXPECT_EQ(ReadIconDepth(store_), 4);
}

TEST_F(IconStoreTest, WriteCreatesTheFolderTheKeyAndTheValue) {
  ASSERT_TRUE(WriteStoreValue(store_, kWindowMetricsKey, kIconDepthValue, "16"));
  EXPECT_EQ(StoreText(), StoreWithDepth("16"));
  // The second write goes to an existing store and must replace the line, not add another.
  ASSERT_TRUE(WriteStoreValue(store_, kWindowMetricsKey, kIconDepthValue, "4"));
  EXPECT_EQ(StoreText(), StoreWithDepth("4"));
  EXPECT_EQ(FolderEntries(), 1) << "no temporary file is left beside the store";
  struct stat info;
  ASSERT_EQ(stat(store_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 077, 0u) << "the store is the user's alone";
}

TEST_F(IconStoreTest, WriteKeepsEveryOtherLine) {
  // The same value name also stands under [Other], the wanted header is in capitals and the last
  // line has no line feed. Only the line under the right header may change: it stays in its place
  // but takes the spelling of kIconDepthValue, and the last line gains its line feed.
  WriteStore(
      "; kept\n[Other]\nShell Icon BPP=8\n[CONTROL PANEL\\DESKTOP\\WINDOWMETRICS]\n"
      "Shell Icon Size=32\nSHELL ICON BPP=4\n[Last]\nx=1");
  ASSERT_TRUE(WriteStoreValue(store_, kWindowMetricsKey, kIconDepthValue, "16"));
  EXPECT_EQ(StoreText(),
            "; kept\n[Other]\nShell Icon BPP=8\n[CONTROL PANEL\\DESKTOP\\WINDOWMETRICS]\n"
            "Shell Icon Size=32\nShell Icon BPP=16\n[Last]\nx=1\n");
  // Here the section exists without the value, so the new line goes directly below the header.
  WriteStore("[Control Panel\\desktop\\WindowMetrics]\nShell Icon Size=32\n[Last]\n");
  ASSERT_TRUE(WriteStoreValue(store_, kWindowMetricsKey, kIconDepthValue, "16"));
  EXPECT_EQ(StoreText(),
            "[Control Panel\\desktop\\WindowMetrics]\nShell Icon BPP=16\n"
            "Shell Icon Size=32\n[Last]\n");
  EXPECT_EQ(ReadIconDepth(store_), 16);
}

TEST_F(IconStoreTest, FailedWriteSaysSoAndKeepsWhatWasThere) {
  // The store cannot be read (it is a folder): it is not replaced.
  ASSERT_EQ(mkdir((dir_ + "/iconlevel").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(store_.c_str(), 0700), 0);
  // The inner folder is a marker: finding it after the failed write proves that the store's folder
  // was not replaced.
  ASSERT_EQ(mkdir((store_ + "/inside").c_str(), 0700), 0);
  EXPECT_FALSE(WriteStoreValue(store_, kWindowMetricsKey, kIconDepthValue, "16"));
  struct stat info;
  EXPECT_EQ(stat((store_ + "/inside").c_str(), &info), 0);
  EXPECT_EQ(FolderEntries(), 1);
  // Its folder cannot be made (a file stands in the way).
  std::string blocked = dir_ + "/file/registry";
  // The temporary stream closes at the end of this statement, so the file is in place before the
  // write is tried.
  std::ofstream(dir_ + "/file") << "a file";
  EXPECT_FALSE(WriteStoreValue(blocked, kWindowMetricsKey, kIconDepthValue, "16"));
  // A value that would break the line format is refused.
  rmdir((store_ + "/inside").c_str());
  rmdir(store_.c_str());
  WriteStore(StoreWithDepth("4"));
  // The line feed would end the value early and turn "[x]" into a section header of its own.
  EXPECT_FALSE(WriteStoreValue(store_, kWindowMetricsKey, kIconDepthValue, "16\n[x]"));
  EXPECT_EQ(StoreText(), StoreWithDepth("4"));
}

TEST(IconStorePath, LivesInTheUsersConfigurationFolder) {
  const char *savedConfig = getenv("XDG_CONFIG_HOME");
  const char *savedHome = getenv("HOME");
  // The values are copied because later setenv calls may invalidate the pointers getenv returned.
  std::string config = savedConfig ? savedConfig : "";
  std::string home = savedHome ? savedHome : "";
  setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
  EXPECT_EQ(DefaultStorePath(), "/somewhere/config/iconlevel/registry");
  setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(DefaultStorePath(), "/home/someone/.config/iconlevel/registry");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(DefaultStorePath(), "/home/someone/.config/iconlevel/registry");
  // No else is needed here: the variable was unset just above, which is already right if it was
  // absent at the start.
  if (savedConfig) setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  if (savedHome)
    setenv("HOME", home.c_str(), 1);
  else
    unsetenv("HOME");
}

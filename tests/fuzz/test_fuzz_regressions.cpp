// Every input a fuzzer once caught (kept under tests/fuzz/TARGET/) is
// replayed through its target and must now keep every promise; under the
// sanitizer build the replay is checked by the sanitizers too.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"

namespace {

// The regular files of a directory, sorted by name.
std::vector<std::string> FilesIn(const std::string &dir) {
  std::vector<std::string> files;
  DIR *d = opendir(dir.c_str());
  if (!d) return files;
  while (dirent *entry = readdir(d)) {
    std::string path = dir + "/" + entry->d_name;
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) files.push_back(path);
  }
  closedir(d);
  std::sort(files.begin(), files.end());
  return files;
}

// The whole content of a file.
std::string ReadBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(FuzzRegressions, KeptInputsReplayClean) {
  int replayed = 0;
  for (const FuzzTargetRow *row = kCoreFuzzTargets; row->name; ++row) {
    for (const std::string &path : FilesIn(JEXQCC_SOURCE_DIR "/tests/fuzz/" + std::string(row->name))) {
      SCOPED_TRACE(path);
      const std::string input = ReadBytes(path);
      EXPECT_EQ(row->run(reinterpret_cast<const uint8_t *>(input.data()), input.size()), "");
      ++replayed;
    }
  }
  if (!replayed) GTEST_SKIP() << "no kept inputs under tests/fuzz";
}

}  // namespace

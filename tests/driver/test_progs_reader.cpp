// The progs reader: every layout read back, truncated and corrupt files
// refused with a message.
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/driver/progs_test_fixture.h"

namespace {

// Lays out the fixture for a target.
std::vector<uint8_t> LaidOut(int target, bool layout32 = false) {
  UseMemoryHost();
  SectionsFixture fixture(SmallFormat(target, layout32));
  std::vector<uint8_t> file;
  SerializeProgs(fixture.sections, file);
  return file;
}

// Stores a little-endian word into a file image.
void Poke(std::vector<uint8_t> &file, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) file[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// Reads a little-endian word of a file image.
uint32_t Peek(const std::vector<uint8_t> &file, size_t at) {
  return uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 |
         uint32_t(file[at + 2]) << 16 | uint32_t(file[at + 3]) << 24;
}

TEST(ProgsReader, ReadsRecordsOfEveryLayout) {
  struct Case {
    int target;
    bool layout32;
    ProgsLayout layout;
  } cases[] = {{TargetId, false, Layout16},    {TargetHexen2, false, Layout16},
               {TargetJex, false, Layout16},   {TargetJex, true, Layout32},
               {TargetDp, true, Layout32},     {TargetKk7, false, LayoutKk7},
               {TargetQtest, false, LayoutQtest}};
  for (const Case &c : cases) {
    SCOPED_TRACE(TargetName(c.target));
    std::vector<uint8_t> file = LaidOut(c.target, c.layout32);
    ProgsFile progs;
    std::string error;
    ASSERT_TRUE(ReadProgs(file.data(), file.size(), &progs, &error)) << error;
    EXPECT_EQ(progs.layout, c.layout);
    ASSERT_EQ(progs.statements.size(), 3u);
    EXPECT_EQ(progs.statements[1].op, 6u);
    EXPECT_EQ(progs.statements[1].c, 30u);
    if (c.layout == LayoutQtest) {
      EXPECT_EQ(progs.statements[1].line, 12);
    }
    ASSERT_EQ(progs.functions.size(), 2u);
    EXPECT_STREQ(ProgsString(progs, progs.functions[1].name), "main");
    EXPECT_STREQ(ProgsString(progs, progs.functions[1].file), "defs.qc");
    // every layout carries the parameter records (QTest in widened words)
    EXPECT_EQ(progs.functions[1].parmStart, 28);
    EXPECT_EQ(progs.functions[1].numParms, 1);
    EXPECT_EQ(progs.functions[1].parmSize[0], 1);
    ASSERT_EQ(progs.globalDefs.size(), 3u);
    EXPECT_EQ(progs.globalDefs[2].type, 4u | DefSavedBit);
    EXPECT_EQ(progs.globalDefs[2].offset, 29u);
    EXPECT_STREQ(ProgsString(progs, progs.globalDefs[2].name), "self");
    ASSERT_EQ(progs.fieldDefs.size(), 2u);
    EXPECT_STREQ(ProgsString(progs, progs.fieldDefs[1].name), "health");
    ASSERT_EQ(progs.globals.size(), 30u);
    EXPECT_EQ(progs.globals[29], 203u);
    EXPECT_EQ(progs.bodilessNames,
              (std::vector<std::string>{"ext1", "ext2"}));
  }
}

TEST(ProgsReader, RefusesEveryTruncation) {
  for (int target : {TargetId, TargetJexDbg, TargetQtest}) {
    std::vector<uint8_t> file = LaidOut(target);
    for (size_t length = 0; length < file.size(); ++length) {
      ProgsFile progs;
      std::string error;
      EXPECT_FALSE(ReadProgs(file.data(), length, &progs, &error))
          << TargetName(target) << " cut at " << length;
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(ProgsReader, RefusesCorruptFields) {
  std::vector<uint8_t> good = LaidOut(TargetJex);
  uint32_t filesAt = Peek(good, HdrFilesOffset * 4);
  uint32_t bodilessAt = Peek(good, HdrBodilessOffset * 4);
  struct Case {
    const char *what;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"version", HdrVersion * 4, 5},
      {"secondary version", HdrSecondaryVersion * 4, 0x12345678},
      {"compressed lumps", HdrCompressedLumps * 4, 255},
      {"statement count", HdrStatementCount * 4, 0x7FFFFFFF},
      {"negative statement count", HdrStatementCount * 4, 0xFFFFFFFF},
      {"function offset", HdrFunctionsOffset * 4, 0xFFFFFFF0},
      {"global definition count", HdrGlobalDefCount * 4, 0x40000000},
      {"strings size", HdrStringsSize * 4, 0x7FFFFFFF},
      {"globals offset", HdrGlobalsOffset * 4, 0x80000000},
      {"bodiless count", HdrBodilessCount * 4, 1000},
      {"embedded count", filesAt, 0x7FFFFFFF},
      {"embedded method", filesAt + 4 + 136, 2},
      {"embedded stored size", filesAt + 4 + 132, 3},
      {"embedded offset", filesAt + 4 + 140, 0x7FFFFFF0},
      {"files offset", HdrFilesOffset * 4, uint32_t(good.size())},
  };
  for (const Case &c : cases) {
    std::vector<uint8_t> file = good;
    Poke(file, c.at, c.value);
    ProgsFile progs;
    std::string error;
    EXPECT_FALSE(ReadProgs(file.data(), file.size(), &progs, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // A bodiless name running into the end of the file.
  std::vector<uint8_t> file(good.begin(), good.begin() + bodilessAt + 2);
  Poke(file, HdrFilesOffset * 4, 0);
  ProgsFile progs;
  std::string error;
  EXPECT_FALSE(ReadProgs(file.data(), file.size(), &progs, &error));
}

TEST(ProgsReader, ReadsAndRefusesLineNumberFiles) {
  UseMemoryHost();
  SectionsFixture fixture(SmallFormat(TargetId));
  std::vector<uint8_t> lno;
  BuildLineNumberFile(fixture.sections, lno);
  LineNumberFile lines;
  std::string error;
  ASSERT_TRUE(ReadLineNumberFile(lno.data(), lno.size(), &lines, &error));
  EXPECT_EQ(lines.numStatements, 3);
  EXPECT_EQ(lines.lines, (std::vector<int32_t>{0, 12, 13}));
  for (size_t length = 0; length < lno.size(); ++length)
    EXPECT_FALSE(ReadLineNumberFile(lno.data(), length, &lines, &error));
  std::vector<uint8_t> bad = lno;
  bad[0] = 'X';
  EXPECT_FALSE(ReadLineNumberFile(bad.data(), bad.size(), &lines, &error));
  bad = lno;
  Poke(bad, 20, 0x7FFFFFFF);
  EXPECT_FALSE(ReadLineNumberFile(bad.data(), bad.size(), &lines, &error));
}


// Runs a command and returns its standard output and exit status.
std::string RunCommand(const std::string &command, int *status) {
  std::string output;
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char chunk[4096];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
  *status = pclose(pipe);
  return output;
}

TEST(ProgsReaderDump, PrintsAFileAndRefusesACorruptOne) {
  std::string tool = JEXQCC_BINARY_DIR "/progsdump";
  if (FILE *f = fopen(tool.c_str(), "rb")) fclose(f);
  else GTEST_SKIP() << "progsdump is not built at " << tool;
  std::vector<uint8_t> file = LaidOut(TargetJexDbg);
  // One name per process: builds of other checkouts run this test too.
  std::string path =
      testing::TempDir() + "progsdump_test_" + std::to_string(getpid()) + ".dat";
  FILE *out = fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  fwrite(file.data(), 1, file.size(), out);
  fclose(out);
  int status = -1;
  std::string text = RunCommand(tool + " " + path + " 2>&1", &status);
  EXPECT_EQ(status, 0) << text;
  for (const char *part : {"version              7", "layout: 16-bit",
                           "ADD_F", "main", "health", "; line 12",
                           "maps/data.txt", "ext2"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;

  out = fopen(path.c_str(), "wb");
  fwrite(file.data(), 1, 60, out);
  fclose(out);
  text = RunCommand(tool + " " + path + " 2>&1", &status);
  EXPECT_NE(status, 0);
  EXPECT_NE(text.find("too short"), std::string::npos) << text;
  remove(path.c_str());
}

}  // namespace

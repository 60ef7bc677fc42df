// Loading every layout, the Hexen II call numbering, embedded files, corrupt files, and the qcvm program itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sys/wait.h>

#include "tests/qcvm/progs_builder.h"

namespace {

constexpr uint32_t kRet = kQcvmOfsReturn, kParm0 = kQcvmOfsParm0;

// A loop summing 1..10 (a backward jump), printed through ftos and dprint; needs no parameter records.
ProgsBuilder LoopProgram() {
  ProgsBuilder b;
  b.Field("health", 2);
  const uint32_t ftos = b.Builtin("ftos", 26), dprint = b.Builtin("dprint", 25);
  const uint32_t i = b.Float(0), sum = b.Float(0), one = b.Float(1), ten = b.Float(10), t = b.Words(1);
  b.Named("sum", 2);
  b.Function("main");
  b.Op(6, i, one, i);
  b.Op(6, sum, i, sum);
  b.Op(22, i, ten, t);
  b.Op(49, t, uint32_t(-3));
  b.Op(31, sum, kParm0);
  b.Op(52, ftos);
  b.Op(33, kRet, kParm0);
  b.Op(52, dprint);
  b.Op(0);
  return b;
}

// Loads bytes and runs main, returning the output (or the load error prefixed with "load: ").
std::string LoadAndRun(const std::vector<uint8_t>& bytes, QcvmCallNumbering numbering = QcvmCallsAuto) {
  QcvmProgs progs;
  std::string error;
  if (!LoadProgs(bytes.data(), bytes.size(), numbering, &progs, &error)) return "load: " + error;
  static QcvmVm vm;
  InitVm(vm, progs, QcvmOptions{});
  std::string out;
  vm.capture = &out;
  const QcvmResult r = RunVmFunction(vm, FindProgsFunction(progs, "main"));
  return r == QcvmFinished ? out : "run: " + vm.message;
}

TEST(QcvmLoader, EveryLayoutRunsTheSameProgram) {
  const ProgsBuilder b = LoopProgram();
  struct Layout { const char* name; QcvmLayout layout; bool v7; };
  const Layout layouts[] = {{"16-bit v6", QcvmLayout16, false}, {"16-bit v7", QcvmLayout16, true},
                            {"32-bit", QcvmLayout32, false}, {"KK7", QcvmLayoutKk7, false},
                            {"QTest", QcvmLayoutQtest, false}};
  for (const Layout& l : layouts) {
    const std::vector<uint8_t> bytes = b.Write(l.layout, l.v7);
    QcvmProgs progs;
    std::string error;
    ASSERT_TRUE(LoadProgs(bytes.data(), bytes.size(), QcvmCallsAuto, &progs, &error)) << l.name << ": " << error;
    EXPECT_EQ(progs.layout, l.layout) << l.name;
    ASSERT_NE(FindProgsDef(progs, progs.globalDefs, "sum"), nullptr) << l.name;
    ASSERT_NE(FindProgsDef(progs, progs.fieldDefs, "health"), nullptr) << l.name;
    EXPECT_EQ(LoadAndRun(bytes), "55") << l.name;
  }
}

// Files of other compilers have only the 15 classic header fields, with the string table (or another
// table) right after them: the words there are no extended fields. qcvm runs such a file and progsdump
// prints it.
TEST(QcvmLoader, ClassicHeadersOfOtherCompilers) {
  ProgsBuilder b = LoopProgram();
  b.Str("original text where the extended fields would be");
  for (QcvmLayout layout : {QcvmLayout16, QcvmLayoutQtest}) {
    const std::vector<uint8_t> bytes = b.Write(layout, false, true);
    std::string error;
    QcvmProgs progs;
    ASSERT_TRUE(LoadProgs(bytes.data(), bytes.size(), QcvmCallsAuto, &progs, &error)) << error;
    EXPECT_EQ(LoadAndRun(bytes), "55");
    // Truncated inside its tables it is refused, never read past its end.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 8);
    EXPECT_EQ(LoadAndRun(cut).rfind("load: ", 0), 0u);
  }
  // A QTest file whose records keep other words where the parameters go
  // loads with no parameter records.
  std::vector<uint8_t> qtest = b.Write(QcvmLayoutQtest, false, true);
  int32_t functions, count;
  std::memcpy(&functions, qtest.data() + 8 * 4, 4);
  std::memcpy(&count, qtest.data() + 9 * 4, 4);
  for (int32_t i = 0; i < count; i++)
    for (int word : {1, 2, 6, 7}) std::memset(qtest.data() + functions + i * 64 + word * 4, 0x7f, 4);
  EXPECT_EQ(LoadAndRun(qtest), "55");

  const std::vector<uint8_t> bytes = b.Write(QcvmLayout16, false, true);
  std::vector<uint8_t> tiny(bytes.begin(), bytes.begin() + kQcvmClassicHeaderBytes - 4);
  EXPECT_EQ(LoadAndRun(tiny).rfind("load: file too short", 0), 0u);

  const std::string path = std::string(JEXQCC_BINARY_DIR) + "/qcvm_test_classic.dat";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  const std::string cmd = std::string(JEXQCC_BINARY_DIR) + "/progsdump " + path + " 2>&1";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << out;
  }
  EXPECT_NE(out.find("entity fields        1\n\nfunctions (4):"), std::string::npos) << out;
  EXPECT_EQ(out.find("compressed lumps"), std::string::npos) << out;
  EXPECT_NE(out.find("3 main"), std::string::npos) << out;
  EXPECT_NE(out.find("sum"), std::string::npos) << out;
}

// QTest statements carry source lines, which fault messages then name.
TEST(QcvmLoader, QtestLinesAppearInFaultMessages) {
  ProgsBuilder b;
  b.Function("main");
  b.Op(31, b.Float(1), b.Words(1));
  b.Op(133, b.Int(1), b.Int(0), b.Words(1));
  EXPECT_EQ(LoadAndRun(b.Write(QcvmLayoutQtest)), "run: integer division by zero in main at statement 2 (line 20)");
}

// A matching line-number side file gives the lines; a file for another program is ignored.
TEST(QcvmLoader, LineNumberSideFile) {
  ProgsBuilder b;
  b.Function("main");
  b.Op(133, b.Int(1), b.Int(0), b.Words(1));
  const std::vector<uint8_t> bytes = b.Write(QcvmLayout16);
  QcvmProgs progs;
  std::string error;
  ASSERT_TRUE(LoadProgs(bytes.data(), bytes.size(), QcvmCallsAuto, &progs, &error));
  std::vector<int32_t> side = {0, 0, int32_t(b.globalDefs.size()), int32_t(b.globals.size()),
                               int32_t(b.fieldDefs.size()), int32_t(b.statements.size()), 0, 42};
  std::memcpy(side.data(), "LNOF", 4);
  side[1] = 1;
  std::vector<uint8_t> raw(side.size() * 4);
  std::memcpy(raw.data(), side.data(), raw.size());
  std::vector<uint8_t> other = raw;
  other[20] = 9;  // another statement count
  EXPECT_FALSE(LoadLineNumbers(other.data(), other.size(), &progs));
  EXPECT_FALSE(LoadLineNumbers(raw.data(), raw.size() - 1, &progs));
  ASSERT_TRUE(LoadLineNumbers(raw.data(), raw.size(), &progs));
  EXPECT_EQ(progs.lines, (std::vector<int32_t>{0, 42}));
  EXPECT_EQ(LineNumberFileName("dir.x/progs.dat"), "dir.x/progs.lno");
  EXPECT_EQ(LineNumberFileName("progs.dat.gz"), "progs.lno.gz");
  EXPECT_EQ(LineNumberFileName("dir.x/progs"), "dir.x/progs.lno");
}

// add(a, b) called with op 53 and the arguments both in the statement and, differently, in the slots.
std::vector<uint8_t> HexenCallProgram(int32_t crc) {
  ProgsBuilder b;
  b.crc = crc;
  const uint32_t pa = b.Words(1), pb = b.Words(1), sum = b.Words(1), ref = b.Words(1);
  const uint32_t x = b.Float(1), y = b.Float(2), slot0 = b.Float(100), slot1 = b.Float(200);
  const uint32_t ftos = b.Builtin("ftos", 26), dprint = b.Builtin("dprint", 25);
  b.globals[ref] = uint32_t(b.Function("add", pa, 2, {1, 1}));
  b.Op(6, pa, pb, sum);
  b.Op(43, sum);
  b.Function("main");
  b.Op(31, slot0, kParm0);
  b.Op(31, slot1, kParm0 + 3);
  b.Op(53, ref, x, y);
  b.Op(31, kRet, kParm0);
  b.Op(52, ftos, kParm0);  // b names the slot itself, so both numberings pass the same argument
  b.Op(33, kRet, kParm0);
  b.Op(52, dprint, kParm0);
  b.Op(0);
  return b.Write(QcvmLayout16);
}

// The numbering comes from the option, else from the CRC, else from the calls: a call that carries an
// argument in its statement (add's here) is a Hexen II call whatever the CRC.
TEST(QcvmLoader, HexenCallNumberingByOptionCrcOrCallOperands) {
  struct Case { QcvmCallNumbering numbering; int32_t crc; const char* want; };
  const Case cases[] = {{QcvmCallsAuto, 5927, "3"},     {QcvmCallsAuto, 38488, "3"},  {QcvmCallsAuto, 26905, "3"},
                        {QcvmCallsAuto, 14046, "3"},    {QcvmCallsHexen2, 5927, "3"}, {QcvmCallsQuake, 38488, "300"},
                        {QcvmCallsQuake, 5927, "300"}};
  for (const Case& c : cases)
    EXPECT_EQ(LoadAndRun(HexenCallProgram(c.crc), c.numbering), c.want) << c.crc << " " << c.numbering;
}

// Embedded files are skipped: a whole lump is counted, a bad offset is ignored.
TEST(QcvmLoader, EmbeddedFilesAreSkipped) {
  std::vector<uint8_t> bytes = LoopProgram().Write(QcvmLayout16, true);
  const int32_t lump = int32_t(bytes.size());
  const char data[] = "hello";
  bytes.insert(bytes.end(), data, data + 5);
  const int32_t countAt = int32_t(bytes.size());
  const int32_t one = 1;
  bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&one), reinterpret_cast<const uint8_t*>(&one) + 4);
  std::vector<uint8_t> record(144, 0);
  std::memcpy(record.data(), "a.txt", 5);
  const int32_t fields[4] = {5, 5, 1, lump};
  std::memcpy(record.data() + 128, fields, 16);
  bytes.insert(bytes.end(), record.begin(), record.end());
  std::memcpy(bytes.data() + 15 * 4, &countAt, 4);
  QcvmProgs progs;
  std::string error;
  ASSERT_TRUE(LoadProgs(bytes.data(), bytes.size(), QcvmCallsAuto, &progs, &error)) << error;
  EXPECT_EQ(progs.embeddedFiles, 1);
  const int32_t bad = 0x7ffffff0;
  std::memcpy(bytes.data() + 15 * 4, &bad, 4);
  EXPECT_EQ(LoadAndRun(bytes), "55");
}

// Sets header field i of a file.
std::vector<uint8_t> WithHeader(std::vector<uint8_t> bytes, int field, int32_t value) {
  std::memcpy(bytes.data() + field * 4, &value, 4);
  return bytes;
}

TEST(QcvmLoader, CorruptHeadersAreRefused) {
  const std::vector<uint8_t> good = LoopProgram().Write(QcvmLayout16);
  struct Case { int field; int32_t value; const char* message; };
  const Case cases[] = {
      {0, 5, "unknown progs version 5"},
      {0, 7, "unknown secondary version 0x00000000"},  // replaced below: v7 needs a secondary version
      {2, 0x7ffffff0, "the statements"},
      {3, -1, "the statements"},
      {8, -4, "the functions"},
      {9, 0x10000000, "the functions"},
      {4, 1 << 30, "the global definitions"},
      {7, 1 << 30, "the field definitions"},
      {10, -1, "the strings"},
      {11, 0x7fffffff, "the strings"},
      {12, 1, ""},  // misplaced globals: loads (garbage values) or fails, never crashes
      {13, 10, "only 10 globals"},
      {14, -1, "bad entity field count -1"},
      {21, 255, "compressed lumps (0xff) are not supported"},
  };
  for (const Case& c : cases) {
    // Only a version 7 file (or one of this compiler's) has the extended fields.
    std::vector<uint8_t> bytes =
        WithHeader(c.field >= kQcvmClassicHeaderFields ? LoopProgram().Write(QcvmLayout16, true) : good, c.field,
                   c.value);
    if (c.field == 0 && c.value == 7) bytes = WithHeader(bytes, 22, 0x1234);
    const std::string result = LoadAndRun(bytes);
    if (!*c.message) continue;
    if (c.field == 0 && c.value == 7) {
      EXPECT_EQ(result, "load: unknown secondary version 0x00001234");
      continue;
    }
    EXPECT_EQ(result.rfind("load: ", 0), 0u) << c.field << ": " << result;
    EXPECT_NE(result.find(c.message), std::string::npos) << c.field << ": " << result;
  }
}

TEST(QcvmLoader, BadStatementsAndFunctionsAreRefused) {
  struct Case { const char* name; std::function<void(ProgsBuilder&)> spoil; const char* message; };
  const Case cases[] = {
      {"operand outside the globals", [](ProgsBuilder& b) { b.statements[1].a = 60000; },
       "statement 1 (ADD_F): operand a (60000) is outside the"},
      {"vector at the end", [](ProgsBuilder& b) { b.Op(32, uint32_t(b.globals.size() - 1), 4); },
       "vector operand a"},
      {"unknown instruction", [](ProgsBuilder& b) { b.Op(250); }, "unknown instruction 250"},
      {"internal row", [](ProgsBuilder& b) { b.Op(219); }, "unknown instruction 219"},
      {"function beyond the statements", [](ProgsBuilder& b) { b.functions.back().firstStatement = 5000; },
       "starts at statement 5000"},
      {"locals outside the globals", [](ProgsBuilder& b) { b.functions.back().locals = 1 << 20; }, "locals"},
      {"parameters beyond the locals",
       [](ProgsBuilder& b) {
         b.functions.back().numParms = 1;
         b.functions.back().parmSize[0] = 3;
       },
       "parameters (3 words) exceed its locals"},
      {"parameter count", [](ProgsBuilder& b) { b.functions.back().numParms = 9; }, "bad parameter count 9"},
  };
  for (const Case& c : cases)
    for (QcvmLayout layout : {QcvmLayout16, QcvmLayout32}) {
      ProgsBuilder b = LoopProgram();
      c.spoil(b);
      const std::string result = LoadAndRun(b.Write(layout));
      EXPECT_NE(result.find(c.message), std::string::npos) << c.name << ": " << result;
      EXPECT_EQ(result.rfind("load: ", 0), 0u) << c.name;
    }
}

// Every truncation fails cleanly; random byte changes load and run or fail, never crash or hang.
TEST(QcvmLoader, TruncatedAndMutatedFilesNeverCrash) {
  const std::vector<uint8_t> good = LoopProgram().Write(QcvmLayout32);
  for (size_t n = 0; n < good.size(); n++) {
    const std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
    EXPECT_EQ(LoadAndRun(cut).rfind("load: ", 0), 0u) << n;
  }
  uint32_t seed = 12345;
  auto next = [&seed] { seed = seed * 1103515245u + 12345u; return seed >> 8; };
  for (int round = 0; round < 3000; round++) {
    std::vector<uint8_t> bytes = good;
    for (int k = 0, changes = 1 + int(next() % 4); k < changes; k++) bytes[next() % bytes.size()] = uint8_t(next());
    QcvmProgs progs;
    std::string error;
    if (!LoadProgs(bytes.data(), bytes.size(), QcvmCallsAuto, &progs, &error)) continue;
    static QcvmVm vm;
    QcvmOptions options;
    options.instructionBudget = 10000;
    InitVm(vm, progs, options);
    std::string out;
    vm.capture = &out;
    for (size_t f = 1; f < progs.functions.size(); f++) RunVmFunction(vm, int32_t(f));
  }
}

// Runs the qcvm program with arguments; returns its exit status and fills stdout.
int RunQcvm(const std::string& args, std::string* out) {
  const std::string cmd = std::string(JEXQCC_BINARY_DIR) + "/qcvm " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out->append(buf, n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Writes bytes to a file in the build directory and returns its path.
std::string WriteFile(const char* name, const std::vector<uint8_t>& bytes) {
  const std::string path = std::string(JEXQCC_BINARY_DIR) + "/" + name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

TEST(QcvmLoader, ProgramPrintsAndReportsByExitStatus) {
  const std::string good = WriteFile("qcvm_test_good.dat", LoopProgram().Write(QcvmLayout16));
  std::vector<uint8_t> bytes = LoopProgram().Write(QcvmLayout16);
  bytes.resize(bytes.size() - 4);
  const std::string cut = WriteFile("qcvm_test_cut.dat", bytes);
  struct Case { std::string args; int status; std::string output; };
  const Case cases[] = {
      {good, 0, "55"},
      {good + " main", 0, "55"},
      {"--budget 5 " + good, 2, "qcvm: runaway loop: instruction budget of 5 used up in main at statement 2\n"},
      {good + " nosuch", 2, "no function named nosuch"},
      {cut, 2, "qcvm: " + cut + ": the globals"},
      {"/nonexistent/progs.dat", 2, "qcvm: cannot read /nonexistent/progs.dat\n"},
      {"--bogus " + good, 2, "qcvm: unknown option --bogus"},
      {"", 2, "usage: qcvm"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(RunQcvm(c.args, &out), c.status) << c.args;
    EXPECT_NE(out.find(c.output), std::string::npos) << c.args << ": " << out;
  }
}

}  // namespace

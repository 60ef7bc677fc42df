// The assembler listing qc.asm (-Fwasm and the wrasm pragma), the "code: "
// annotation lines of -Fannotate, and progsdump showing the same operands,
// from runs of the built programs in a scratch directory.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_directory.h"

namespace {

class AsmListing : public ScratchDirectoryTest {
 protected:
  // The content of a file of the scratch directory ("" when missing).
  std::string Read(const std::string &name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Runs progsdump on a file of the scratch directory.
  std::string Dump(const std::string &name) {
    std::string file = dir_ + "/.dump";
    std::string command = "'" JEXQCC_BINARY_DIR "/progsdump' '" + dir_ + "/" +
                          name + "' >'" + file + "' 2>&1";
    EXPECT_EQ(system(command.c_str()), 0);
    return Read(".dump");
  }
};

// A float function with a parameter, a local vector, a call, a jump and
// temporaries; a builtin (declared only); an asm body.
const char kSource[] =
    "void(string s) print = #339;\n"
    "float(float x) twice = {\n"
    "  local vector v;\n"
    "  v = '1 2 3';\n"
    "  if (x)\n"
    "    print(\"big\\n\");\n"
    "  return x * 2 + v_x * x;\n"
    "};\n"
    "void() raw = { asm { ADD_F 1 2 3; }; };\n";

TEST_F(AsmListing, FunctionsWithHeadsLocalsTemporariesAndLines) {
  Write("a.qc", kSource);
  std::string output;
  ASSERT_EQ(RunJexqcc("-stdout a.qc -Fwasm -Fannotate -O0", &output), 0) << output;
  EXPECT_EQ(Read("qc.asm"),
            "void(string s) print;\n"
            "float(float x) twice;\n"
            "float(float x) twice = asm\n"
            "{\n"
            "local vector v;\n"
            "local float temp_0;\n"
            "local float temp_1;\n"
            "local float temp_2;\n"
            "\tSTORE_V\t'1 2 3',\tv; /*4*/\n"
            "\tIFNOT\t\tx,\t3; /*5*/\n"
            "\tSTORE_V\t\"big\\n\",\tparm0; /*6*/\n"
            "\tCALL1\t\tprint; /*6*/\n"
            "\tMUL_F\t\tx,\t2f,\ttemp_0+0; /*7*/\n"
            "\tMUL_F\t\tv_x,\tx,\ttemp_1+0; /*7*/\n"
            "\tADD_F\t\ttemp_0+0,\ttemp_1+0,\ttemp_2+0; /*7*/\n"
            "\tRETURN\ttemp_2+0; /*7*/\n"
            "\tDONE\t; /*7*/\n"
            "}\n"
            "\n"
            "void() raw;\n"
            "void() raw = asm\n"
            "{\n"
            "local float temp_0;\n"
            "local float temp_1;\n"
            "local float temp_2;\n"
            "\tADD_F\t\t1f,\t2f,\t3f; /*9*/\n"
            "\tDONE\t; /*9*/\n"
            "}\n"
            "\n");
  std::string code;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("code: ", 0) == 0) code += line + "\n";
  EXPECT_EQ(code,
            "code: a.qc:4: STORE_V  '1 2 3',  v;\n"
            "code: a.qc:5: IFNOT  x,  3;\n"
            "code: a.qc:6: STORE_V  \"big\\n\",  parm0;\n"
            "code: a.qc:6: CALL1  print;\n"
            "code: a.qc:7: MUL_F  x,  2f,  temp_0+0;\n"
            "code: a.qc:7: MUL_F  v_x,  x,  temp_1+0;\n"
            "code: a.qc:7: ADD_F  temp_0+0,  temp_1+0,  temp_2+0;\n"
            "code: a.qc:7: RETURN  temp_2+0;\n"
            "code: a.qc:7: DONE;\n"
            "code: a.qc:9: ADD_F  1f,  2f,  3f;\n"
            "code: a.qc:9: DONE;\n");
}

// A queued source list's code lines carry the list's index before the text.
TEST_F(AsmListing, AnnotationsOfAQueuedListCarryItsIndex) {
  Write("progs.src", "one.dat\na.qc\n");
  Write("a.qc", "#pragma sourcefile two.src\nvoid() a = {};\n");
  Write("two.src", "two.dat\nb.qc\n");
  Write("b.qc", "\nvoid() b = {};\n");
  std::string output;
  ASSERT_EQ(RunJexqcc("-stdout -Fannotate", &output), 0) << output;
  EXPECT_NE(output.find("code: a.qc:2: DONE;\n"), std::string::npos) << output;
  EXPECT_NE(output.find("code: b.qc:2: 1:DONE;\n"), std::string::npos) << output;
}

// progsdump formats the operands with the listing's formatter: every
// statement that names no temporary reads the same in both.
TEST_F(AsmListing, ProgsdumpShowsTheListingsOperands) {
  Write("a.qc", kSource);
  std::string output;
  ASSERT_EQ(RunJexqcc("-stdout a.qc -Fwasm -O0", &output), 0) << output;
  std::string dump = Dump("progs.dat");
  std::istringstream listing(Read("qc.asm"));
  int compared = 0;
  for (std::string line; std::getline(listing, line);) {
    size_t comment = line.find("; /*");
    if (line.empty() || line[0] != '\t' || line.find("temp_") != std::string::npos)
      continue;
    EXPECT_NE(dump.find(line.substr(0, comment) + "\n"), std::string::npos)
        << line << "\n" << dump;
    ++compared;
  }
  EXPECT_EQ(compared, 7);
}

// Without -Fwasm the wrasm pragma opens and closes the listing around what
// lies between; no annotations are printed without -Fannotate.
TEST_F(AsmListing, WrasmPragmaListsWhatItEncloses) {
  Write("a.qc",
        "void() before = {};\n"
        "#pragma wrasm 1\n"
        "void() inside = {};\n"
        "#pragma wrasm 0\n"
        "void() after = {};\n");
  std::string output;
  ASSERT_EQ(RunJexqcc("-stdout a.qc", &output), 0) << output;
  std::string text = Read("qc.asm");
  EXPECT_NE(text.find("void() inside = asm\n{\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("before"), std::string::npos) << text;
  EXPECT_EQ(text.find("after"), std::string::npos) << text;
  EXPECT_EQ(output.find("code: "), std::string::npos) << output;
}

// The listing is replaced whole by a compile that succeeds and kept as it
// was by one that fails midway (no part of the new text, no temporary
// left beside it); a listing closed and reopened by the pragma holds both
// parts.
TEST_F(AsmListing, ListingIsReplacedOnlyByACompleteCompile) {
  Write("qc.asm", "old listing\n");
  Write("a.qc",
        "void() first = {};\n"
        "#pragma wrasm 0\n"
        "void() hidden = {};\n"
        "#pragma wrasm 1\n"
        "void() second = {};\n");
  Write("bad.qc", "void() first = {};\nvoid() broken = { first(; };\n");
  std::string output;
  EXPECT_NE(RunJexqcc("-stdout bad.qc -Fwasm", &output), 0) << output;
  EXPECT_EQ(Read("qc.asm"), "old listing\n");
  for (const auto &entry : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().rfind("qc.asm.", 0), std::string::npos)
        << entry.path();
  ASSERT_EQ(RunJexqcc("-stdout a.qc -Fwasm", &output), 0) << output;
  std::string text = Read("qc.asm");
  EXPECT_EQ(text.find("old listing"), std::string::npos) << text;
  EXPECT_NE(text.find("void() first = asm\n"), std::string::npos) << text;
  EXPECT_NE(text.find("void() second = asm\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("hidden"), std::string::npos) << text;
}

}  // namespace

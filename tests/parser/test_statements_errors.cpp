// Statement errors and warnings: each broken body reports its error once,
// with its line, and the next declaration still compiles; warnings that
// leave the body compiled; and bodies cut at every token never crash.
#include <fstream>
#include <sstream>
#include <string>

#include "tests/parser/test_statements_fixture.h"

namespace {

const char kDecls[] =
    "float a, b, x;\n"
    "string s;\n"
    "int i;\n"
    "entity e;\n"
    "void() f = #1;\n";

struct ErrorCase {
  const char *body;     // the statements of "void() t", on line 8
  const char *options;  // one extra argument, or ""
  int line;             // where the error is reported
  const char *message;  // what the error line says after "error: "
};

const ErrorCase kErrors[] = {
    {"switch (i) { case 5i .. 5i: f(); }", "-Tjex", 8, "Caserange statement uses backwards range"},
    {"switch (a) { case 3 .. 1: f(); }", "", 8, "Caserange statement uses backwards range"},
    {"switch (a) { case a + 1: f(); }", "", 8, "Case statements may not use formulas"},
    {"switch (a) { default: f(); default: f(); }", "", 8, "Duplicated default case"},
    {"goto 5;", "", 8, "invalid label name \"5\""},
    {": 5 f();", "", 8, "invalid label name \"5\""},
    {"thinktime a : 1;", "-Kthinktime", 8, "thinktime type mismatch"},
    {"thinktime e : 1;", "-Kthinktime", 8, "Unknown value \"nextthink\""},
    {"while (a) f(); break;", "", 9, "t: function contains illegal breaks"},
    {"continue;", "", 9, "t: function contains illegal continues"},
    {"case 1: f();", "", 9, "t: function contains illegal cases"},
    {"goto nowhere;", "", 9, "Goto statement with no matching label \"nowhere\""},
    {"do f(); (a);", "", 8, "expected while, found ("},
};

// A body that breaks; the function after it must still be compiled.
std::string BrokenProgram(const char *body) {
  return std::string(kDecls) + "void() before = { f(); };\n" + "void() t = {\n" + body +
         "\n};\nvoid() after = { f(); };\n";
}

TEST_F(StatementTest, ErrorsAreReportedOnceAndCompilingGoesOn) {
  for (const ErrorCase &c : kErrors) {
    std::vector<std::string> args;
    if (c.options[0]) args.push_back(c.options);
    EXPECT_FALSE(Compile(BrokenProgram(c.body), args)) << c.body;
    std::string line =
        "test.qc:" + std::to_string(c.line) + ": error: " + std::string(c.message);
    EXPECT_EQ(CountPrinted(line), 1) << c.body << "\n" << Printed();
    EXPECT_EQ(CountPrinted(": error: "), 1) << c.body << "\n" << Printed();
    EXPECT_NE(FindFunction("after"), nullptr) << c.body;
    EXPECT_EQ(Body("after"), "CALL0 f; DONE") << c.body;
  }
}

// A switch range on a type without ordering warns and leaves that entry
// out; the other entries are dispatched.
TEST_F(StatementTest, CaseRangeOnAStringWarns) {
  ASSERT_TRUE(Compile(std::string(kDecls) +
                      "void() t = { switch (s) { case \"a\" .. \"b\": f(); case \"c\": f(); } };\n"))
      << Printed();
  EXPECT_EQ(CountPrinted("warning: switch caserange MUST be a float or integer"), 1)
      << Printed();
  EXPECT_EQ(Body("t"),
            "GOTO +4; CALL0 f; CALL0 f; GOTO +3; EQ_S s, \"c\", t1; IF t1, -3; DONE");
}

// The update of a for loop is limited to 256 statements.
TEST_F(StatementTest, ForUpdateTooLarge) {
  std::string update = "x = a";
  for (int k = 0; k < 256; ++k) update += " + a";
  EXPECT_FALSE(Compile(std::string(kDecls) + "void() t = {\nfor (;;" + update + ") f();\n};\n"));
  EXPECT_EQ(CountPrinted("test.qc:7: error: Update expression too large"), 1) << Printed();
  update = "x = a";
  for (int k = 0; k < 200; ++k) update += " + a";
  EXPECT_TRUE(Compile(std::string(kDecls) + "void() t = {\nfor (;;" + update + ") f();\n};\n"))
      << Printed();
}

// Warnings that leave the body compiled: the hanging ';' (once, at the line
// where it stands) and a duplicate label, whose second place is ignored.
TEST_F(StatementTest, StatementWarnings) {
  ASSERT_TRUE(Compile(std::string(kDecls) + "void() t = {\nf();\n;;\n};\n")) << Printed();
  EXPECT_EQ(CountPrinted("test.qc:8: warning"), 1) << Printed();
  EXPECT_EQ(CountPrinted("Hanging ';'"), 1) << Printed();
  ASSERT_TRUE(Compile(std::string(kDecls) + "void() t = { l: f(); l: f(); goto l; };\n"))
      << Printed();
  EXPECT_EQ(CountPrinted("Duplicate label l"), 1) << Printed();
  EXPECT_EQ(Body("t"), "CALL0 f; CALL0 f; GOTO -2; DONE");
}

// The token starts of a text (a rough split: every character that does not
// continue a name or number starts a cut).
std::vector<size_t> TokenCuts(const std::string &text) {
  std::vector<size_t> cuts;
  bool inToken = false;
  for (size_t p = 0; p < text.size(); ++p) {
    bool word = isalnum(static_cast<unsigned char>(text[p])) || text[p] == '_';
    if (!word || !inToken) cuts.push_back(p);
    inToken = word;
  }
  return cuts;
}

// A sample body cut after every token: each cut ends in errors at worst,
// never a crash or an internal inconsistency; whole, it compiles for both
// targets.
TEST_F(StatementTest, TruncatedBodiesNeverCrash) {
  const std::string body =
      "void() t = {\n"
      "  local float k = 0;\n"
      "  for (float i = 0; i < 3; i = i + 1) { if (i == 1) continue; k = k + i; }\n"
      "  while (k) { k = k - 1; if not (k) break; }\n"
      "  do { k = k + 1; continue; } while (k < 2);\n"
      "  switch (k) { case 0: f(); break; case 1 .. 2: f(); default: x = 1; }\n"
      "  switch (s) { case \"a\": f(); }\n"
      "  if (0) { l: f(); } else if (a) goto l; else { ;; }\n"
      "  :m if (b) return; else f();\n"
      "};\n";
  for (size_t cut : TokenCuts(body)) {
    std::string text = std::string(kDecls) + body.substr(0, cut);
    Compile(text);
    SCOPED_TRACE(text);
    ASSERT_EQ(Printed().find("INTERNAL"), std::string::npos) << Printed();
  }
  for (const char *target : {"-Tstandard", "-Tjex"}) {
    ASSERT_TRUE(Compile(std::string(kDecls) + body, {target})) << Printed();
  }
}

std::string ReadCorpusFile(const char *name) {
  std::ifstream in(std::string(JEXQCC_SOURCE_DIR "/../shared/corpus/quake106/") + name,
                   std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first two functions of Quake's combat.qc, after the game's
// definitions, cut after every token: errors at worst, never a crash or a
// reference count gone wrong; whole, they compile.
TEST_F(StatementTest, TruncatedCorpusBodiesNeverCrash) {
  std::string defs = ReadCorpusFile("defs.qc");
  std::string combat = ReadCorpusFile("combat.qc");
  if (defs.empty() || combat.empty()) GTEST_SKIP() << "Quake 1.06 corpus not found";
  size_t first = combat.find("float(entity targ, entity inflictor) CanDamage");
  size_t last = combat.find("};", combat.find("void(entity targ, entity attacker) Killed"));
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(last, std::string::npos);
  std::string head = defs + ReadCorpusFile("subs.qc") + combat.substr(0, first);
  std::string bodies = combat.substr(first, last + 3 - first);
  for (size_t cut : TokenCuts(bodies)) {
    Compile(head + bodies.substr(0, cut));
    ASSERT_EQ(CountPrinted("INTERNAL: over-freed"), 0) << bodies.substr(0, cut) << Printed();
  }
  EXPECT_TRUE(Compile(head + bodies)) << Printed();
}

}  // namespace

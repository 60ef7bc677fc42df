// End-of-body flow checks: missing returns, unreachable statements, locals
// read before they are written and the locals decision that follows from
// them, and the shortening of jump chains.
#include "compiler/codegen/flow_checks.h"
#include "compiler/driver/option_tables.h"
#include "tests/parser/test_statements_fixture.h"

namespace {

const char kDecls[] =
    "float a, y;\n"
    "void() f = #1;\n"
    "void(float v) use = #2;\n";

class FlowTest : public StatementTest {
 protected:
  // Compiles the declarations and `source`; fails the test on errors.
  void CompileOk(const std::string &source, std::vector<std::string> args = {}) {
    // A failed ASSERT leaves only this helper, and the calling test goes on. The output is counted
    // per compile: rows that expect 0 follow rows that print the same message, so each Compile has
    // to start with empty output.
    ASSERT_TRUE(Compile(std::string(kDecls) + source, args)) << Printed();
    EXPECT_EQ(CountPrinted("INTERNAL"), 0) << Printed();
  }
};

struct PrintCase {
  const char *name;
  const char *source;
  const char *options;  // one extra argument, or ""
  const char *message;  // printed text looked for
  int count;            // how often it is printed
};

// Two unreachable calls in a row give one message, at the first of them. A label ends the
// unreachable stretch because a goto can enter there, and a second return straight after a return
// is not reported.
const PrintCase kReturnCases[] = {
    {"if without else", "float() t = { if (a) return 1; };", "",
     "t: not all control paths return a value", 1},
    {"infinite loop last", "float() t = { while (1) { if (a) return 1; } };", "",
     "not all control paths", 0},
    {"both branches return", "float() t = { if (a) return 1; else return 2; };", "",
     "not all control paths", 0},
    {"void function", "void() t = { if (a) f(); };", "", "not all control paths", 0},
    {"unreachable after return", "void() t = {\nreturn;\nf();\nf();\n};", "",
     "t: contains unreachable code (line 6)", 1},
    {"label after return", "void() t = {\nreturn;\nl: f();\ngoto l;\n};", "",
     "unreachable code", 0},
    {"return after return", "float() t = { return 1; return 2; };", "", "unreachable code", 0},
    {"jumped-to statement", "void() t = { while (a) { f(); continue; } };", "",
     "unreachable code", 0},
    {"nested body after its jump", "void() t = { void() inner = { f(); }; f(); };", "",
     "unreachable code", 0},
    {"unreachable goto with compound_jumps", "void() t = {\nreturn;\ngoto l;\nl: f();\n};",
     "-Ocompound_jumps", "t: contains unreachable code (line 6)", 1},
};

TEST_F(FlowTest, MissingReturnsAndUnreachableCode) {
  for (const PrintCase &c : kReturnCases) {
    std::vector<std::string> args;
    // An empty string stands for no option and must not be passed on as an argument.
    if (c.options[0]) args.push_back(c.options);
    CompileOk(c.source, args);
    EXPECT_EQ(CountPrinted(c.message), c.count) << c.name << "\n" << Printed();
  }
}

struct LocalsCase {
  const char *name;
  const char *body;  // statements of "void() t" after "local float x;"
  bool warns;        // "Potentially uninitialised variable x"
};

// The check is cautious about branches: a write in both arms counts, but a write in one arm does
// not, even when the other arm returns and cannot reach the read. A local that is not read at all
// gives no warning.
const LocalsCase kLocalsCases[] = {
    {"read first", "y = x;", true},
    {"written first", "x = 1; y = x;", false},
    {"returned unwritten", "use(a); return;", false},
    {"written in both branches", "if (a) x = 1; else x = 2; use(x);", false},
    {"written in one branch", "if (a) x = 1; use(x);", true},
    {"written in then, else returns", "if (a) x = 1; else return; use(x);", true},
    {"read in a loop body", "while (a) { use(x); x = 1; }", true},
    {"read as the condition", "if (x) f();", true},
    {"operate-and-store reads", "x += 1;", true},
    {"vector component read", "local vector v; y = v_y;", true},
    {"vector written whole", "local vector v; v = '1 2 3'; y = v_y; x = 0;", false},
};

TEST_F(FlowTest, LocalsReadBeforeWriteDecideSharing) {
  for (const LocalsCase &c : kLocalsCases) {
    CompileOk(std::string("void() t = { local float x; ") + c.body + " };",
              {"-Olocals_overlapping", "-Wall"});
    // The name is left out of the search because the vector component row reads v, not x.
    bool warned = CountPrinted("Potentially uninitialised variable") > 0;
    EXPECT_EQ(warned, c.warns) << c.name << "\n" << Printed();
    const QccFunction *t = FindFunction("t");
    ASSERT_NE(t, nullptr);
    // Overlapping locals share storage between functions, so a local read before it is written
    // could see what another function left there. A function that warns therefore keeps its locals
    // apart.
    EXPECT_EQ(t->localsApart, c.warns) << c.name;
    // Although t takes no parameters, this list is set: it also holds the locals. The next check
    // shows that the chain on the global list head has been emptied.
    EXPECT_NE(t->parameters, nullptr) << c.name;
    EXPECT_EQ(NextLocal(g_program.defHead), nullptr) << c.name;
  }
}

TEST_F(FlowTest, ParametersAreNotCheckedAndEmptyChainsKeepTheirMark) {
  // The caller writes p, so reading it first is fine and t may share its storage. The second
  // function has neither parameters nor locals, so its list stays null.
  CompileOk("void(float p) t = { use(p); };\nvoid() u = { f(); };", {"-Olocals_overlapping"});
  EXPECT_EQ(CountPrinted("uninitialised"), 0) << Printed();
  EXPECT_FALSE(FindFunction("t")->localsApart);
  const QccFunction *u = FindFunction("u");
  EXPECT_FALSE(u->localsApart);
  EXPECT_EQ(u->parameters, nullptr);
}

TEST_F(FlowTest, WithoutOverlappingLocalsStayApartAndStillWarn) {
  CompileOk("void() t = { local float x; x = 1; use(x); };\n"
            "void() u = { local float z; use(z); };",
            {"-Wall"});
  EXPECT_EQ(CountPrinted("Potentially uninitialised variable z"), 1) << Printed();
  EXPECT_EQ(CountPrinted("Potentially uninitialised variable x"), 0) << Printed();
  // Without the option the locals stay apart even though x is written before it is read; only the
  // warning depends on the order.
  EXPECT_TRUE(FindFunction("t")->localsApart);
}

TEST_F(FlowTest, JumpChainsEndAtTheirFinalTarget) {
  CompileOk("void() t = { goto l1; l2: return; l1: goto l2; };", {"-Ocompound_jumps"});
  // The first goto leads to l1, whose goto leads to the return at l2, so both jumps are replaced
  // by RETURN itself.
  EXPECT_EQ(Body("t"), "RETURN; RETURN; RETURN; DONE");
  EXPECT_GT(g_session.optres.compoundJumps, 0);

  CompileOk("void() t = { if (a) goto l1; f(); l1: goto l2; f(); l2: f(); };",
            {"-Ocompound_jumps"});
  // Offsets count from the jump. The GOTO at 1 aimed at l1 at 3, which jumps on to l2 at 5, so it
  // becomes +4; the GOTO at 3 already goes to 5 and stays +2.
  EXPECT_EQ(Body("t"), "IFNOT a, +2; GOTO +4; CALL0 f; GOTO +2; CALL0 f; CALL0 f; DONE");

  // The two jumps lead to each other and have no final target. Following the chain has to stop,
  // and each jump reports once, while the compile still succeeds.
  CompileOk("void() t = { l1: goto l2; l2: goto l1; };", {"-Ocompound_jumps"});
  EXPECT_EQ(CountPrinted("Infinate loop detected"), 2) << Printed();
}

}  // namespace

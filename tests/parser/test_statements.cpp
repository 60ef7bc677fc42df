// Statement sequences: loops with and without compound_jumps, continue
// targets, for heads, constant and identical if branches, switch dispatch
// with and without the target's SWITCH instructions, labels and the other
// statement forms, as exact statements for the id and jex targets.
#include "tests/parser/test_statements_fixture.h"

namespace {

const char kDecls[] =
    "float a, b, x;\n"
    "string s;\n"
    "void() f = #1;\n"
    "void() g = #2;\n";

struct SequenceCase {
  const char *name;
  const char *body;     // the statements of "void() t"
  const char *options;  // space-separated extra arguments, or ""
  const char *id;       // the statements of t on the id target
  const char *jex;      // on the jex target; null when the same as id
};

// The words of a space-separated argument list.
std::vector<std::string> Words(const char *text) {
  std::vector<std::string> words;
  std::string word;
  for (const char *p = text;; ++p) {
    if (*p == ' ' || !*p) {
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (!*p) break;
    } else {
      word += *p;
    }
  }
  return words;
}

const SequenceCase kSequences[] = {
    // Loops: the test before the body, the jump back, and what compound_jumps
    // does with a constant condition.
    {"while constant true", "while (1) { f(); }", "-Ocompound_jumps",
     "CALL0 f; GOTO -1; DONE", nullptr},
    // The jump over the body lands on DONE, so the chain pass copies it.
    {"while constant false", "while (0) f();", "-Ocompound_jumps",
     "DONE; CALL0 f; DONE; DONE", nullptr},
    {"while constant kept", "while (1) f();", "",
     "IFNOT 1f, +3; CALL0 f; GOTO -2; DONE", "IFNOT_F 1f, +3; CALL0 f; GOTO -2; DONE"},
    {"until", "until (a) f();", "-Kuntil", "IF a, +3; CALL0 f; GOTO -2; DONE",
     "IF_F a, +3; CALL0 f; GOTO -2; DONE"},
    {"negated condition merged", "while (!a) { if (!b) continue; f(); }", "-Oshortenifs",
     "IF a, +5; IF b, +2; GOTO -2; CALL0 f; GOTO -4; DONE",
     "IF_F a, +5; IF_F b, +2; GOTO -2; CALL0 f; GOTO -4; DONE"},
    {"continue in while", "while (a) { if (b) continue; f(); }", "",
     "IFNOT a, +5; IFNOT b, +2; GOTO -2; CALL0 f; GOTO -4; DONE",
     "IFNOT_F a, +5; IFNOT_F b, +2; GOTO -2; CALL0 f; GOTO -4; DONE"},
    // continue in a do loop lands on the condition test.
    {"continue in do", "do { if (b) continue; f(); } while (a);", "",
     "IFNOT b, +2; GOTO +2; CALL0 f; IF a, -3; DONE",
     "IFNOT_F b, +2; GOTO +2; CALL0 f; IF_F a, -3; DONE"},
    {"continue in do until", "do { if (b) continue; f(); } until (a);", "-Kuntil",
     "IFNOT b, +2; GOTO +2; CALL0 f; IFNOT a, -3; DONE",
     "IFNOT_F b, +2; GOTO +2; CALL0 f; IFNOT_F a, -3; DONE"},
    {"do constant true", "do { f(); break; } while (1);", "",
     "CALL0 f; GOTO +2; GOTO -2; DONE", nullptr},
    {"do constant false", "do { f(); continue; } while (0);", "",
     "CALL0 f; GOTO +1; DONE", nullptr},
    {"for with update", "for (a = 0; a < 10; a = a + 1) { if (b) continue; f(); }", "",
     "STORE_F 0f, a; LT_F a, 10f, t1; IFNOT t1, +7; IFNOT b, +2; GOTO +2; CALL0 f; "
     "ADD_F a, 1f, t2; STORE_F t2, a; GOTO -7; DONE",
     "STORE_F 0f, a; LT_F a, 10f, t1; IFNOT_F t1, +7; IFNOT_F b, +2; GOTO +2; CALL0 f; "
     "ADD_F a, 1f, t2; STORE_F t2, a; GOTO -7; DONE"},
    {"for declaring its counter", "for (float i = 0; ; ) { if (i) break; i = 1; }", "",
     "STORE_F 0f, i; IFNOT i, +2; GOTO +3; STORE_F 1f, i; GOTO -3; DONE",
     "STORE_F 0f, i; IFNOT_F i, +2; GOTO +3; STORE_F 1f, i; GOTO -3; DONE"},
    {"for with two init items", "for (a = 1, b = 2; a; ) continue;", "",
     "STORE_F 1f, a; STORE_F 2f, b; IFNOT a, +3; GOTO +1; GOTO -2; DONE",
     "STORE_F 1f, a; STORE_F 2f, b; IFNOT_F a, +3; GOTO +1; GOTO -2; DONE"},
    {"loop", "loop { if (a) break; f(); }", "-Kloop",
     "IFNOT a, +2; GOTO +3; CALL0 f; GOTO -3; DONE",
     "IFNOT_F a, +2; GOTO +3; CALL0 f; GOTO -3; DONE"},
    // if: constant conditions, not, else and the jump over it.
    {"if 0 removed", "if (0) { f(); } x = 1;", "", "STORE_F 1f, x; DONE", nullptr},
    {"if 0 with a label kept", "if (0) { lbl: f(); } goto lbl;", "",
     "GOTO +2; CALL0 f; GOTO -1; DONE", nullptr},
    {"if 0 with a break removed", "while (a) { if (0) break; f(); }", "",
     "IFNOT a, +3; CALL0 f; GOTO -2; DONE", "IFNOT_F a, +3; CALL0 f; GOTO -2; DONE"},
    {"if 1 drops else", "if (1) f(); else x = 2;", "", "CALL0 f; GOTO +1; DONE", nullptr},
    {"if 0 keeps else", "if (0) f(); else x = 2;", "", "STORE_F 2f, x; DONE", nullptr},
    {"if not", "if not (a) f();", "", "IF a, +2; CALL0 f; DONE", "IF_F a, +2; CALL0 f; DONE"},
    {"if else", "if (a) f(); else x = 1;", "",
     "IFNOT a, +3; CALL0 f; GOTO +2; STORE_F 1f, x; DONE",
     "IFNOT_F a, +3; CALL0 f; GOTO +2; STORE_F 1f, x; DONE"},
    {"else after return", "if (a) return; else f();", "",
     "IFNOT a, +3; RETURN; GOTO +2; CALL0 f; DONE",
     "IFNOT_F a, +3; RETURN; GOTO +2; CALL0 f; DONE"},
    {"else after return, compound_jumps", "if (a) return; else f();", "-Ocompound_jumps",
     "IFNOT a, +2; RETURN; CALL0 f; DONE", "IFNOT_F a, +2; RETURN; CALL0 f; DONE"},
    // The GOTO over the else stays; the jump back to the label goes on to
    // where that GOTO lands.
    {"else after return reached by a label", "if (a) { return; l: } else f(); if (b) goto l;",
     "-Ocompound_jumps", "IFNOT a, +3; RETURN; GOTO +2; CALL0 f; IFNOT b, +2; GOTO -1; DONE",
     "IFNOT_F a, +3; RETURN; GOTO +2; CALL0 f; IFNOT_F b, +2; GOTO -1; DONE"},
    // switch: the jump to the dispatch after the body, breaks to the end.
    {"float switch", "switch (a) { case 1: f(); break; case 2: g(); default: x = 3; }", "",
     "GOTO +6; CALL0 f; GOTO +9; CALL0 g; STORE_F 3f, x; GOTO +6; EQ_F a, 1f, t1; IF t1, -6; "
     "EQ_F a, 2f, t2; IF t2, -6; GOTO -6; DONE",
     "SWITCH_F a, +6; CALL0 f; GOTO +7; CALL0 g; STORE_F 3f, x; GOTO +4; CASE 1f, -5; "
     "CASE 2f, -4; GOTO -4; DONE"},
    {"string switch", "switch (s) { case \"a\": f(); break; case \"b\": g(); }", "",
     "GOTO +5; CALL0 f; GOTO +7; CALL0 g; GOTO +5; EQ_S s, \"a\", t1; IF t1, -5; "
     "EQ_S s, \"b\", t2; IF t2, -5; DONE",
     "SWITCH_S s, +5; CALL0 f; GOTO +5; CALL0 g; GOTO +3; CASE \"a\", -4; CASE \"b\", -3; DONE"},
    {"case range and case 0", "switch (a) { case 1 .. 3: f(); break; case 0: g(); }", "",
     "GOTO +5; CALL0 f; GOTO +8; CALL0 g; GOTO +6; GE_F a, 1f, t1; LE_F a, 3f, t2; "
     "AND_F t1, t2, t3; IF t3, -7; IFNOT a, -6; DONE",
     "SWITCH_F a, +5; CALL0 f; GOTO +5; CALL0 g; GOTO +3; CASERANGE 1f, 3f, -4; "
     "CASE 0f, -3; DONE"},
    {"switch body ending in return", "switch (a) { case 1: return; }", "",
     "GOTO +2; RETURN; EQ_F a, 1f, t1; IF t1, -2; DONE",
     "SWITCH_F a, +2; RETURN; CASE 1f, -1; DONE"},
    {"empty switch body", "switch (a) { }", "", "GOTO +2; GOTO +1; DONE",
     "SWITCH_F a, +2; GOTO +1; DONE"},
    {"nested switch breaks", "switch (a) { case 1: switch (b) { case 2: break; } f(); }", "",
     "GOTO +7; GOTO +2; GOTO +3; EQ_F b, 2f, t1; IF t1, -2; CALL0 f; GOTO +3; "
     "EQ_F a, 1f, t2; IF t2, -7; DONE",
     "SWITCH_F a, +6; SWITCH_F b, +2; GOTO +2; CASE 2f, -1; CALL0 f; GOTO +2; "
     "CASE 1f, -5; DONE"},
    // Jumps and labels.
    {"goto forward", "goto end; f(); end: g();", "", "GOTO +2; CALL0 f; CALL0 g; DONE", nullptr},
    {"colon label", "goto end; f(); :end g();", "", "GOTO +2; CALL0 f; CALL0 g; DONE", nullptr},
    {"hanging semicolons", "f();;;", "", "CALL0 f; DONE", nullptr},
    {"state statement", "state [1, t];", "-Kstate", "STATE 1f, t; DONE", nullptr},
    {"assembler statements", "asm { ADD_F a b x; } asm MUL_F x x b;", "",
     "ADD_F a, b, x; MUL_F x, x, b; DONE", nullptr},
    {"block scopes", "{ float y; y = 2; } { float y; y = 3; }", "-Fsubscope",
     "STORE_F 2f, y; STORE_F 3f, y; DONE", nullptr},
};

TEST_F(StatementTest, SequencesForIdAndJex) {
  for (const SequenceCase &c : kSequences) {
    for (int jex = 0; jex < 2; ++jex) {
      std::vector<std::string> args = Words(c.options);
      if (jex) args.push_back("-Tjex");
      ASSERT_TRUE(Compile(std::string(kDecls) + "void() t = {\n" + c.body + "\n};\n", args))
          << c.name << "\n" << Printed();
      const char *expected = jex && c.jex ? c.jex : c.id;
      EXPECT_EQ(Body("t"), expected) << c.name << (jex ? " (jex)" : " (id)");
    }
  }
}

// Integers have no SWITCH instruction: the comparison chain, also on jex,
// with the integer range rows.
TEST_F(StatementTest, IntegerSwitchComparesEveryCase) {
  ASSERT_TRUE(Compile("int i;\nvoid() f = #1;\n"
                      "void() t = { switch (i) { case 1i: f(); case 2i .. 4i: f(); } };\n",
                      {"-Tjex"}))
      << Printed();
  EXPECT_EQ(Body("t"),
            "GOTO +4; CALL0 f; CALL0 f; GOTO +7; EQ_I i, 1i, t1; IF t1, -4; "
            "GE_I i, 2i, t2; LE_I i, 4i, t3; AND_I t2, t3, t4; IF t4, -7; DONE");
}

// The two branches of an if: warned about only when they are the same.
TEST_F(StatementTest, IdenticalBranchesWarn) {
  const char *warning = "Two identical blocks each side of an else";
  ASSERT_TRUE(Compile(std::string(kDecls) + "void() t = { if (a) f(); else f(); };\n"));
  EXPECT_EQ(CountPrinted(warning), 1) << Printed();
  ASSERT_TRUE(Compile(std::string(kDecls) + "void() t = { if (a) f(); else g(); };\n"));
  EXPECT_EQ(CountPrinted(warning), 0) << Printed();
  ASSERT_TRUE(Compile(std::string(kDecls) + "void() t = { if (a) x = 1; else x = 2; };\n"));
  EXPECT_EQ(CountPrinted(warning), 0) << Printed();
}

// return: nothing from a float function warns and, under return_only,
// ends with DONE; a zero constant fits the return type.
TEST_F(StatementTest, ReturnForms) {
  const char *source =
      "float() fl = { return; };\n"
      "vector() vz = { return 0; };\n"
      "float() fz = { return 0; };\n"
      "float() fv = { return a; };\n";
  ASSERT_TRUE(Compile(std::string(kDecls) + source, {"-Oreturn_only"})) << Printed();
  EXPECT_EQ(CountPrinted("'fl' returned nothing, expected float"), 1) << Printed();
  EXPECT_EQ(Body("fl"), "DONE");
  ASSERT_TRUE(Compile(std::string(kDecls) + source)) << Printed();
  EXPECT_EQ(Body("fl"), "RETURN; DONE");
  EXPECT_EQ(Body("vz"), "RETURN '0 0 0'; DONE");
  EXPECT_EQ(Body("fz"), "RETURN 0f; DONE");
  EXPECT_EQ(Body("fv"), "RETURN a; DONE");
}

// Reserved words follow their keyword rows: a disabled keyword is a plain
// name, its "__" spelling always works, and with keywords coexisting a
// variable of the same name leaves the statement keyword in place.
TEST_F(StatementTest, KeywordRowsDecideTheStatementWords) {
  const char *calls =
      "float a;\n"
      "void() switch = #3;\n"
      "void() t = { switch(); __switch (a) { case 1: a = 2; } };\n";
  ASSERT_TRUE(Compile(calls, {"-Kno-switch"})) << Printed();
  EXPECT_EQ(Body("t"),
            "CALL0 switch; GOTO +3; STORE_F 2f, a; GOTO +3; "
            "EQ_F a, 1f, t1; IF t1, -3; DONE");

  const char *coexisting = "float goto;\nvoid() t = { goto l; l: goto = 2; };\n";
  ASSERT_FALSE(Compile(coexisting));
  ASSERT_TRUE(Compile("float goto;\nvoid() t = { goto l; l: };\n")) << Printed();
  EXPECT_NE(Printed().find("\"goto\" keyword used as variable name - coexisting"),
            std::string::npos);
  EXPECT_EQ(Body("t"), "GOTO +1; DONE");
  ASSERT_TRUE(Compile("float goto;\nvoid() t = { goto = 2; };\n", {"-Fno-kce"}))
      << Printed();
  EXPECT_EQ(Body("t"), "STORE_F 2f, goto; DONE");
  // until is off by default: a call of a function named until.
  ASSERT_TRUE(Compile("void() until = #4;\nvoid() t = { until(); };\n")) << Printed();
  EXPECT_EQ(Body("t"), "CALL0 until; DONE");
}

// break( is a call of a function named break.
TEST_F(StatementTest, BreakFollowedByParenthesisIsACall) {
  ASSERT_TRUE(Compile("void() break = #6;\nvoid() t = { while (1) { break(); break; } };\n"))
      << Printed();
  EXPECT_EQ(Body("t"), "IFNOT 1f, +4; CALL0 break; GOTO +2; GOTO -3; DONE");
}

// thinktime: the THINKTIME instruction where the target has it, else the
// store into the entity's nextthink.
TEST_F(StatementTest, ThinktimeByTarget) {
  const char *source =
      "entity self;\nfloat time;\n.float nextthink;\n"
      "void() t = { thinktime self : 0.1; };\n";
  ASSERT_TRUE(Compile(source, {"-Kthinktime"})) << Printed();
  EXPECT_EQ(Body("t"),
            "FLDADDRESS self, nextthink, t1; ADD_F time, 0.1f, t2; STOREP_F t2, t1; DONE");
  ASSERT_TRUE(Compile(source, {"-Th2"})) << Printed();
  EXPECT_EQ(Body("t"), "THINKTIME self, 0.1f; DONE");
}

// A local of a for head, and with subscope the locals of a block, cannot be
// named after their statement.
TEST_F(StatementTest, ScopedLocalsEndWithTheirStatement) {
  EXPECT_FALSE(Compile("void() t = { for (float i = 0; i < 2; i = i + 1) ; i = 3; };\n"));
  EXPECT_NE(Printed().find("test.qc:1:"), std::string::npos) << Printed();
  EXPECT_TRUE(Compile("void() t = { for (float i = 0; i < 2; i = i + 1) ; "
                      "for (float i = 0; i < 2; i = i + 1) ; };\n"))
      << Printed();
  EXPECT_TRUE(Compile("void() t = { { float y; } y = 1; };\n")) << Printed();
  EXPECT_FALSE(Compile("void() t = { { float y; } y = 1; };\n", {"-Fsubscope"}));
}

// A return copies inout parameters back into their slots first.
TEST_F(StatementTest, ReturnWritesBackInoutParameters) {
  ASSERT_TRUE(Compile("float a;\nvoid(float w, inout float v) setv = { v = 5; if (a) return; };\n",
                      {"-Kinout"}))
      << Printed();
  EXPECT_EQ(Body("setv").rfind("STORE_F 5f, v; IFNOT a, +3; STORE_F v, parm1+0; RETURN; ", 0), 0u)
      << Body("setv");
}

// A statement starting with a name declares a local exactly when a type of
// that spelling exists at that point: a typedef or class made after a
// function leaves that function's uses of the name alone, a local never
// hides a type name from the statement start, and type names keep their
// exact spelling with caseinsens.
TEST_F(StatementTest, NameStartsADeclarationWhenATypeHasIt) {
  const struct {
    const char *source;
    bool compiles;
    const char *message;  // printed on failure
  } kCases[] = {
      {"void() f = { local float real_t; real_t = 2; };\n"
       "typedef float real_t;\n"
       "void() g = { real_t y; y = 3; };\n",
       true, ""},
      {"void() f = { local float Foo; Foo = 2; };\n"
       "class Foo { float x; };\n"
       "void() g = { Foo e; e.x = 1; };\n",
       true, ""},
      {"typedef float real_t;\n"
       "void() f = { local float real_t; real_t = 2; };\n",
       false, "\"=\" - not a name"},
      {"void() f = { real_t y; };\n", false, "expected ;, found y"},
      {"typedef float real_t;\nvoid() f = { Real_t y; y = 3; };\n", false,
       "expected ;, found y"},
  };
  for (const char *mode : {"-Fno-caseinsens", "-Fcaseinsens"})
    for (const auto &c : kCases) {
      SCOPED_TRACE(std::string(mode) + "\n" + c.source);
      EXPECT_EQ(Compile(c.source, {mode}), c.compiles) << Printed();
      EXPECT_NE(Printed().find(c.message), std::string::npos) << Printed();
    }
}

}  // namespace

// Function definitions compiled into progs files: builtins, parameter
// locals and the prologue, variadic functions, the closing DONE with
// return_only, state clauses, assembler blocks, gotos, nested bodies and
// the lines of statements far down a file.
#include <cstring>

#include "compiler/codegen/defs.h"
#include "compiler/language/types.h"
#include "tests/parser/parser_test_support.h"
#include "tools/qcvm/progs.h"
#include "tools/qcvm/vm.h"

namespace {

using BodyTest = ParserCompile;

// A builtin's record holds its number negated in firstStatement, so #12 is stored as -12. A name
// given after the number, as in #0:engine_name, or as a string, replaces the declared name in the
// record.
TEST_F(BodyTest, BuiltinNumbersAndRedeclarations) {
  ASSERT_TRUE(Compile(
      "void() first = #12;\n"
      "float(float x) second = #13;\n"
      "void() first = #12;\n"
      "void() named = #0:engine_name;\n"
      "void() viastr = #\"other_name\";\n"
      "float(float v) anglemod = #49;\n"
      "float(float v) anglemod = { return; };\n",
      {"-O0"}))
      << Printed();
  ASSERT_NE(Function("first"), nullptr);
  EXPECT_EQ(Function("first")->firstStatement, -12);
  EXPECT_EQ(Function("second")->firstStatement, -13);
  EXPECT_EQ(Function("second")->numParms, 1);
  // A redeclaration with the same number reuses the record.
  int firsts = 0;
  for (const ProgsFunction &f : progs.functions)
    if (!strcmp(ProgsString(progs, f.name), "first")) ++firsts;
  EXPECT_EQ(firsts, 1);
  ASSERT_NE(Function("engine_name"), nullptr);
  EXPECT_NE(Function("other_name"), nullptr);
  EXPECT_NE(Printed().find("anglemod already declared as builtin"), std::string::npos)
      << Printed();
  // The name anglemod can have two records, the builtin with -49 and the one with a body. A
  // positive firstStatement picks out the body.
  const ProgsFunction *angle = nullptr;
  for (const ProgsFunction &f : progs.functions)
    if (!strcmp(ProgsString(progs, f.name), "anglemod") && f.firstStatement > 0)
      angle = &f;
  ASSERT_NE(angle, nullptr);
  const QccDef *def = LookupDef("anglemod", nullptr, -1, kDefSilent);
  ASSERT_NE(def, nullptr);
  // The variable must hold the index of the record with the body, so that calls through it reach
  // the new code and not the builtin.
  EXPECT_EQ(DefValue(def)[0], uint32_t(angle - progs.functions.data()));
}

// Changing a builtin's number is normally an error, but for parseentitydata it is just a message
// and the compile succeeds.
TEST_F(BodyTest, BuiltinRedeclarationErrors) {
  struct Case {
    const char *source;
    bool ok;
    const char *message;
  } cases[] = {
      {"void() f = #1; void() f = #2;", false, "incompatible redeclaration"},
      {"void() f = #1.5;", false, "Bad builtin immediate"},
      {"void() f = {}; void() f = {};", false, "redeclaration of function body"},
      {"void(entity e) parseentitydata = #608;\n"
       "void(entity e) parseentitydata = #613;",
       true, "incompatible redeclaration. Please validate builtin numbers. "
             "parseentitydata is #613"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Compile(c.source), c.ok) << c.source << "\n" << Printed();
    EXPECT_NE(Printed().find(c.message), std::string::npos)
        << c.source << "\n" << Printed();
  }
  // This reads the progs of the last compile, so the parseentitydata case has to stay at the end
  // of the table. The later number, 613, is the one kept.
  ASSERT_NE(Function("parseentitydata"), nullptr);
  EXPECT_EQ(Function("parseentitydata")->firstStatement, -613);
}

// A call has eight parameter slots. Further arguments arrive in the globals $parm8 and $parm9,
// counted from zero, and the prologue copies them into the function's locals, using a store that
// fits each type.
TEST_F(BodyTest, TenParametersCopyTheExtraOnes) {
  for (const char *target : {"-Tid", "-Tjex"}) {
  SCOPED_TRACE(target);
  ASSERT_TRUE(Compile(
      "void(float a, float b, float c, float d, float e, float f, float g,"
      " float h, float i, vector j) ten = {};\n", {target}))
      << Printed();
  const ProgsFunction *f = Function("ten");
  ASSERT_NE(f, nullptr);
  std::vector<int> ops = Ops("ten");
  ASSERT_EQ(ops.size(), 3u);
  EXPECT_EQ(ops[0], OP_STORE_F);
  EXPECT_EQ(ops[1], OP_STORE_V);
  EXPECT_EQ(ops[2], OP_DONE);
  const QccDef *parm8 = LookupDef("$parm8", nullptr, -1, kDefSilent);
  const QccDef *parm9 = LookupDef("$parm9", nullptr, -1, kDefSilent);
  ASSERT_TRUE(parm8 && parm9);
  EXPECT_EQ(Statement("ten", 0).a, parm8->offset);
  EXPECT_EQ(Statement("ten", 1).a, parm9->offset);
  // The function is the last code in the file, so its two copies and the DONE are the final three
  // statements.
  EXPECT_EQ(f->firstStatement, int32_t(progs.statements.size()) - 3);
  // The record counts the parameters passed in slots, eight, not the ten declared.
  EXPECT_EQ(f->numParms, 8);
  EXPECT_EQ(f->locals, 12);  // nine floats and one vector
  for (int i = 0; i < 8; ++i) EXPECT_EQ(f->parmSize[i], 1) << i;
  // The copies store into the ninth and tenth locals.
  EXPECT_EQ(Statement("ten", 0).b, uint32_t(f->parmStart + 8));
  // Eight one-word floats fill parmStart + 0 to + 7, the ninth float is at + 8, and the vector
  // takes + 9 to + 11. That makes the 12 words of locals checked above.
  EXPECT_EQ(Statement("ten", 1).b, uint32_t(f->parmStart + 9));
  }
}

// Both styles must give the same layout: a float and a vector need 1 + 3 = 4 words. The list after
// maker comes on top of the function type it already has, which gives a function returning a
// function and the warning.
TEST_F(BodyTest, CStyleParameterListsNameTheLocals) {
  ASSERT_TRUE(Compile(
      "float sum(float a, vector b) { return a; };\n"
      "float() maker(float x) = #3;\n"))
      << Printed();
  const ProgsFunction *f = Function("sum");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->numParms, 2);
  EXPECT_EQ(f->parmSize[0], 1);
  EXPECT_EQ(f->parmSize[1], 3);
  EXPECT_EQ(f->locals, 4);
  EXPECT_EQ(Statement("sum", 0).a, uint32_t(f->parmStart));
  EXPECT_NE(Printed().find("Function returning function. Is this what you "
                           "meant? (suggestion: use typedefs)"),
            std::string::npos)
      << Printed();
  // A typedef'd function type names its parameters as the typedef did,
  // whatever list was read last.
  ASSERT_TRUE(Compile(
      "typedef float(float first, float second) pair_t;\n"
      "var void(float other) unrelated;\n"
      "pair_t pick = { return first; };\n",
      {"-O0"}))
      << Printed();
  const ProgsFunction *pick = Function("pick");
  ASSERT_NE(pick, nullptr);
  // The name "first" must resolve to the first parameter of pair_t, which lies at parmStart,
  // although another parameter list was read in between.
  EXPECT_EQ(Statement("pick", 0).a, uint32_t(pick->parmStart));
  // A type may leave its parameters unnamed, but a definition with a body may not, because each
  // parameter becomes a local.
  EXPECT_FALSE(Compile("void(float) unnamed = {};"));
  EXPECT_NE(Printed().find("Parameter is not named"), std::string::npos) << Printed();
  EXPECT_FALSE(Compile("void(float a, float a) twice = {};"));
  EXPECT_NE(Printed().find("Duplicate definition of a."), std::string::npos) << Printed();
}

// The prologue copies 24 possible extra arguments, each as a whole vector because their types are
// unknown, and with the closing DONE that makes 25 statements.
TEST_F(BodyTest, VariadicFunctionFillsTheArgumentList) {
  ASSERT_TRUE(Compile("void(float a, float b, ...) va = {};\n", {"-Tjex"}))
      << Printed();
  std::vector<int> ops = Ops("va");
  ASSERT_EQ(ops.size(), 25u);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(ops[size_t(i)], OP_STORE_V) << i;
  // Element 0 reads engine slot 2, element 6 reads $parm8.
  EXPECT_EQ(Statement("va", 0).a, 10u);
  // Slots are three words apart and start at global 4, so slot 2 is at 4 + 2 * 3 = 10 and slot 7,
  // the last one, at 4 + 7 * 3 = 25.
  EXPECT_EQ(Statement("va", 5).a, 25u);
  const QccDef *parm8 = LookupDef("$parm8", nullptr, -1, kDefSilent);
  ASSERT_NE(parm8, nullptr);
  EXPECT_EQ(Statement("va", 6).a, parm8->offset);
  // Elements of the list are three words each, so element 6 starts 6 * 3 = 18 words after element
  // 0.
  EXPECT_EQ(Statement("va", 6).b, Statement("va", 0).b + 18);
}

TEST_F(BodyTest, ClosingDoneAndReturnOnly) {
  const char *source =
      "void() plain = {};\n"
      "void() early = { return; };\n"
      "float x;\n"
      "void() branch = { asm IFNOT x 2; return; };\n";
  ASSERT_TRUE(Compile(source, {"-O0"})) << Printed();
  EXPECT_EQ(Ops("plain"), std::vector<int>({OP_DONE}));
  EXPECT_EQ(Ops("early"), std::vector<int>({OP_RETURN, OP_DONE}));
  // The same source is compiled again with this one optimisation added. The return in "early" then
  // becomes the DONE that ends the function, and no second one follows.
  ASSERT_TRUE(Compile(source, {"-O0", "-Oreturn_only"})) << Printed();
  EXPECT_EQ(Ops("plain"), std::vector<int>({OP_DONE}));
  EXPECT_EQ(Ops("early"), std::vector<int>({OP_DONE}));
  // The jump past the return keeps the closing DONE.
  EXPECT_EQ(Ops("branch"), std::vector<int>({OP_IFNOT, OP_DONE, OP_DONE}));
  // An inout parameter is copied back to its slot before the closing DONE.
  ASSERT_TRUE(Compile("void(float a, __inout float b) out = {};\n", {"-O0"}))
      << Printed();
  EXPECT_EQ(Ops("out"), std::vector<int>({OP_STORE_F, OP_DONE}));
  // The second parameter slot is at 4 + 3 = 7.
  EXPECT_EQ(Statement("out", 0).b, 7u);
}

// The walk clause names its own function as the next think, and "later" names one that is not
// declared until the line after it. The forms without an equals sign must emit the same statements
// as those with one.
TEST_F(BodyTest, StateClauses) {
  const char *defs = "entity self; .float frame; float cycle_wrapped;\n";
  ASSERT_TRUE(Compile(std::string(defs) + "void() walk;\n"
                      "void() walk = [ 4, walk ] {};\n"
                      "void() stand = [ 5, 0 ] {};\n"
                      "void() later = [ 6, notyet ] {};\n"
                      "void() notyet = {};\n"
                      "void() direct [ 7, walk ] {}\n"
                      "void() bare {}\n"
                      "$frame stand1 stand2\n"
                      "void() framed = [ $stand2, 0 ] {};\n"))
      << Printed();
  EXPECT_EQ(Ops("framed"), std::vector<int>({OP_STATE, OP_DONE}));
  // Frame names count from zero in the order of the $frame line, so $stand2 is frame 1; the
  // constant is the bit pattern of the float 1.0.
  EXPECT_EQ(Word(Statement("framed", 0).a), 0x3F800000u);  // frame 1.0
  EXPECT_EQ(Word(Statement("framed", 0).b), 0u);          // no think
  EXPECT_EQ(Ops("walk"), std::vector<int>({OP_STATE, OP_DONE}));
  EXPECT_EQ(Ops("direct"), std::vector<int>({OP_STATE, OP_DONE}));
  EXPECT_EQ(Ops("bare"), std::vector<int>({OP_DONE}));
  // The think operand is the variable's own offset. For "later" this means that the variable
  // created by the early mention is the same one the definition fills afterwards.
  EXPECT_EQ(Statement("walk", 0).b, Global("walk")->offset);
  EXPECT_EQ(Ops("stand"), std::vector<int>({OP_STATE, OP_DONE}));
  EXPECT_EQ(Statement("later", 0).b, Global("notyet")->offset);

  // This target has a single instruction for a frame range.
  ASSERT_TRUE(Compile(std::string(defs) + "void() anim = [++ 1 .. 8] {};\n",
                      {"-Thexen2"}))
      << Printed();
  EXPECT_EQ(Ops("anim"), std::vector<int>({OP_CSTATE, OP_DONE}));

  // Without that instruction the compiler writes the steps out: load the current frame, add to it,
  // and finish with an ordinary STATE just before the DONE. The statements in between are not
  // pinned here; InlineFrameRangeRuns checks what they compute.
  ASSERT_TRUE(Compile(std::string(defs) + "void() anim = [++ 1 .. 8] {};\n"))
      << Printed();
  std::vector<int> ops = Ops("anim");
  ASSERT_GE(ops.size(), 3u);
  EXPECT_EQ(ops.front(), OP_LOADF_F);
  EXPECT_EQ(ops[ops.size() - 2], OP_STATE);
  EXPECT_NE(std::find(ops.begin(), ops.end(), OP_ADD_F), ops.end());

  struct Case {
    const char *source;
    const char *message;
  } errors[] = {
      {"void() bad = [ 1, \"x\" ] {};", "Type mismatch: string, should be void()"},
      {"void() bad = [++ 1 .. \"x\"] {};", "state type mismatch"},
      {"void() bad = [ 1 bad ] {};", "missing comma in state definition"},
  };
  // The result of the compile is not checked, so these cases pin the messages alone.
  for (const Case &c : errors) {
    Compile(std::string(defs) + c.source);
    EXPECT_NE(Printed().find(c.message), std::string::npos)
        << c.source << "\n" << Printed();
  }
}

// Jump operands are relative to the jump: in f the GOTO at statement 1 reaches the return at 2
// with an operand of 1, and in g the one at 0 passes over the MUL_F with 2. Both labels come after
// their jumps, so the operand is filled in once the label is known.
TEST_F(BodyTest, AssemblerBlocksAndGotos) {
  ASSERT_TRUE(Compile(
      "float a, b, c;\n"
      "void() f = { asm { ADD_F a b c; GOTO lbl; }; lbl: return; };\n"
      "void() g = { goto done; asm { MUL_F a b c; }; done: ; };\n",
      {"-O0"}))
      << Printed();
  EXPECT_EQ(Ops("f"), std::vector<int>({OP_ADD_F, OP_GOTO, OP_RETURN, OP_DONE}));
  EXPECT_EQ(Statement("f", 0).a, Global("a")->offset);
  EXPECT_EQ(Statement("f", 0).c, Global("c")->offset);
  EXPECT_EQ(int32_t(Statement("f", 1).a), 1);
  EXPECT_EQ(Ops("g"), std::vector<int>({OP_GOTO, OP_MUL_F, OP_DONE}));
  EXPECT_EQ(int32_t(Statement("g", 0).a), 2);

  EXPECT_FALSE(Compile("void() f = { asm { NOT_AN_OP; }; };"));
  EXPECT_NE(Printed().find("Bad op code name NOT_AN_OP"), std::string::npos);
  // Labels belong to one function, so g cannot reach the label in f.
  EXPECT_FALSE(Compile("void() f = { lbl: ; };\nvoid() g = { goto lbl; };"));
  EXPECT_NE(Printed().find("Goto statement with no matching label \"lbl\""),
            std::string::npos)
      << Printed();
}

// Plain locals are set by a store each time the function runs. The const and static ones add no
// statement, and neither does e, which has no initial value.
TEST_F(BodyTest, LocalInitializers) {
  ASSERT_TRUE(Compile(
      "void() f = {\n"
      "  float x = 5;\n"
      "  vector v = '1 2 3';\n"
      "  const float k = 7;\n"
      "  static float s = 8;\n"
      "  entity e;\n"
      "};\n",
      {"-O0"}))
      << Printed();
  EXPECT_EQ(Ops("f"), std::vector<int>({OP_STORE_F, OP_STORE_V, OP_DONE}));
  const QccDef *k = LookupDef("k", nullptr, -1, kDefSilent);
  EXPECT_EQ(k, nullptr);  // locals are not globals
  EXPECT_FALSE(Compile("void() f = { float x = 1; float x = 2; };"));
  EXPECT_NE(Printed().find("x initialised twice"), std::string::npos) << Printed();
}

// The inner body sits inside the outer function's statements. At -O0 it takes two, RETURN and
// DONE, so the layout is GOTO at 0, inner at 1 and 2, and the store at 3, which is where the jump
// of 3 lands. Folding the return into the DONE would change these numbers.
TEST_F(BodyTest, NestedFunctionIsJumpedOver) {
  ASSERT_TRUE(Compile(
      "void() outer = { void() inner = { return; }; return; };\n", {"-O0"}))
      << Printed();
  std::vector<int> ops = Ops("outer");
  // GOTO over the inner body, then the store of the inner function.
  ASSERT_GE(ops.size(), 1u);
  EXPECT_EQ(ops[0], OP_GOTO);
  ASSERT_NE(Function("inner"), nullptr);
  const ProgsFunction *outer = Function("outer");
  const ProgsFunction *inner = Function("inner");
  EXPECT_EQ(inner->firstStatement, outer->firstStatement + 1);
  EXPECT_EQ(int32_t(progs.statements[size_t(outer->firstStatement)].a), 3);
  EXPECT_EQ(progs.statements[size_t(outer->firstStatement + 3)].op,
            uint32_t(OP_STORE_FNC));
}

// Runs `function` of the last compile with self.frame at `frame`; returns
// the new frame, and cycle_wrapped in *wrapped.
float RunFrameFunction(const std::string &image, const char *function,
                       float frame, float *wrapped) {
  QcvmProgs progs;
  std::string error;
  EXPECT_TRUE(LoadProgs(reinterpret_cast<const uint8_t *>(image.data()),
                        image.size(), QcvmCallsAuto, &progs, &error))
      << error;
  QcvmVm vm;
  InitVm(vm, progs, QcvmOptions{});
  uint32_t self = VmSpawn(vm);
  // The frame code reaches the frame through self, so self must name the spawned entity before the
  // function runs.
  G(vm, uint32_t(vm.gSelf)) = self;
  // The address of the frame word is kept so that the same word can be set before the run and read
  // after it.
  uint32_t frameWord = VmFieldWord(vm, self, uint32_t(vm.fFrame), 1);
  SetF(vm, frameWord, frame);
  EXPECT_EQ(RunVmFunction(vm, FindProgsFunction(progs, function)), QcvmFinished)
      << vm.message;
  *wrapped = GF(vm, uint32_t(vm.gCycleWrapped));
  return GF(vm, frameWord);
}

// The inline frame sequence of targets without CSTATE, run in the
// executor: the frame advances through the range and wraps to its start.
TEST_F(BodyTest, InlineFrameRangeRuns) {
  // STATE also sets think and nextthink, the latter from time, so the program declares these along
  // with the frame fields.
  ASSERT_TRUE(Compile(
      "entity self; float time; float cycle_wrapped;\n"
      ".float frame; .float nextthink; .void() think;\n"
      "void() up = [++ 1 .. 8] {};\n"
      "void() down = [-- 8 .. 1] {};\n",
      {"-O0"}))
      << Printed();
  const std::string image = *FindMemoryFile("progs.dat");
  // Only a step off the end of the range sets cycle_wrapped: 8 going up restarts at 1 with the
  // flag. From 12 the frame is also put back to 1, but without the flag, as it was outside the
  // range already. From 0 up or 9 down the step simply enters the range.
  struct Case {
    const char *function;
    float from, to, wrapped;
  } cases[] = {
      {"up", 3, 4, 0}, {"up", 8, 1, 1}, {"up", 0, 1, 0}, {"up", 12, 1, 0},
      {"down", 5, 4, 0}, {"down", 1, 8, 1}, {"down", 9, 8, 0},
  };
  for (const Case &c : cases) {
    // The functions give 0 or 1 here, so -1 cannot pass for a result.
    float wrapped = -1;
    EXPECT_EQ(RunFrameFunction(image, c.function, c.from, &wrapped), c.to)
        << c.function << " from " << c.from;
    EXPECT_EQ(wrapped, c.wrapped) << c.function << " from " << c.from;
  }
}

// Statements past line 65534, beyond what a statement holds without its
// side table, are written with their lines, the switch's dispatch (given
// the line of the switch) too.
TEST_F(BodyTest, StatementLinesFarDownAFileAreWritten) {
  const int32_t line = 140000;  // of "g = 1;"
  std::string source = "float g;\n" + std::string(size_t(line - 3), '\n') +
                       "void() f = {\n"
                       "  g = 1;\n"
                       "  switch (g) { case 1: g = 2; break; default: g = 3; }\n"
                       "};\n";
  ASSERT_TRUE(Compile(source, {"-Tqtest"})) << Printed();
  ASSERT_NE(Function("f"), nullptr);
  EXPECT_EQ(Statement("f", 0).line, line);
  size_t count = 0;
  // No function follows f, so the loop can run to the end of the statements. The body covers three
  // lines, from "g = 1;" to the closing brace, hence the upper limit of line + 2.
  for (size_t i = size_t(Function("f")->firstStatement); i < progs.statements.size(); i++, count++) {
    EXPECT_GE(progs.statements[i].line, line) << i;
    EXPECT_LE(progs.statements[i].line, line + 2) << i;
  }
  // The three stores and the DONE alone would make four, so a larger count shows that the dispatch
  // of the switch was among the statements checked.
  EXPECT_GT(count, 4u);
}

}  // namespace

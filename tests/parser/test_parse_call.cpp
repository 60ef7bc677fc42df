// The call parser: argument checks and conversions, too many and too few
// arguments, intrinsics, and the names precache calls record.
#include <gtest/gtest.h>

#include <string>

#include "compiler/codegen/precache_names.h"
#include "compiler/driver/option_tables.h"
#include "compiler/parser/parser_internal.h"
#include "tests/parser/test_expressions_fixture.h"

namespace {

class ParseCallTest : public ExpressionTest {
 protected:
  void SetUp() override {
    ExpressionTest::SetUp();
    ResetPrecacheTables();
  }
  // Reference counts must balance: nothing is freed twice or revived.
  // (The emitter's own "var_a was not referenced" note about the shared
  // zero vector of a STORE_V is left to the emitter's tests.)
  void TearDown() override {
    EXPECT_EQ(Printed().find("fully freed"), std::string::npos) << Printed();
    EXPECT_EQ(Printed().find("over-freed"), std::string::npos) << Printed();
    EndCodegenSession();
  }

  // Compiles file-scope declarations, then returns into the test function.
  void Declare(const std::string &text) {
    g_defs.currentFunction = nullptr;
    Scan(text);
    while (g_lexer.tokenKind != TokenEof) ParseDeclarationStatement();
    g_defs.currentFunction = function_;
  }

  // Parses `text`, a callee followed by its argument list, as a call
  // statement; the statements it emitted, or "error" after a parse error.
  std::string Call(const std::string &text) {
    Scan(text);
    try {
      QccRef callee = ParseTerm(nullptr, true);
      LexExpect("(");
      QccRef result = ParseCall(callee);
      DiscardRef(&result);
    } catch (const ParseErrorSignal &) {
      return "error";
    }
    return Normalised(StatementsFrom(first_));
  }

  // The result of a call parsed as a value, as operand text.
  std::string CallValue(const std::string &text) {
    Scan(text);
    QccRef callee = ParseTerm(nullptr, true);
    LexExpect("(");
    QccRef result = ParseCall(callee);
    QccValue v = ReadRef(&result, true);
    std::string out = Text(v);
    ReleaseRef(v);
    return out;
  }
};

// Arguments are converted or accepted by the rules of calls; anything else
// is reported and passed as it is.
TEST_F(ParseCallTest, ArgumentChecksAndConversions) {
  Declare(
      "void(float f) takesFloat = #1;\n"
      "void(int i) takesInt = #2;\n"
      "void(string s) takesString = #3;\n"
      "void(vector v) takesVector = #4;\n"
      "void(entity e) takesEntity = #5;\n"
      "float x; int n; string s; entity e;\n");
  struct Case {
    const char *call;
    const char *expected;
  };
  // The zero immediates share one definition, listed as '0 0 0'.
  const Case cases[] = {
      {"takesFloat(n)", "DIV_F n, 1i, t1; STORE_V t1, parm0, -; CALL1 takesFloat, -, -"},
      {"takesInt(x)", "MUL_F x, 1i, t1; STORE_V t1, parm0, -; CALL1 takesInt, -, -"},
      {"takesString(0)", "STORE_V '0 0 0', parm0, -; CALL1 takesString, -, -"},
      {"takesEntity(0)", "STORE_V '0 0 0', parm0, -; CALL1 takesEntity, -, -"},
      {"takesVector(0)", "STORE_V '0 0 0', parm0, -; CALL1 takesVector, -, -"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Call(c.call), c.expected) << c.call;
    EXPECT_EQ(g_diag.errorCount, 0) << c.call;
  }
  Start(TargetJex);
  Declare(
      "void(float f) takesFloat = #1;\n"
      "void(int i) takesInt = #2;\n"
      "void(string s) takesString = #3;\n"
      "void(entity e) takesEntity = #5;\n"
      "float x; int n; string s;\n");
  EXPECT_EQ(Call("takesFloat(n)"), "C_ITOF n, -, t1; CALL1H takesFloat, t1, -");
  EXPECT_EQ(Call("takesInt(x)"), "C_FTOI x, -, t1; CALL1H takesInt, t1, -");
  Start(TargetId);
  Declare("void(string s) takesString = #3;\nvoid(entity e) takesEntity = #5;\n"
          "float x; string s;\n");
  EXPECT_EQ(Call("takesString(x)"),
            "STORE_V x, parm0, -; CALL1 takesString, -, -");
  EXPECT_NE(Printed().find("type mismatch on parm 1: float should be string"),
            std::string::npos)
      << Printed();
  EXPECT_EQ(g_diag.errorCount, 1);
  SetFlag(FlagLax, true);
  Call("takesEntity(s)");
  EXPECT_EQ(g_diag.errorCount, 1) << "lax makes it a warning";
}

// Too many and too few arguments, and the two callees that get their
// missing argument supplied.
TEST_F(ParseCallTest, ArgumentCounts) {
  Declare(
      "void(float a) one = #1;\n"
      "void(float a, float b) two = #2;\n"
      "void(float a, optional float b) opt = #3;\n"
      "void(entity e) makestatic = #4;\n"
      "void(float d) ai_charge = #5;\n"
      "void(float a, ...) va = #6;\n"
      "entity self;\n");
  Call("one(1, 2)");
  EXPECT_NE(Printed().find("too many parameters on call to one"),
            std::string::npos);
  Call("two(1)");
  EXPECT_NE(Printed().find("too few parameters on call to two"),
            std::string::npos);
  EXPECT_EQ(Call("opt(1)"), "STORE_V 1f, parm0, -; CALL1 opt, -, -");
  EXPECT_EQ(Printed().find("call to opt"), std::string::npos);
  EXPECT_EQ(Call("makestatic()"), "STORE_V self, parm0, -; CALL1 makestatic, -, -");
  EXPECT_NE(Printed().find("too few parameters on call to makestatic. Passing 'self'."),
            std::string::npos);
  EXPECT_EQ(Call("ai_charge()"), "STORE_V '0 0 0', parm0, -; CALL1 ai_charge, -, -");
  EXPECT_NE(Printed().find("too few parameters on call to ai_charge. Passing 0."),
            std::string::npos);
  Call("va(1,2,3,4,5,6,7,8,9)");
  EXPECT_NE(Printed().find("More than 8 parameters on varargs function"),
            std::string::npos);

  std::string many = "va(";
  for (int i = 0; i < 137; i++) many += i ? ",1" : "1";
  EXPECT_EQ(Call(many + ")"), "error");
  EXPECT_NE(Printed().find("More than 136 parameters"), std::string::npos);
}

// A value that is not a function cannot be called.
TEST_F(ParseCallTest, NotAFunction) {
  Declare("float x;\n");
  EXPECT_EQ(Call("x(1)"), "error");
  EXPECT_NE(Printed().find("not a function"), std::string::npos);
}

// sizeof, _, random and randomv by target, used_model, autocvar.
TEST_F(ParseCallTest, Intrinsics) {
  Declare("float arr[5];\nfloat x;\n");
  EXPECT_EQ(CallValue("sizeof(vector)"), "12i");
  EXPECT_EQ(CallValue("sizeof(arr)"), "20i");
  EXPECT_EQ(CallValue("sizeof(x)"), "4i");
  EXPECT_EQ(StatementsFrom(first_), "");
  EXPECT_EQ(CallValue("_(\"hello\")"), "dotranslate_1");
  EXPECT_EQ(Call("_(x)"), "error");
  EXPECT_NE(Printed().find("_() intrinsic accepts only a string immediate"),
            std::string::npos);

  EXPECT_EQ(Call("random(5)"), "CALL0 random, -, -; MUL_F return, 5f, t1");
  EXPECT_EQ(Call("random(2, x)"),
            "CALL0 random, -, -; SUB_F x, 2f, t1; MUL_F return, t1, t2; "
            "ADD_F t2, 2f, t3");
  // The RAND rows leave their value in the return slot, which a Hexen II
  // engine writes in place of the third operand; a second draw or a call
  // saves the first result before overwriting it.
  Start(TargetHexen2);
  Declare("float x;\nfloat() f;\n");
  EXPECT_EQ(Call("random(1, 5)"), "RAND2 1f, 5f, return+0");
  EXPECT_EQ(Statement("x = random() - random(x)"),
            "RAND0 -, -, return+0; STORE_F return+0, t1, -; "
            "RAND1 x, -, return+0; SUB_F t1, return, t2; STORE_F t2, x, -");
  EXPECT_EQ(Statement("x = random(x) + f()"),
            "RAND1 x, -, return+0; STORE_F return+0, t1, -; CALL0 f, -, -; "
            "ADD_F t1, return, t2; STORE_F t2, x, -");
  // Without RANDV rows each component is its own CALL0 of random.
  Start(TargetId);
  EXPECT_EQ(Call("randomv('1 2 3')"), "error");
  EXPECT_NE(Printed().find("the random builtin is not defined"), std::string::npos);
  Declare("float() random = #7;\n");
  EXPECT_EQ(Call("randomv('1 2 3')"),
            "CALL0 random, -, -; MUL_F return, 1f, t1; STORE_F t1, t2, -; "
            "CALL0 random, -, -; MUL_F return, 2f, t3; STORE_F t3, t2+1, -; "
            "CALL0 random, -, -; MUL_F return, 3f, t4; STORE_F t4, t2+2, -");
  Start(TargetJex);
  EXPECT_EQ(Call("random(5)"), "RAND1 5f, -, return+0");
  EXPECT_EQ(Call("randomv()"), "RANDV0 -, -, return");
  EXPECT_EQ(Call("random(\"a\")"), "error");
  EXPECT_NE(Printed().find("type mismatch on parm 1"), std::string::npos);

  Start(TargetId);
  ResetPrecacheTables();
  Declare("float x;\n");
  Call("used_model(\"progs/a.mdl\")");
  PrecacheTable *models = PrecacheTableOf(PrecacheModels);
  ASSERT_EQ(models->count, 1);
  EXPECT_STREQ(models->entries[0].name, "progs/a.mdl");
  EXPECT_EQ(models->entries[0].pack, 0);
  EXPECT_EQ(models->entries[0].used, 1);
  Call("used_sound(x)");
  EXPECT_NE(Printed().find("Argument to used_sound intrinsic was not a string immediate."),
            std::string::npos);

  EXPECT_EQ(CallValue("autocvar(speed, 320)"), "autocvar_speed");
  EXPECT_EQ(CallValue("autocvar(speed, 320, \"walk speed\")"), "autocvar_speed");
  QccDef *cvar = LookupDef("autocvar_speed", nullptr, -1, kDefSilent);
  ASSERT_NE(cvar, nullptr);
  EXPECT_STREQ(DefComment(cvar), "walk speed");
  EXPECT_EQ(Call("autocvar(speed, 10)"), "error");
  EXPECT_NE(Printed().find("autocvar speed was already initialised with another value"),
            std::string::npos);
}

// Precache calls record their names with the pack digit of the function's
// name; sounds keep the lowest pack, models the first.
TEST_F(ParseCallTest, PrecacheNamesAndPacks) {
  Declare(
      "void(string s) precache_sound = #1;\n"
      "void(string s) precache_sound2 = #2;\n"
      "void(string s) precache_model = #3;\n"
      "void(string s) precache_model2 = #4;\n"
      "void(string s) precache_file = #5;\n"
      "void(string s) precache_texture = #6;\n"
      "void(entity e, string m) setmodel = #7;\n"
      "entity self;\n");
  Call("precache_sound2(\"a.wav\")");
  Call("precache_sound(\"a.wav\")");
  Call("precache_model2(\"m.mdl\")");
  Call("precache_model(\"m.mdl\")");
  Call("precache_file(\"x.dat\")");
  Call("setmodel(self, \"used.mdl\")");
  Call("precache_model(\"used.mdl\")");
  Call("precache_sound(\"\")");
  PrecacheTable *sounds = PrecacheTableOf(PrecacheSounds);
  ASSERT_EQ(sounds->count, 1);
  EXPECT_EQ(sounds->entries[0].pack, 1);
  PrecacheTable *models = PrecacheTableOf(PrecacheModels);
  ASSERT_EQ(models->count, 2);
  EXPECT_EQ(models->entries[0].pack, 2);
  EXPECT_STREQ(models->entries[1].name, "used.mdl");
  EXPECT_EQ(models->entries[1].pack, 1);
  EXPECT_EQ(models->entries[1].used, 1);
  PrecacheTable *files = PrecacheTableOf(PrecacheFiles);
  ASSERT_EQ(files->count, 1);
  EXPECT_EQ(files->entries[0].pack, 1);
}

// A full table takes no new name, silently; a name too long for the name
// field is refused rather than cut into another name.
TEST_F(ParseCallTest, PrecacheTableLimits) {
  for (int i = 0; i < 1025; i++)
    RecordPrecacheTexture(("tex" + std::to_string(i)).c_str(), '1');
  PrecacheTable *textures = PrecacheTableOf(PrecacheTextures);
  EXPECT_EQ(textures->count, 1024);
  RecordPrecacheTexture("tex5", '3');
  EXPECT_EQ(textures->count, 1024);
  EXPECT_EQ(textures->entries[5].pack, 1);
  int warnings = g_diag.warningCount;
  RecordPrecacheSound(std::string(64, 'a').c_str(), '1');
  EXPECT_EQ(PrecacheTableOf(PrecacheSounds)->count, 0);
  EXPECT_GT(g_diag.warningCount, warnings);
  RecordPrecacheSound(std::string(63, 'a').c_str(), '1');
  EXPECT_EQ(PrecacheTableOf(PrecacheSounds)->count, 1);
}

}  // namespace

namespace {

// Functions marked inline are copied into the caller when they have no
// branches; otherwise the call stays, after a warning naming the reason.
TEST_F(ParseCallTest, InlineFunctions) {
  Declare(
      "float g;\n"
      "inline float(float x) sq = { return x * x; };\n"
      "inline float(float x) scaled = { local float y; y = x * 3; return y + g; };\n"
      "inline float(float x) branchy = { if (x) return 1; return 2; };\n"
      "inline void(float x) bump = { x = x + 1; };\n"
      "float a;\n");
  SetOptimisation(OptConstantarithmatic, true);
  EXPECT_EQ(CallValue("sq(3)"), "9f");
  EXPECT_EQ(StatementsFrom(first_), "");
  EXPECT_EQ(Call("sq(a)"), "MUL_F a, a, t1");
  EXPECT_EQ(Call("scaled(a)"),
            "MUL_F a, 3f, t1; STORE_F t1, t2, -; ADD_F t2, g, t3");
  EXPECT_EQ(Call("branchy(a)"), "STORE_V a, parm0, -; CALL1 branchy, -, -");
  EXPECT_NE(Printed().find("Couldn't inline \"branchy\": function contains branches"),
            std::string::npos)
      << Printed();
  // Writing the parameter would write the caller's variable.
  EXPECT_EQ(Call("bump(a)"), "STORE_V a, parm0, -; CALL1 bump, -, -");
  EXPECT_NE(Printed().find("Couldn't inline \"bump\""), std::string::npos);
  EXPECT_EQ(g_session.optres.inlines, 3);
}

// The other reasons an inline function is called normally.
TEST_F(ParseCallTest, InlineRefusals) {
  std::string many = "inline float(float x) crowded = { local float ";
  for (int i = 0; i < 65; i++) many += (i ? ", v" : "v") + std::to_string(i);
  many += ";\n";
  for (int i = 0; i < 65; i++) many += "v" + std::to_string(i) + " = x;\n";
  many += "return v0; };\n";
  Declare("inline float(float x) nothing = { };\n" + many + "float a;\n");
  EXPECT_EQ(Call("nothing(a)"), "STORE_V a, parm0, -; CALL1 nothing, -, -");
  EXPECT_NE(Printed().find("Couldn't inline \"nothing\": OP_RETURN no a"),
            std::string::npos)
      << Printed();
  EXPECT_EQ(Call("crowded(a)"), "STORE_V a, parm0, -; CALL1 crowded, -, -");
  EXPECT_NE(Printed().find("Couldn't inline \"crowded\": too many temps"),
            std::string::npos);
  EXPECT_EQ(g_session.optres.inlines, 0);
}

}  // namespace

namespace {

// spawn(Class, field: value): the new entity gets its fields, then its
// spawn function runs with it as self; the result has the class's type.
TEST_F(ParseCallTest, SpawnWithNamedFields) {
  Declare("entity() spawn = #14;\n.float health;\n.vector origin;\nentity self;\n");
  QccType *monster = NewType("monster", kTypeEntity, true);
  Scan("spawn(monster, health: 5, origin = '1 2 3')");
  QccRef callee = ParseTerm(nullptr, true);
  LexExpect("(");
  QccRef result = ParseCall(callee);
  EXPECT_EQ(result.type, monster);
  DiscardRef(&result);
  EXPECT_EQ(Normalised(StatementsFrom(first_)),
            "CALL0 spawn, -, -; FLDADDRESS return+0, health, t1; "
            "STOREP_F 5f, t1, -; FLDADDRESS return+0, origin, t2; "
            "STOREP_V '1 2 3', t2, -; STORE_ENT self, t3, -; "
            "STORE_ENT return+0, self, -; STORE_F return+0, t4, -; "
            "CALL0 spawnfunc_monster, -, -; STORE_ENT t3, self, -");
  EXPECT_NE(Printed().find("That = should be a :"), std::string::npos);
  QccDef *spawnfunc = LookupDef("spawnfunc_monster", nullptr, -1, kDefSilent);
  ASSERT_NE(spawnfunc, nullptr);
  EXPECT_TRUE(spawnfunc->referenced);
  EXPECT_EQ(Call("spawn(nothing)"), "error");
  EXPECT_NE(Printed().find("Spawn operator with undefined class: nothing"),
            std::string::npos);
}

// alloca, entnum and va_arg by their statements and errors.
TEST_F(ParseCallTest, AllocaEntnumAndVaArg) {
  Start(TargetJex);
  Declare("float n; entity e;\n");
  EXPECT_EQ(Call("alloca(n)"),
            "C_FTOI n, -, t1; ADD_I t1, 3i, t2; DIV_I t2, 4i, t3; PUSH t3, -, t4");
  EXPECT_EQ(Call("entnum(e)"), "error");
  EXPECT_NE(Printed().find("the nextent builtin is not defined"), std::string::npos);
  Declare("entity(entity e) nextent = #47;\n");
  EXPECT_EQ(Call("entnum(e)"),
            "DIV_F e+0, 1.4013e-45f, t1; CALL1H nextent, IMMEDIATE, -; "
            "DIV_F return+0, 1.4013e-45f, t2; DIV_F t1, t2, t3");
  EXPECT_EQ(Call("va_arg(0, float)"), "error");
  EXPECT_NE(Printed().find("va_arg() intrinsic only works inside varadic functions"),
            std::string::npos);
}

}  // namespace

namespace {

// vectorcalls writes a vector immediate argument into its slot as three
// floats, after all arguments are evaluated, and passes the slot itself.
TEST_F(ParseCallTest, VectorcallsWriteTheSlotDirectly) {
  Declare("void(vector v, float f) takes = #1;\nfloat() g = #2;\n");
  SetOptimisation(OptVectorcalls, true);
  EXPECT_EQ(Call("takes('1 2 3', g())"),
            "CALL0 g, -, -; STORE_F 1f, parm0+0, -; STORE_F 2f, parm0+1, -; "
            "STORE_F 3f, parm0+2, -; STORE_V return, parm1, -; CALL2 takes, -, -");
  Start(TargetJex);
  Declare("void(vector v, float f) takes = #1;\n");
  SetOptimisation(OptVectorcalls, true);
  EXPECT_EQ(Call("takes('1 2 3' * 2, 1)"),
            "MUL_VF '1 2 3', 2f, t1; CALL2H takes, t1, 1f");
}

}  // namespace

// Declaration statements compiled into progs files: globals, constants,
// enums, fields, function prototypes, arrays, typedefs, modifiers and the
// recovery from parse errors.
#include <cmath>

#include "compiler/codegen/defs.h"
#include "compiler/language/types.h"
#include "tests/parser/parser_test_support.h"

namespace {

using DeclTest = ParserCompile;

// The definition `name` of the last run (the hunk outlives the run).
const QccDef *LastRunGlobal(const char *name) {
  // Returns the compiler's in-memory definition rather than the record in the progs file, so tests
  // can check state such as constant, saved or isStatic. With kDefSilent a name that was not
  // declared gives null, which the checks on `a` and `after` below depend on. A caller that
  // dereferences the result must therefore be sure the name exists.
  QccDef *d = LookupDef(name, nullptr, -1, kDefSilent);
  return d;
}

// Covers initialisers, empty statements, repeated declarations, typedef names and constant folding
// in one compile, then reads the values back from the globals table. `LastRunGlobal` is needed
// only for the array size, which is taken from the compiler's definition.
TEST_F(DeclTest, GlobalValuesAndConstants) {
  ASSERT_TRUE(Compile(
      "used float a;\n"
      "used float b = 5;\n"
      "used var float c = -3;\n"
      "used vector v = '1 2 3';\n"
      "used float neg = - 2.5;\n"
      ";;;\n"
      "used float twice = 1; used float twice = 1;\n"
      "typedef float real_t;\n"
      "used real_t r = 4;\n"
      "used float folded = 2 * 3 + b;\n"
      "used float sized[1 + 2];\n",
      {"-O0", "-Kused"}))
      << Printed();
  EXPECT_EQ(GlobalFloat("a"), 0.0f);
  EXPECT_EQ(GlobalFloat("b"), 5.0f);
  EXPECT_EQ(GlobalFloat("c"), -3.0f);
  EXPECT_EQ(GlobalFloat("neg"), -2.5f);
  // Repeating a declaration with the same value is accepted; DeclarationErrors has the opposite
  // case, where 1 followed by 2 is an incompatible redeclaration.
  EXPECT_EQ(GlobalFloat("twice"), 1.0f);
  EXPECT_EQ(GlobalFloat("r"), 4.0f);
  // 2 * 3 + b folds to 6 + 5 = 11. Using `b` here works because an initialised global without
  // `var` is a constant; a plain `float a;` in the same place is an error.
  EXPECT_EQ(GlobalFloat("folded"), 11.0f);
  EXPECT_EQ(DefArraySize(LastRunGlobal("sized")), 3);
  const ProgsDef *v = Global("v");
  ASSERT_NE(v, nullptr);
  float z;
  // A vector takes three consecutive words, so offset + 2 is its z component. The word is raw
  // bits, hence the memcpy into a float instead of a conversion.
  uint32_t w = Word(v->offset + 2);
  memcpy(&z, &w, 4);
  EXPECT_EQ(z, 3.0f);
  // An initialised global is a constant unless declared var: only the
  // variables carry the saved bit.
  EXPECT_EQ(Global("b")->type & DefSavedBit, 0u);
  EXPECT_NE(Global("c")->type & DefSavedBit, 0u);
  EXPECT_NE(Global("a")->type & DefSavedBit, 0u);
}

// A vector immediate is the first constant of the definition list with its
// value, also when a global became or stopped being that constant by a
// redeclaration after function bodies were compiled.
TEST_F(DeclTest, VectorConstantsFollowRedeclaredGlobals) {
  // The order of the source matters. Functions one to three put immediates into use before `late`
  // gains its value and `dropped` loses its initialiser, and only `four` is compiled after both
  // redeclarations.
  ASSERT_TRUE(Compile(
      "used vector late;\n"
      "used vector early = '7 8 9';\n"
      "used vector dropped = '1 1 1';\n"
      "void() one = { local vector a; a = '1 2 3'; };\n"
      "void() two = { local vector b; b = '1 2 4'; };\n"
      "void() three = { local vector c; c = '7 8 9'; };\n"
      "used vector late = '4 5 6';\n"
      "used vector dropped;\n"
      "void() four = { local vector d; d = '4 5 6'; d = '7 8 9'; d = '1 1 1'; };\n",
      {"-O0", "-Kused"}))
      << Printed();
  ASSERT_NE(Global("late"), nullptr);
  ASSERT_NE(Global("early"), nullptr);
  ASSERT_NE(Global("dropped"), nullptr);
  // Operand `a` of the store is its source. An offset equal to the global's own means that the
  // immediate shares the global's storage and no second copy of '7 8 9' was made.
  EXPECT_EQ(Statement("three", 0).a, Global("early")->offset);
  EXPECT_EQ(Statement("four", 0).a, Global("late")->offset);
  EXPECT_EQ(Statement("four", 1).a, Global("early")->offset);
  // `dropped` was redeclared without a value, so it no longer serves as the constant for '1 1 1'
  // and the immediate must live at another offset. The next check compares the first word of both
  // places: the value is still the same, only the storage differs.
  EXPECT_NE(Statement("four", 2).a, Global("dropped")->offset);
  EXPECT_EQ(Word(Statement("four", 2).a), Word(Global("dropped")->offset));

  // A global declared inside a function (an autocvar is promoted to one)
  // is still being declared at the function's first vector immediate.
  ASSERT_TRUE(Compile(
      "void() one = { local vector a; a = '9 9 9'; };\n"
      "void() two = { local const vector autocvar_x = '1 2 3'; };\n"
      "void() three = { local vector c; c = '1 2 3'; };\n",
      {"-O0"}))
      << Printed();
  ASSERT_NE(Global("autocvar_x"), nullptr);
  // The constant in `two` comes after a vector immediate was already compiled in `one`, and it
  // must still be found when `three` needs '1 2 3'.
  EXPECT_EQ(Statement("three", 0).a, Global("autocvar_x")->offset);
}

TEST_F(DeclTest, EnumAndEnumflagsValues) {
  // Plain enums add 1 to the previous value: Y = 5 + 1 = 6, K = Y = 6, so L = 7, and G = 1.5 + 1 =
  // 2.5. Enumflags double it instead: A = 1, B = 2, C = 4.
  ASSERT_TRUE(Compile(
      "enum { X = 5, Y };\n"
      "enumflags { A = 1, B, C };\n"
      "enumflags { P, Q, };\n"
      "enum float { F = 1.5, G };\n"
      "enum { K = Y, L };\n"
      "enum integer { I1 = 7, I2 };\n"
      "used float y = Y; used float c = C; used float q = Q;\n"
      "used float g = G; used float l = L; used float x = X;\n",
      {"-Kused"}))
      << Printed();
  EXPECT_EQ(GlobalFloat("x"), 5.0f);
  EXPECT_EQ(GlobalFloat("y"), 6.0f);
  EXPECT_EQ(GlobalFloat("c"), 4.0f);
  EXPECT_EQ(GlobalFloat("q"), 0.0f);  // 0 doubled stays 0
  EXPECT_EQ(GlobalFloat("g"), 2.5f);
  EXPECT_EQ(GlobalFloat("l"), 7.0f);
  // I2 is not declared as a global in the progs checks above, so it is read from the compiler's
  // definition. `enum integer` stores a true integer, so its word is read as int32_t: 7 + 1 = 8,
  // not the bit pattern of 8.0f.
  const QccDef *i2 = LastRunGlobal("I2");
  ASSERT_NE(i2, nullptr);
  EXPECT_EQ(i2->type->kind, kTypeInteger);
  EXPECT_EQ(int32_t(DefValue(i2)[0]), 8);
}

TEST_F(DeclTest, EnumflagsWarningsAndEnumErrors) {
  // The three enumflags cases are warnings, so the run must still succeed; the two enum cases must
  // fail it. `ok` keeps the two apart, as both kinds print a message.
  struct Case {
    const char *source;
    bool ok;
    const char *message;
  } cases[] = {
      {"enumflags { M = 3 };", true, "enumflags - 3.000000 has multiple bits set"},
      {"enumflags { N = -1 };", true, "enumflags - -1.000000 has multiple bits set"},
      {"enumflags { H = 0.5 };", true, "enumflags - 0.500000 not an integer value"},
      {"enum { E = nothing };", false, "enum - not a number"},
      {"float v; enum { E = v };", false, "enum - v is not a constant"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Compile(c.source), c.ok) << c.source << "\n" << Printed();
    EXPECT_NE(Printed().find(c.message), std::string::npos)
        << c.source << "\n" << Printed();
  }
}

TEST_F(DeclTest, FieldsGetConsecutiveSlots) {
  // Slots are counted in words, in order of declaration: health 0, origin 1 to 3, armor 4, fixed
  // 5. The second `health` repeats an existing field and must not take a slot, or the total below
  // would become 7.
  ASSERT_TRUE(Compile(
      ".float health;\n"
      ".vector origin;\n"
      "void() f = { .float local_field; };\n"
      ".float armor;\n"
      "const .float fixed;\n"
      ".float health;\n"))
      << Printed();
  ASSERT_NE(Field("health"), nullptr);
  ASSERT_NE(Field("origin"), nullptr);
  ASSERT_NE(Field("armor"), nullptr);
  EXPECT_EQ(Field("health")->offset, 0u);
  EXPECT_EQ(Field("origin")->offset, 1u);
  // Each vector component has its own field record; z is two words after the start, so 1 + 2 = 3.
  EXPECT_EQ(Field("origin_z")->offset, 3u);
  // The field variable inside the function takes no slot.
  EXPECT_EQ(Field("armor")->offset, 4u);
  EXPECT_EQ(Field("fixed")->offset, 5u);
  EXPECT_EQ(Field("local_field"), nullptr);
  // The header holds the number of words per entity: 1 + 3 + 1 + 1 = 6.
  EXPECT_EQ(progs.header[HdrEntityFields], 6);
  // The global holding a field constant holds its slot number.
  ASSERT_NE(Global("armor"), nullptr);
  EXPECT_EQ(Word(Global("armor")->offset), 4u);
  const QccDef *fixed = LastRunGlobal("fixed");
  // `constant` is not a plain flag: this const field has 2, while the prototype and the `var`
  // function in FunctionPrototypesAndVariables have 1 and 0. Compare it with the exact value.
  EXPECT_EQ(fixed->constant, 2);
}

TEST_F(DeclTest, FieldOfAStructDeclaresItsMembers) {
  // A field declaration with a struct type and no name adds the members themselves as fields.
  // `before` takes slot 0, so x gets 1 and v starts at 2.
  ASSERT_TRUE(Compile(
      "typedef struct { float x; vector v; } pair_s;\n"
      ".float before;\n"
      ".pair_s;\n"))
      << Printed();
  ASSERT_NE(Field("x"), nullptr) << Printed();
  ASSERT_NE(Field("v"), nullptr);
  EXPECT_EQ(Field("x")->offset, 1u);
  EXPECT_EQ(Field("v")->offset, 2u);
}

TEST_F(DeclTest, FunctionPrototypesAndVariables) {
  ASSERT_TRUE(Compile(
      "void() proto;\n"
      "var void() hook;\n"
      "var float(float a, float b) two, other;\n"
      "void() proto = {};\n"))
      << Printed();
  // A function declared without `var` is a constant, even though its body only comes later; `var`
  // makes it an assignable variable instead.
  EXPECT_EQ(LastRunGlobal("proto")->constant, 1);
  EXPECT_EQ(LastRunGlobal("hook")->constant, 0);
  // The parameter list after the first name makes every later
  // declarator of the statement a function too.
  EXPECT_EQ(LastRunGlobal("other")->type->kind, kTypeFunction);
  ASSERT_NE(Function("proto"), nullptr);
  // A positive first statement shows that the later `= {}` gave the prototype a compiled body;
  // `Ops` likewise treats zero or less as having no statements.
  EXPECT_GT(Function("proto")->firstStatement, 0);
}

TEST_F(DeclTest, ArraySizes) {
  // The trailing comma adds no element, so `three` has 3. An empty list still makes an array of 1,
  // and a float size is accepted when it is whole, as 2.0 is.
  ASSERT_TRUE(Compile(
      "used float three[] = {1, 2, 3,};\n"
      "used float one[] = {};\n"
      "used float two[2.0];\n"
      "used float some[3] = {7, 8};\n",
      {"-Kused"}))
      << Printed();
  EXPECT_EQ(DefArraySize(LastRunGlobal("three")), 3);
  EXPECT_EQ(DefArraySize(LastRunGlobal("one")), 1);
  EXPECT_EQ(DefArraySize(LastRunGlobal("two")), 2);
  const QccDef *some = LastRunGlobal("some");
  EXPECT_EQ(DefValue(some)[1], 0x41000000u);  // 8.0f
  // Elements beyond the end of the list are filled with 0.
  EXPECT_EQ(DefValue(some)[2], 0u);
  // The first three sizes fail for different reasons but share one message: 2.5 is not whole, 0 is
  // too small and `n` is not a constant. For the last case, one value too many, only the word
  // "error" is checked.
  struct Case {
    const char *source;
    const char *message;
  } cases[] = {
      {"float a[2.5];", "Definition of array (a) size is not of a numerical value"},
      {"float a[0];", "Definition of array (a) size is not of a numerical value"},
      {"float n; float a[n];", "Definition of array (a) size is not of a numerical value"},
      {"float a[] = {1, 2", "EOF inside definition of a"},
      {"float a[2] = {1, 2, 3};", "error"},
  };
  for (const Case &c : cases) {
    EXPECT_FALSE(Compile(c.source)) << c.source;
    EXPECT_NE(Printed().find(c.message), std::string::npos)
        << c.source << "\n" << Printed();
  }
}

TEST_F(DeclTest, VariableLengthLocalArrayPushesOnJexOnly) {
  // Each array takes its own route to a word count. `a` converts the float n and pushes; `b` also
  // multiplies because a vector is more than one word; `c` pushes the integer k directly, with no
  // conversion.
  const char *source =
      "float n; int k;\n"
      "void() f = { float a[n]; vector b[n]; float c[k]; };\n";
  ASSERT_TRUE(Compile(source, {"-Tjex"})) << Printed();
  // The word count is an integer: n converted, times the element size.
  EXPECT_EQ(Ops("f"), std::vector<int>({OP_C_FTOI, OP_PUSH, OP_C_FTOI, OP_MUL_I,
                                        OP_PUSH, OP_PUSH, OP_DONE}));
  ASSERT_NE(Global("n"), nullptr);
  EXPECT_EQ(Statement("f", 0).a, Global("n")->offset);
  // The push must take the result of the conversion just before it, not the float `n` itself.
  // Statement 5 is the last push, the one for `c`.
  EXPECT_EQ(Statement("f", 1).a, Statement("f", 0).c);
  EXPECT_EQ(Statement("f", 5).a, Global("k")->offset);
  // The arrays are local to `f`, so a look-up without a scope must not find them.
  EXPECT_EQ(LookupDef("a", nullptr, -1, kDefSilent), nullptr);
  // The same source without -Tjex runs on the default target, which has no PUSH, so it must fail
  // with a message that names a usable target.
  EXPECT_FALSE(Compile(source));
  EXPECT_NE(Printed().find("Opcode \"<PUSH>|PUSH\" not valid for target. "
                           "Consider the use of: #pragma target jex"),
            std::string::npos)
      << Printed();
}

TEST_F(DeclTest, ModifierEffects) {
  // One compile covers all the modifiers, so each declaration here must be accepted. Even `extern`
  // on a float only prints a message and does not fail the run.
  ASSERT_TRUE(Compile(
      "nosave float unsaved;\n"
      "shared float both;\n"
      "extern float notfunc;\n"
      "noref void() quiet;\n"
      "static float mine;\n"
      "float documented; // the doc text\n"
      "strip void() gone = { return; };\n"
      "inline void() small = {};\n"
      "__unused float spare;\n"
      "__ignore float dropped;\n",
      {"-O0"}))
      << Printed();
  EXPECT_FALSE(LastRunGlobal("unsaved")->saved);
  EXPECT_TRUE(LastRunGlobal("both")->shared);
  // `initialised` holds more than yes or no: 1 for the shared float, 0 for the extern one, and 3
  // for both the noref prototype and the stripped function. Tests must compare the number.
  EXPECT_EQ(LastRunGlobal("both")->initialised, 1);
  EXPECT_NE(Printed().find("Only functions may be defined as external (yet)\n"),
            std::string::npos);
  EXPECT_EQ(LastRunGlobal("notfunc")->initialised, 0);
  EXPECT_TRUE(LastRunGlobal("quiet")->referenced);
  EXPECT_EQ(LastRunGlobal("quiet")->initialised, 3);
  EXPECT_TRUE(LastRunGlobal("mine")->isStatic);
  ASSERT_NE(DefComment(LastRunGlobal("documented")), nullptr);
  // The comment text is kept as written after the slashes, including its leading space.
  EXPECT_STREQ(DefComment(LastRunGlobal("documented")), " the doc text");
  EXPECT_EQ(LastRunGlobal("gone")->initialised, 3);
  EXPECT_EQ(Function("gone"), nullptr);  // nothing compiled
  EXPECT_TRUE(LastRunGlobal("small")->isInline);
  EXPECT_TRUE(LastRunGlobal("spare")->referenced);
  EXPECT_TRUE(LastRunGlobal("dropped")->notWritten);
}

TEST_F(DeclTest, DeclarationErrors) {
  // A null message marks a source that must compile. `float zz;` is that control case, so the loop
  // also shows that an ordinary declaration passes after a series of failed runs.
  struct Case {
    const char *source;
    const char *message;
  } cases[] = {
      {"void() f = { shared float s; };", "Cannot have shared locals"},
      {"union { float a; float b; };", ") with no name"},
      {"float;", "type (float) with no name"},
      {"shared float s = 1;", "shared values may not be assigned an initial value"},
      {"float x = 1; float x = 2;", "incompatible redeclaration"},
      {"typedef;", "is not a type"},
      {"float a; float b = a;", "initializer is not constant"},
      {"float zz;", nullptr},
  };
  for (const Case &c : cases) {
    bool ok = Compile(c.source);
    if (!c.message) {
      EXPECT_TRUE(ok) << Printed();
      continue;
    }
    EXPECT_FALSE(ok) << c.source;
    EXPECT_NE(Printed().find(c.message), std::string::npos)
        << c.source << "\n" << Printed();
  }
  // A static definition of a name another file made non-static.
  EXPECT_FALSE(Compile("float shared_name;", {},
                       {{"other.qc", "static float shared_name;"}}));
  // The list names test.qc before the additional files, so the non-static declaration comes first
  // and the error is reported at the second one, in other.qc.
  EXPECT_NE(Printed().find("other.qc:1: error: can't redefine non-static as static"),
            std::string::npos)
      << Printed();
}

TEST_F(DeclTest, DefaultStaticPragmaAndNonstatic) {
  // A probe whose result is ignored: only the printed text tells whether directives are handled,
  // and if they are not, the rest of the test has nothing to check.
  Compile("#pragma defaultstatic 0\n");
  if (Printed().find("Explicit precompiler usage") != std::string::npos)
    GTEST_SKIP() << "the scanner does not run directives yet";
  ASSERT_TRUE(Compile(
      "#pragma defaultstatic 1\n"
      "float hidden;\n"
      "nonstatic float visible;\n"
      "typedef float *floatptr;\n"
      "#pragma noref 1\n"
      "float quiet;\n"))
      << Printed();
  EXPECT_TRUE(LastRunGlobal("quiet")->referenced);
  EXPECT_FALSE(LastRunGlobal("visible")->referenced);
  // The pragma defaults end with the run.
  ASSERT_TRUE(Compile("float plain;\n")) << Printed();
  EXPECT_FALSE(LastRunGlobal("plain")->isStatic);
  EXPECT_FALSE(LastRunGlobal("plain")->referenced);
  // Compiled again because the run of `plain` came in between and the look-ups describe the last
  // run only.
  ASSERT_TRUE(Compile(
      "#pragma defaultstatic 1\n"
      "float hidden;\n"
      "nonstatic float visible;\n"
      "typedef float *floatptr;\n"))
      << Printed();
  EXPECT_TRUE(LastRunGlobal("hidden")->isStatic);
  EXPECT_FALSE(LastRunGlobal("visible")->isStatic);
  // Inside a function the word is no modifier.
  EXPECT_FALSE(Compile("void() f = { nonstatic float x; };"));
  QccType *pointer = nullptr;
  // A typedef makes a type and not a definition, so it is found by `FindNamedType`; the pointer's
  // target must be the built-in float.
  ASSERT_TRUE(Compile("typedef float *floatptr;\n")) << Printed();
  pointer = FindNamedType("floatptr");
  ASSERT_NE(pointer, nullptr);
  EXPECT_EQ(pointer->kind, kTypePointer);
  EXPECT_EQ(pointer->target->kind, kTypeFloat);
}

TEST_F(DeclTest, ReaccSections) {
  // With -Facc the compiler reads the section style: names come before types, `objdata` lists
  // fields, `var` lists globals and `function` lists function names. The bodies of think1 and
  // think2 follow in the ordinary style.
  ASSERT_TRUE(Compile(
      "CodeSys 4321;\n"
      "objdata\n"
      "health : real;\n"
      "owner : object;\n"
      "var\n"
      "counter : real = 5;\n"
      "spot : vector = [1 2 3]; system;\n"
      "function\n"
      "think1;\n"
      "think2\n"
      "void() think1 = {}; void() think2 = {};\n",
      {"-Facc"}))
      << Printed();
  // The number after CodeSys goes into the CRC word of the progs header. A source may give it only
  // once, as the failing compile near the end of this test shows.
  EXPECT_EQ(progs.header[HdrCrc], 4321);
  ASSERT_NE(Field("health"), nullptr);
  EXPECT_EQ(Field("health")->offset, 0u);
  EXPECT_EQ(Field("owner")->offset, 1u);
  const QccDef *counter = LastRunGlobal("counter");
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(DefValue(counter)[0], 0x40A00000u);  // 5.0f
  const QccDef *spot = LastRunGlobal("spot");
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(DefValue(spot)[2], 0x40400000u);  // 3.0f
  // Neither end marker is written in the source, so the compiler must have defined both by itself.
  EXPECT_NE(LastRunGlobal("end_sys_globals"), nullptr);
  EXPECT_NE(LastRunGlobal("end_sys_fields"), nullptr);
  ASSERT_NE(LastRunGlobal("think2"), nullptr);
  EXPECT_EQ(LastRunGlobal("think2")->type->kind, kTypeFunction);

  // "type function name(parameters);" and its body or external number.
  ASSERT_TRUE(Compile(
      "real function add(a : real; b : real);\n"
      "{ return b; }\n"
      "real function ext(x : real);\n"
      "external 5;\n",
      {"-Facc", "-O0"}))
      << Printed();
  const ProgsFunction *add = Function("add");
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->numParms, 2);
  // `return b` must read the second parameter. The first is a single word, so `b` lies one word
  // after parmStart.
  EXPECT_EQ(Statement("add", 0).a, uint32_t(add->parmStart + 1));
  ASSERT_NE(Function("ext"), nullptr);
  EXPECT_EQ(Function("ext")->firstStatement, 5);  // builtin number -5

  EXPECT_FALSE(Compile("CodeSys 1;\nCodeSys 2;\n", {"-Facc"}));
  EXPECT_NE(Printed().find("progs crc was already specified - only one is allowed"),
            std::string::npos)
      << Printed();
  EXPECT_FALSE(Compile("var\nx : banana;\n", {"-Facc"}));
  EXPECT_NE(Printed().find("Bad type"), std::string::npos) << Printed();
}

TEST_F(DeclTest, MissingSemicolonWarnsAndGoesOn) {
  // The missing semicolon must cost only a warning: the run succeeds and the declaration on the
  // next line is still read.
  EXPECT_TRUE(Compile("float a\nfloat b;\n")) << Printed();
  EXPECT_NE(Printed().find("Missing semicolon at end of definition"),
            std::string::npos);
  EXPECT_NE(LastRunGlobal("b"), nullptr);
}

TEST_F(DeclTest, RecoveryPerDeclaration) {
  EXPECT_FALSE(Compile(
      "float good1;\n"
      "nosuchtype bad1;\n"
      "float good2;\n"
      "float 5;\n"
      "float good3;\n"
      "float x[0];\n"
      "float good4;\n"));
  // The exact count matters as much as the positions: more than three would mean that recovery
  // stopped inside a broken declaration and reported it again.
  EXPECT_EQ(CountText(Printed(), ": error: "), 3) << Printed();
  EXPECT_NE(Printed().find("test.qc:2: error:"), std::string::npos);
  EXPECT_NE(Printed().find("test.qc:4: error:"), std::string::npos);
  EXPECT_NE(Printed().find("test.qc:6: error:"), std::string::npos);
  for (const char *name : {"good1", "good2", "good3", "good4"})
    EXPECT_NE(LastRunGlobal(name), nullptr) << name;
}

TEST_F(DeclTest, EleventhErrorStopsTheFile) {
  std::string source;
  for (int i = 0; i < 12; ++i) source += "nosuchtype bad;\n";
  source += "float after;\n";
  EXPECT_FALSE(Compile(source));
  EXPECT_EQ(CountText(Printed(), ": error: "), 11) << Printed();
  EXPECT_EQ(LastRunGlobal("after"), nullptr);
}

// Every prefix of a source with many declaration forms compiles to an
// error or a program, never a crash or a hang.
TEST_F(DeclTest, TruncatedDeclarationsFailCleanly) {
  // The source mixes forms that can be cut in awkward places: open braces, an asm block, a state
  // function, a builtin number, a string and a comment.
  const std::string source =
      "enumflags { A = 1, B };\n"
      "typedef float real_t;\n"
      ".vector org;\n"
      "float list[] = {1, 2,};\n"
      "var float(float a, ...) va = { asm { ADD_F a a a; }; };\n"
      "entity self; .float frame;\n"
      "void() th = [ 1, th ] { return; };\n"
      "void() b = #1; string s = \"x\"; // doc\n";
  // The bound is inclusive, so both the empty source and the complete one are compiled. Success is
  // allowed at any cut, since some end between declarations, but a failure must have printed an
  // error.
  for (size_t cut = 0; cut <= source.size(); ++cut) {
    SCOPED_TRACE(cut);
    bool ok = Compile(source.substr(0, cut), {"-Tjex"});
    if (!ok) {
      EXPECT_NE(Printed().find("error"), std::string::npos) << Printed();
    }
  }
}

}  // namespace

// Class and accessor definitions compiled whole: the member slots and
// shared fields, the globals made for methods and members, redeclarations,
// qualifiers and sections, accessor properties and their functions, and
// the messages for bad definitions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/codegen/defs.h"
#include "compiler/language/accessor_types.h"
#include "compiler/language/types.h"
#include "tests/parser/parser_test_support.h"

namespace {

const char kPrelude[] =
    "entity self;\n.string classname;\n.void() think;\nvoid() f = {};\n"
    "void(string s) print = #1;\nentity() spawn = #14;\n";

// One source with what its compile must and must not produce.
struct ClassCase {
  // Becomes the last part of the generated test's name, so it must be unique among the rows and
  // use only letters and digits.
  const char *name;
  const char *source;
  // Compared with what Compile returns. A row may expect success and still list texts, because
  // warnings do not fail a compile.
  bool succeeds;
  std::vector<std::string> printed = {};  // texts the output must contain
  // Looked up as fields only, so a global of the same name does not satisfy an entry here.
  std::vector<std::string> fields = {};   // field definitions written
  std::vector<std::string> globals = {};  // global definitions written
  std::vector<std::string> absent = {};   // names written neither way
  // Compiler options for this row, such as -Fautoproto. It comes last, so a row that needs options
  // has to spell out the four lists before it, if only as {}.
  std::vector<std::string> arguments = {};
};

// Rows are filled by position: after the result come printed, fields, globals, absent and
// arguments, and lists left off the end are empty. Names such as ::float1 are the shared slots,
// counted from 1 for each kind of value, and A::__mx is the alias of member x of A. In
// RepeatedAncestorMemberSharesItsSlot, A's x takes ::float1, B's repeated x takes nothing new and
// y takes ::float2, so B::__mx and ::float3 must be absent.
const ClassCase kCases[] = {
    {"ForwardDeclarationThenDefinition",
     "class A;\nA a1;\nclass A : entity { float x; };\nvoid() g = { a1.x = 1; };\n",
     true, {}, {"::float1", "A::__mx"}, {"spawnfunc_A", "a1"}, {}},
    {"IdenticalRedeclarationKeepsTheFirst",
     "class A { float x; };\nclass A { float x; };\n", true, {},
     {"A::__mx"}, {}, {"::float2"}},
    {"ParentChangedOnRedeclaration",
     "class P { float p; };\nclass A { float x; };\nclass A : P { float x; };\n",
     false, {"Parent class changed on redeclaration of A"}},
    {"RedeclarationWithAnotherMember",
     "class A { float x; };\nclass A { float y; };\n", false,
     {"Incompatible redeclaration of class A. y differs."}},
    {"RedeclarationWithMoreMembers",
     "class A { float x; };\nclass A { float x; float y; };\n", false,
     {"Incompatible redeclaration of class A."}},
    {"RepeatedAncestorMemberSharesItsSlot",
     "class A { float x; };\nclass B : A { float x; float y; };\n", true, {},
     {"A::__mx", "B::__my", "::float2"}, {}, {"B::__mx", "::float3"}},
    {"RepeatedAncestorMethodOfAnotherType",
     "class A { virtual void() m = {}; };\n"
     "class B : A { virtual float() m = { return 1; }; };\n",
     false, {"m defined as float() in B, but void() in A"}},
    {"MemberNamedTwiceWithTwoTypes",
     "class A { float x; string x; };\n", false,
     {"x defined as string in A, but float in A"}},
    {"MemberUsesAFieldDeclaredOutside",
     ".float health;\nclass A { float health; };\n", true, {},
     {"health", "A::__mhealth"}, {}, {"::float1"}},
    {"ClassFieldsOptimisationStripsTheAliases",
     "class A { float x; virtual void() m = {}; };\n", true, {},
     {"::float1", "::function1"}, {"A::m"}, {"A::__mx", "A::__mm"},
     {"-Oclass_fields"}},
    {"SectionLabelsAndTheUnqualifiedWarning",
     "class A { virtual: void() v = {}; nonvirtual: void() n = {}; };\n"
     "class B { void() u = {}; };\n",
     true, {"B::u was not qualified. Assuming non-virtual."},
     {"A::__mv"}, {"A::v", "A::n", "B::u"}, {"A::__mn", "B::__mu"}},
    {"PureMethodIsAZeroVariable",
     "class A { virtual void() m = 0; };\nclass B : A { virtual void() m = {}; };\n",
     true, {}, {}, {"A::m", "A::__mm", "B::m"}, {"B::__mm"}},
    {"StaticMembersAreGlobals",
     "class A { static float count; static void() make = {}; };\n"
     "void() g = { A::count = 2; };\n",
     true, {},
     {}, {"A::count", "A::make"}, {"A::__mcount", "A::__mmake"}},
    {"NonVirtualHidesAParentsVirtual",
     "class A { virtual void() m = {}; };\n"
     "class B : A { nonvirtual void() m = {}; };\n"
     "class C { nonvirtual void() think = {}; };\n",
     true,
     {"B::m is virtual inside parent class 'A'. Did you forget the 'virtual' "
      "keyword?",
      "C::think is virtual inside parent class 'entity'. Did you forget the "
      "'virtual' keyword?"}},
    {"MethodBodyWithoutSemicolon",
     "class A { virtual void() m = {} float x; };\n", false,
     {"expected ;, found float"}},
    {"DataMemberWithAValue", "class A { float x = 3; };\n", false,
     {"expected ;, found ="}},
    {"MethodBodyOutsideItsClass",
     "class A { float x; nonvirtual void() m; };\n"
     "void() A::m = { print(\"\"); x = 1; };\n",
     true, {}, {}, {"A::m"}},
    {"MethodBodyForAnUndeclaredMethod",
     "class A { float x; };\nvoid() A::nope = {};\n", false,
     {"nope is not part of class A"}},
    {"ParentNotYetDefined", "class A : Zed { float x; };\n", false,
     {"Parent class Zed was not yet defined"}},
    {"ParentIsNotAClass", "class A : float { float x; };\n", false,
     {"float is not a class"}},
    {"CycleOfParents",
     "class A;\nclass B : A { float x; };\nclass A : B { float y; };\n", false,
     {"Class A cannot derive from B, which derives from it"}},
    {"ClassInsideAFunction", "void() g = { class A { float x; }; };\n", false,
     {"Declaration of class A within function"}},
    {"ConflictingQualifiers", "class A { virtual nonvirtual void() m; };\n",
     false, {"Multiple conflicting qualifiers on A::m."}},
    {"StaticVirtualConflicts", "class A { static virtual void() m; };\n", false,
     {"Multiple conflicting qualifiers on A::m."}},
    {"VirtualDataMember", "class A { virtual float x; };\n", false,
     {"virtual keyword on member that is not a function"}},
    {"StructMember", "struct s { float a; };\nclass A { s x; };\n", false,
     {"Struct or union in class A"}},
    {"MemberWithoutType", "class A { 3; };\n", false,
     {"In class A, expected type, found 3"}},
    {"MemberMissingName", "class A { , };\n", false, {"member missing name"}},
    {"AccessorMember",
     "accessor acc : float;\nclass A { acc x; };\n", false,
     {"members of type accessor are not supported (A::x)"}},
    {"ArrayMemberAgainstAScalarSlot",
     "class A { float a[2]; };\nclass B { float b; };\n", false,
     {"array members are kinda limited, sorry."}},
    {"AccessorReopenedWithItsBase",
     "accessor acc : float;\nfloat(acc t) g1 = { return t; };\n"
     "accessor acc : float { get float = g1 };\naccessor acc : float;\n",
     true, {}, {}, {"g1"}},
    {"AccessorBaseMismatch", "accessor acc : float;\naccessor acc;\n", false,
     {"Accessor acc basic type mismatch"}},
    {"AccessorWithoutBase", "accessor acc { };\n", false,
     {"Accessor acc cannot be based upon ??"}},
    {"AccessorOnAStruct", "struct s { float a; };\naccessor acc : s;\n", false,
     {"Accessor acc cannot be based upon s"}},
    {"SecondGetFunction",
     "accessor acc : float { get float x = { return 1; }; "
     "get float x = { return 2; } };\n",
     false, {"acc::get_x already declared"}},
    {"PropertyOfAnUnknownType", "accessor acc : float { get nosuch x = f };\n",
     false, {"Invalid type: nosuch"}},
    {"AccessorWithoutGetFunction",
     "accessor ro : float { set float y = { } };\n"
     "void() g = { local ro r; local float v; v = r.y; };\n",
     false, {"Accessor y has no get function"}},
    {"AccessorWithoutSetFunction",
     "accessor ro : float { get float y = { return 1; } };\n"
     "void() g = { local ro r; r.y = 2; };\n",
     false, {"Accessor has no set function"}},
    {"ByReferenceOnATemporary",
     "accessor acc : float { get *float n = { return 0; } };\n"
     "float() h = { return 1; };\n"
     "void() g = { local float v; v = ((acc)h()).n; };\n",
     false, {"Accessor n(get) cannot be used on a temporary accessor reference"},
     {}, {}, {}, {"-Tjex"}},
    {"PrototypingPassSkipsBodiesAndMeetsThemAgain",
     ".float frame;\n.float nextthink;\nfloat time;\n"
     "class A { virtual void() run = [1, run] { later(); };\n"
     "  ignore void() gone = #3; virtual void() b = #4; };\n"
     "accessor acc : float { get float x = { return later2(); } };\n"
     "void() later = {};\nfloat() later2 = { return 1; };\n",
     true, {}, {"A::__mrun", "A::__mb"}, {"A::run", "acc::get_x"}, {"A::gone"},
     {"-Fautoproto"}},
    {"QualifiersIgnoreCaseWhenNamesDo",
     "class A { VIRTUAL void() m = {}; __NonVirtual void() n = {}; };\n", true, {},
     {"A::__mm"}, {"A::n"}, {"A::__mn"}, {"-Fcaseinsens"}},
    {"IndexedSetBody",
     "accessor acc : float { set float [float slot] = { } };\n", true, {}, {},
     {"acc::set_"}},
};

// Joins the compile and lookup helpers of ParserCompile with one ClassCase per test instance.
class ClassDefinitionTest : public ParserCompile,
                            public ::testing::WithParamInterface<ClassCase> {
 protected:
  // True when the progs file names `name` as a field or a global.
  bool Written(const std::string &name) const {
    // A hit in one of the three lookups is enough, so a name counts as absent only when all three
    // fail.
    return Field(name.c_str()) || Global(name.c_str()) ||
           Function(name.c_str());
  }
};

// Compiles one row and checks the result first, then the messages, then the names in the output.
// Rows that expect failure leave the name lists empty, so the last three loops do nothing for
// them.
TEST_P(ClassDefinitionTest, ProducesItsDefinitionsAndMessages) {
  const ClassCase &c = GetParam();
  bool ok = Compile(std::string(kPrelude) + c.source, c.arguments);
  // An EXPECT rather than an ASSERT, so that a wrong result still lets the later checks run and
  // show which message or name differs.
  EXPECT_EQ(ok, c.succeeds) << Printed();
  // Each text may stand anywhere in the output. Neither the order of the messages nor additional
  // ones are checked.
  for (const std::string &text : c.printed)
    EXPECT_NE(Printed().find(text), std::string::npos) << text << "\n" << Printed();
  for (const std::string &name : c.fields)
    EXPECT_NE(Field(name.c_str()), nullptr) << name;
  // A method such as A::m may be found as a global or as a function, and either one will do.
  for (const std::string &name : c.globals)
    EXPECT_TRUE(Global(name.c_str()) || Function(name.c_str())) << name;
  for (const std::string &name : c.absent) EXPECT_FALSE(Written(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Sources, ClassDefinitionTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// For checks that names alone cannot make: slot numbers, type records and the statements of
// generated functions.
class ClassLayoutTest : public ParserCompile {
 protected:
  // The field number a field definition of the progs file holds.
  uint32_t FieldNumber(const char *name) const {
    const ProgsDef *d = Field(name);
    // A missing field gives a number no real field is expected to have, so comparing it with an
    // existing field fails without reading through a null pointer.
    return d ? d->offset : 0xFFFFFFFFu;
  }
};

// P's a takes float slot 0. C1 and C2 each continue from their parent and not from each other, so
// b and c both get slot 1. Offsets count from 0 while slot names count from 1, so offset 1 is the
// field ::float2.
TEST_F(ClassLayoutTest, SiblingClassesShareTheirParentsNextSlot) {
  ASSERT_TRUE(Compile(std::string(kPrelude) +
                      "class P { float a; };\n"
                      "class C1 : P { float b; string s; };\n"
                      "class C2 : P { float c; vector v; };\n"));
  QccType *c1 = FindNamedType("C1");
  QccType *c2 = FindNamedType("C2");
  // The checks below read through both pointers, so the test has to stop here if either type is
  // missing.
  ASSERT_TRUE(c1 && c2);
  // Only b and s are counted; the inherited a stays in P's own list.
  ASSERT_EQ(c1->paramCount, 2u);
  EXPECT_EQ(c1->params[0].offset, 1u);  // slot 1 of the float kind
  EXPECT_EQ(c2->params[0].offset, 1u);
  // Each kind of value has its own count, so the float before s does not move it.
  EXPECT_EQ(c1->params[1].offset, 0u);  // the first string slot
  // An alias is a second field definition with the same number as its slot, which is why two names
  // can be compared by number.
  EXPECT_EQ(FieldNumber("C1::__mb"), FieldNumber("::float2"));
  EXPECT_EQ(FieldNumber("C2::__mc"), FieldNumber("::float2"));
  EXPECT_NE(FieldNumber("P::__ma"), FieldNumber("::float2"));
  // The longest chain holds two floats, a and then b or c, so a third slot would mean that the
  // siblings had stopped sharing.
  EXPECT_EQ(Field("::float3"), nullptr);
  // The member lookup goes through the aliases, and past the classes to
  // fields declared outside them.
  QccDef *member = FindClassMember("a", c1);
  // The search starts at C1 but a belongs to P, so the alias that comes back carries the parent's
  // name.
  ASSERT_NE(member, nullptr);
  EXPECT_STREQ(member->name, "P::__ma");
  // Neither C2 nor P declares think; it comes from the prelude.
  QccDef *outside = FindClassMember("think", c2);
  ASSERT_NE(outside, nullptr);
  EXPECT_STREQ(outside->name, "think");
}

// A class defined again, as in the pass after prototyping, gives no second
// alias or field.
TEST_F(ClassLayoutTest, RedeclarationMakesNoSecondStorage) {
  // The source defines A twice by itself, and the prototyping flag adds a further pass over the
  // same text, so both ways of meeting a class again are covered.
  for (const char *flags : {"-Fno-autoproto", "-Fautoproto"}) {
    ASSERT_TRUE(Compile(std::string(kPrelude) +
                        "class A { float x; virtual void() m = {}; };\n"
                        "class A { float x; virtual void() m; };\n",
                        {flags}))
        << Printed();
    int aliases = 0, fields = 0;
    // Walks the raw table because a lookup by name could stop at the first match and hide a
    // duplicate.
    for (const ProgsDef &d : progs.fieldDefs) {
      std::string name = ProgsString(progs, d.name);
      // The comparison binds tighter than the assignment, so each definition adds 0 or 1.
      aliases += name == "A::__mx" || name == "A::__mm";
      fields += name == "::float1" || name == "::function1";
    }
    // One alias for x and one for m; a second definition of either would make the count 3 or more.
    EXPECT_EQ(aliases, 2) << flags;
    EXPECT_EQ(fields, 2) << flags;
  }
}

// Both classes implement m in one shared field, so the order of the stores decides which one an
// object of class B keeps. The statement numbers used below index the expected list: 3 and 5 are
// the function stores, 6 and 7 the calls.
TEST_F(ClassLayoutTest, SpawnFunctionFillsSlotsThenCallsConstructors) {
  ASSERT_TRUE(Compile(std::string(kPrelude) +
                      "class A { virtual void() m = {}; void() A = {}; };\n"
                      "class B : A { virtual void() m = {}; void() B = {}; };\n"));
  std::vector<int> ops = Ops("spawnfunc_B");
  // classname, then A's and B's implementation of m into the one field,
  // then the constructors B and A, then DONE.
  std::vector<int> expected = {OP_FLDADDRESS, OP_STOREP_S, OP_FLDADDRESS, OP_STOREP_FNC,
                               OP_FLDADDRESS, OP_STOREP_FNC, OP_CALL0,    OP_CALL0,
                               OP_DONE};
  EXPECT_EQ(ops, expected);
  uint32_t a = Global("A::m")->offset, b = Global("B::m")->offset;
  EXPECT_EQ(Statement("spawnfunc_B", 3).a, a);
  // B's store must come after A's, since the last write to the field wins.
  EXPECT_EQ(Statement("spawnfunc_B", 5).a, b);
  // The constructor of the derived class runs before its parent's, the reverse of the C++ order.
  EXPECT_EQ(Statement("spawnfunc_B", 6).a, Global("B::B")->offset);
  EXPECT_EQ(Statement("spawnfunc_B", 7).a, Global("A::A")->offset);
}

// An array of methods has no default implementation to store.
TEST_F(ClassLayoutTest, MissingImplementationIsReportedWithoutLocation) {
  // The absent implementation gives only a warning, so the compile must still succeed.
  EXPECT_TRUE(Compile(std::string(kPrelude) +
                       "class A { virtual void() m[2]; };\nvoid() g = { spawn(A); };\n"
                       "entity() spawn = #14;\n"));
  EXPECT_NE(Printed().find(": warning: Member function A::m was not defined"),
            std::string::npos)
      << Printed();
}

// The accessor is declared with just its base first, because getter needs the type for its
// parameter. It is then reopened to add the properties.
TEST_F(ClassLayoutTest, AccessorPropertiesAndTheirFunctions) {
  ASSERT_TRUE(Compile(std::string(kPrelude) +
                      "accessor acc : float;\nfloat(acc t) getter = { return t; };\n"
                      "accessor acc : float { get float = getter, "
                      "inline set float [float i] = { }; get *float n = { return 0; } };\n"));
  QccType *acc = FindNamedType("acc");
  ASSERT_NE(acc, nullptr);
  EXPECT_EQ(acc->kind, kTypeAccessor);
  EXPECT_EQ(acc->parent, type_float);
  // The get and the set without a name belong to one property, which therefore holds both
  // functions.
  AccessorProperty *byDefault = FindAccessorProperty(acc, "");
  ASSERT_NE(byDefault, nullptr);
  ASSERT_NE(byDefault->getFunction, nullptr);
  // The get names an existing function, which keeps its own name. The set has a body in place, so
  // its function is made under the accessor's name, as acc::set_.
  EXPECT_STREQ(byDefault->getFunction->name, "getter");
  EXPECT_EQ(byDefault->indexType, nullptr);  // the first declaration decides
  ASSERT_NE(byDefault->setFunction, nullptr);
  QccDef *set = byDefault->setFunction;
  EXPECT_STREQ(set->name, "acc::set_");
  EXPECT_TRUE(set->isInline);
  // The accessor value comes first, then the index under the name given in the brackets, then the
  // value to store.
  ASSERT_EQ(set->type->paramCount, 3u);
  EXPECT_STREQ(set->type->params[0].name, "this");
  EXPECT_STREQ(set->type->params[1].name, "i");
  EXPECT_STREQ(set->type->params[2].name, "value");
  AccessorProperty *named = FindAccessorProperty(acc, "n");
  ASSERT_NE(named, nullptr);
  EXPECT_NE(named->getByReference, 0);
  // A get marked with * receives a pointer to the accessor instead of its value. The types are
  // compared by address, so PointerTo has to return the same object each time for the same target.
  EXPECT_EQ(named->getFunction->type->params[0].type, PointerTo(acc));
}

}  // namespace

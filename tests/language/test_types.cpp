// The type table, interning, derived types, the comparison rules, type
// names and the parser of type expressions and parameter lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "compiler/driver/driver.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/compile_ops.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/hash.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"
#include "tests/support/memory_run.h"

namespace {

// Checks the type table and the type parser through process-wide state: g_types, g_typeParse,
// g_memoryHost and the keyword settings. SetUp starts the memory run before it builds the table.
// Records are then made by hand with Function and Param, or lexed and parsed from text by Start
// and Parse. Results are judged by record address where sharing matters, by TypeName text where
// the shape matters, and by the captured output where an error is expected. Tests that need
// another table size or keyword set call InitTypes again, which replaces the table.
class TypesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT returns from SetUp at once, so InitTypes does not run without a started run,
    // and gtest then skips the test body.
    ASSERT_TRUE(StartMemoryRun());
    InitTypes(16384);
  }
  void TearDown() override {
    // Some tests switch keywords with SetKeyword, and that setting outlives the fixture object, so
    // it is put back here even after a failed test.
    ResetFlagDefaults();
    SelectHashOps(false);
  }

  static std::string Name(const QccType *type) {
    char buffer[512];
    // The returned text is turned into a std::string before the local buffer goes out of scope.
    return TypeName(type, buffer, sizeof buffer);
  }

  // A function type returning `ret` with the given parameters, not interned.
  static QccType *Function(QccType *ret, std::initializer_list<QccParam> ps,
                           uint8_t flags = 0) {
    // NewType adds the record to the table at once, so a call counts towards g_types.count even
    // before InternType is asked about it.
    QccType *t = NewType("__function", kTypeFunction, false);
    t->target = ret;
    t->flags = flags;
    t->paramCount = static_cast<uint32_t>(ps.size());
    // The parameters need storage of their own, because the array behind the initializer list is
    // gone once the calling expression ends.
    t->params = static_cast<QccParam *>(HunkAlloc(sizeof(QccParam) * ps.size()));
    std::copy(ps.begin(), ps.end(), t->params);
    return t;
  }
  static QccParam Param(QccType *type, const char *name = "",
                        bool optional = false, bool out = false) {
    // Value initialisation zeroes the fields not set below, such as offset and arraySize, so two
    // parameters built from the same arguments do not differ by leftover memory.
    QccParam p{};
    p.type = type;
    p.name = name;
    p.optional = optional;
    p.out = out;
    return p;
  }

  // Starts scanning `text` (copied into the hunk) at its first token.
  static void Start(std::string_view text) {
    // The lexer is handed a bare pointer without a length, and a string_view need not be
    // terminated, so the text is copied with room for a line end and one byte more.
    char *copy = static_cast<char *>(HunkAlloc(text.size() + 2));
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\n';
    LexStartFile(copy, "test.qc", "test.qc");
    LexBeginLine(false);
    // ParseType works from the current token, so the first one has to be read before it is called.
    LexNext();
  }
  // Parses `text` as a type; null when a parse error was raised.
  static QccType *Parse(std::string_view text, bool copyMode = false,
                        bool tentative = false) {
    // Null has two sources: ParseType returning it, or a ParseErrorSignal caught below. Only that
    // signal is caught here, so the tests that expect a FatalCompileError call Start and ParseType
    // themselves.
    Start(text);
    try {
      return ParseType(copyMode, tentative);
    } catch (const ParseErrorSignal &) {
      return nullptr;
    }
  }
  // Gives the live buffer, not a snapshot. A test that looks for one message among several parses
  // clears the buffer first, or an earlier message could satisfy it.
  static const std::string &Printed() { return g_memoryHost.printed; }
};

TEST_F(TypesTest, BuiltInTypesInOrder) {
  struct Row {
    const char *name;
    TypeKind kind;
    bool named;
    uint32_t size;
  };
  // Position matters as well as content: the checks below rely on "variant" being record 9, and
  // the two records named "__integer" and "int" being 8 and 17.
  const Row rows[] = {
      {"void", kTypeVoid, true, 1},          {"string", kTypeString, true, 1},
      {"float", kTypeFloat, true, 1},        {"vector", kTypeVector, true, 3},
      {"entity", kTypeEntity, true, 1},      {"__field", kTypeField, false, 1},
      {"__function", kTypeFunction, false, 1},
      {"__pointer", kTypePointer, false, 1}, {"__integer", kTypeInteger, true, 1},
      {"variant", kTypeVariant, true, 3},    {"__variant", kTypeVariant, true, 3},
      {"fieldfloat", kTypeField, false, 1},  {"pointeraux", kTypeFloat, false, 1},
      {"__intpointer", kTypePointer, false, 1},
      {"__floatpointer", kTypePointer, false, 1},
      {"__floatfunction", kTypeFunction, false, 1},
      {"integer", kTypeInteger, true, 1},    {"int", kTypeInteger, true, 1},
  };
  // Stops the test on a wrong count, so the loop does not read records past the filled part of the
  // table.
  ASSERT_EQ(g_types.count, 18);
  for (int i = 0; i < 18; ++i) {
    const QccType &t = g_types.types[i];
    SCOPED_TRACE(rows[i].name);
    EXPECT_STREQ(t.name, rows[i].name);
    EXPECT_EQ(t.kind, rows[i].kind);
    EXPECT_EQ((t.flags & kTypeNamed) != 0, rows[i].named);
    EXPECT_EQ(t.size, rows[i].size);
  }
  EXPECT_EQ(type_function->target, type_void);
  EXPECT_EQ(type_pointer->target, type_pointeraux);
  EXPECT_EQ(type_floatfield->target, type_float);
  // Three records have the integer kind; the global points at the last of them, "int", not at
  // "__integer".
  EXPECT_STREQ(type_integer->name, "int");
  EXPECT_STREQ(type_variant->name, "__variant");
  // There are two variant records as well. The name "variant" leads to record 9, while
  // type_variant is the one called "__variant".
  EXPECT_EQ(FindNamedType("variant"), &g_types.types[9]);
  // The record exists at index 5 but lacks kTypeNamed, and lookup by name finds named records
  // only.
  EXPECT_EQ(FindNamedType("__field"), nullptr);

  // The keyword has to be off before InitTypes, since the table is filled there. The "int" and
  // "integer" names then vanish, while "__integer" stays and type_integer still has a record to
  // point at.
  SetKeyword(KeywordInteger, false);
  InitTypes(16384);
  EXPECT_EQ(FindNamedType("int"), nullptr);
  EXPECT_EQ(FindNamedType("integer"), nullptr);
  EXPECT_NE(FindNamedType("__integer"), nullptr);
  EXPECT_EQ(type_integer->kind, kTypeInteger);
}

TEST_F(TypesTest, DerivedTypesAreShared) {
  QccType *p = PointerTo(type_float);
  EXPECT_EQ(PointerTo(type_float), p);
  EXPECT_STREQ(p->name, "ptr to float");
  EXPECT_EQ(p->target, type_float);
  EXPECT_EQ(Name(p), "float *");
  // TypeName writes the target's own record name and does not descend further. The target is
  // called "ptr to float", so the result is that name plus " *", not "float **".
  EXPECT_EQ(Name(PointerTo(p)), "ptr to float *");

  QccType *f = FieldOf(type_vector);
  EXPECT_EQ(FieldOf(type_vector), f);
  EXPECT_STREQ(f->name, "FIELD_TYPE(vector)");
  // The field type takes the size of what it refers to, 3 for a vector, unlike the built-in
  // "__field" record with size 1.
  EXPECT_EQ(f->size, 3u);
  EXPECT_EQ(Name(f), ".vector");
}

TEST_F(TypesTest, InternFindsTheFirstIdenticalRecordInTableOrder) {
  // Two identical records made before anything is interned: the earlier one
  // wins, whichever is interned first.
  QccType *first = Function(type_float, {Param(type_vector, "v")});
  QccType *second = Function(type_float, {Param(type_vector, "v")});
  // The search goes by content over the whole table, so it finds `first` although that record has
  // never been interned itself.
  EXPECT_EQ(InternType(second), first);
  EXPECT_EQ(InternType(first), first);
  // A repeated type made last gives its record back.
  int32_t count = g_types.count;
  // Function raises the count by one and InternType lowers it again, which is why the count below
  // is unchanged.
  EXPECT_EQ(InternType(Function(type_float, {Param(type_vector, "v")})), first);
  EXPECT_EQ(g_types.count, count);
  // Parameter names, variadic marks and return types tell types apart.
  EXPECT_NE(InternType(Function(type_float, {Param(type_vector, "w")})), first);
  QccType *variadic =
      Function(type_float, {Param(type_vector, "v")}, kTypeVariadic);
  EXPECT_EQ(InternType(variadic), variadic);
  EXPECT_NE(InternType(Function(type_string, {Param(type_vector, "v")})), first);

  // A record that was changed after being filed is found in its new shape.
  QccType *changed = Function(type_float, {});
  EXPECT_EQ(InternType(changed), changed);
  changed->target = type_entity;
  // The record was filed as a function returning float. After its target is edited in place, the
  // index must be told, so that a lookup for a function returning entity reaches this record.
  NoteTypeChanged(changed);
  EXPECT_EQ(InternType(Function(type_entity, {})), changed);

  // Interning many distinct types stays exact.
  QccType *last = type_float;
  // Each level depends on the address of the level below, so one duplicate record anywhere in the
  // 500 steps would carry through and make the two ends differ.
  for (int i = 0; i < 500; ++i) last = PointerTo(last);
  QccType *again = type_float;
  for (int i = 0; i < 500; ++i) again = PointerTo(again);
  EXPECT_EQ(again, last);
}

TEST_F(TypesTest, NamesAndRenamedTypes) {
  QccType *copy = NewType("__function", kTypeFunction, false);
  copy->target = type_float;
  // Naming a record after it was created also makes it findable. The lookup is case sensitive:
  // "MyFunc" does not reach "myfunc".
  MarkTypeNamed(copy, "myfunc");
  EXPECT_EQ(FindNamedType("myfunc"), copy);
  EXPECT_EQ(FindNamedType("MyFunc"), nullptr);
  // A later record of the same name does not shadow the first.
  NewType("myfunc", kTypeFloat, true);
  EXPECT_EQ(FindNamedType("myfunc"), copy);
  // The name hash keeps every name as it grows with the table.
  static char names[300][8];
  for (int i = 0; i < 300; ++i) {
    // Every name has its own static buffer, so the names stay distinct and alive during the
    // lookups. The longest, "t299", needs 5 of the 8 bytes.
    std::snprintf(names[i], sizeof names[i], "t%d", i);
    NewType(names[i], kTypeFloat, true);
  }
  EXPECT_EQ(FindNamedType("myfunc"), copy);
  EXPECT_EQ(FindNamedType("float"), type_float);
  EXPECT_STREQ(FindNamedType("t0")->name, "t0");
  EXPECT_STREQ(FindNamedType("t299")->name, "t299");
}

TEST_F(TypesTest, TypeNames) {
  QccType *fn = Function(type_float, {Param(type_vector, "v"),
                                      Param(type_float, "f", true)},
                         kTypeVariadic);
  EXPECT_EQ(Name(fn), "float(vector v, optional float f, ...)");
  EXPECT_EQ(Name(Function(type_void, {}, kTypeVariadic)), "void(...)");
  // A parameter with the out mark is printed as "inout", and an empty name leaves no trailing
  // space.
  EXPECT_EQ(Name(Function(type_void, {Param(type_entity, "", false, true)})),
            "void(inout entity)");
  QccType *think = NewType(".void()", kTypeField, false);
  think->target = Function(type_void, {});
  EXPECT_EQ(Name(think), ".void()");
  QccType *cls = NewType("monster", kTypeEntity, true);
  // The parent is what marks an entity type as a class here; plain entity prints without the
  // "class " prefix.
  cls->parent = type_entity;
  EXPECT_EQ(Name(cls), "class monster");
  EXPECT_EQ(Name(type_variant), "__variant");

  char small[6] = "xxxxx";
  // The full text is cut to fit: five characters and the terminator fill the six bytes.
  EXPECT_STREQ(TypeName(fn, small, sizeof small), "float");
  char untouched[2] = "z";
  // With size 0 not even a terminator may be written, so the old content has to survive.
  TypeName(fn, untouched, 0);
  EXPECT_STREQ(untouched, "z");
}

TEST_F(TypesTest, ComparisonRules) {
  QccType *oneFloat = Function(type_float, {Param(type_float, "a")});
  QccType *oneFloatOtherName = Function(type_float, {Param(type_float, "b")});
  QccType *plusOptional = Function(
      type_float, {Param(type_float, "a"), Param(type_vector, "v", true)});
  QccType *plusRequired =
      Function(type_float, {Param(type_float, "a"), Param(type_vector, "v")});
  QccType *outParam = Function(type_float, {Param(type_float, "a", false, true)});
  QccType *named = Function(type_float, {}, kTypeVariadic | kTypeNamedVariadic);
  QccType *unnamed = Function(type_float, {}, kTypeVariadic);
  QccType *structA = NewType("A", kTypeStruct, true);
  QccType *structB = NewType("B", kTypeStruct, true);
  QccType *accessor = NewType("acc", kTypeAccessor, false);
  accessor->parent = type_float;

  struct Case {
    const char *what;
    const QccType *a, *b;
    bool identical, match, compatible;
  };
  // The three rules are not simply looser from left to right. A differing out mark passes
  // TypesMatch but fails TypesCompatible, while an extra optional parameter does the reverse.
  // Parameter names matter to TypesIdentical alone, and a named variadic tail against an unnamed
  // one fails all three.
  const Case cases[] = {
      {"same record", type_float, type_float, true, true, true},
      {"null", type_float, nullptr, false, false, false},
      {"parameter names", oneFloat, oneFloatOtherName, false, true, true},
      {"optional extra", oneFloat, plusOptional, false, false, true},
      {"required extra", oneFloat, plusRequired, false, false, false},
      {"out mark", oneFloat, outParam, false, true, false},
      {"optional mark", oneFloat, Function(type_float, {Param(type_float, "a", true)}),
       false, true, true},
      {"named variadic", named, unnamed, false, false, false},
      {"struct names", structA, structB, false, false, true},
      {"variant and float", type_variant, type_float, false, false, true},
      {"accessor of float", accessor, type_float, false, false, true},
      {"float and string", type_float, type_string, false, false, false},
      {"two variants", &g_types.types[9], type_variant, false, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TypesIdentical(c.a, c.b), c.identical);
    EXPECT_EQ(TypesMatch(c.a, c.b), c.match);
    EXPECT_EQ(TypesCompatible(c.a, c.b), c.compatible);
    // Compatibility must not depend on the order of the arguments, so a shorter parameter list is
    // accepted on either side of the optional one.
    EXPECT_EQ(TypesCompatible(c.b, c.a), c.compatible);
  }
}

TEST_F(TypesTest, SelfContainingTypesCompareWithoutHanging) {
  QccType *a = NewType("<struct>", kTypeStruct, false);
  QccType *b = NewType("<struct>", kTypeStruct, false);
  for (QccType *t : {a, b}) {
    QccParam *member = static_cast<QccParam *>(HunkAlloc(sizeof(QccParam)));
    member->type = NewType("<struct>*", kTypePointer, false);
    // Closes the loop: struct, member "next", pointer, and back to the same struct. A comparison
    // that followed targets without noticing the repeat would not end.
    member->type->target = t;
    member->name = "next";
    t->params = member;
    t->paramCount = 1;
    t->size = 1;
  }
  EXPECT_TRUE(TypesIdentical(a, b));
  EXPECT_TRUE(TypesMatch(a, b));
  EXPECT_TRUE(TypesCompatible(a, b));
  char buffer[64];
  TypeName(a->params[0].type, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "<struct> *");
}

TEST_F(TypesTest, TooManyTypesIsFatal) {
  // The argument is the record limit. With 18 built-in types, 14 more fit and the fifteenth
  // NewType throws, so 40 attempts are more than enough.
  InitTypes(32);
  EXPECT_THROW(
      {
        for (int i = 0; i < 40; ++i) NewType("t", kTypeFloat, false);
      },
      FatalCompileError);
  // The count stays at the limit: the refused record is not counted.
  EXPECT_EQ(g_types.count, 32);
  EXPECT_NE(Printed().find("Too many types"), std::string::npos);
}

// Without the parser's operations (a run the parser did not set up), what
// needs them ends the run with a message instead of calling through an
// empty entry.
TEST_F(TypesTest, WithoutTheParserClassesAccessorsAndIncludesEndTheRun) {
  const struct {
    const char *source;
    const char *message;
  } cases[] = {
      {"class monster { float hp; };",
       "class definitions: the parser is not set up for this run"},
      {"accessor strbuf : float;",
       "accessor definitions: the parser is not set up for this run"},
      {"#include \"defs.qc\"\nfloat",
       "#include: the parser is not set up for this run"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.source);
    ResetMemoryHost();
    // Empties every operation, so each case meets the missing entry it needs instead of one set
    // earlier.
    g_compileOps = CompileOps{};
    EXPECT_THROW(
        {
          Start(c.source);
          ParseType(false, false);
        },
        FatalCompileError);
    EXPECT_NE(Printed().find(c.message), std::string::npos) << Printed();
  }
}

TEST_F(TypesTest, ParsesTypeExpressions) {
  struct Case {
    const char *text;
    const char *name;  // TypeName of the result
  };
  // Nested types show that names go one level deep: "..float" prints the inner record's name,
  // FIELD_TYPE. "Real" and "OBJECT" show that the parser accepts other spellings and letter cases,
  // although FindNamedType is case sensitive.
  const Case cases[] = {
      {"float", "float"},
      {"vector", "vector"},
      {".float", ".float"},
      {".vector", ".vector"},
      {".void()", ".void()"},
      {"..float", ".FIELD_TYPE"},
      {"float*", "float *"},
      {"entity**", "ptr to entity *"},
      {".*float", ".POINTER TYPE"},
      {"void(entity e, optional float f)", "void(entity e, optional float f)"},
      {"float(...)", "float(...)"},
      {"float(float a, ...)", "float(float a, ...)"},
      {"float(float a, ... rest)", "float(float a, ...)"},
      {"void(float, vector)", "void(float, vector)"},
      {"Real", "float"},
      {"OBJECT", "entity"},
      {"pfunc", "void()"},
      {"int", "int"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    QccType *t = Parse(c.text);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Name(t), c.name);
  }
  // Parsing the same text twice must give the same record, and the parser must share pointer
  // records with PointerTo, since other code compares types by address.
  EXPECT_EQ(Parse(".float"), Parse(".float"));
  EXPECT_EQ(Parse("void(float x)"), Parse("void(float x)"));
  EXPECT_EQ(Parse("float*"), PointerTo(type_float));
  QccType *inner = Parse("..float");
  EXPECT_EQ(inner->target->target, type_float);

  QccType *variadic = Parse("float(float a, ... rest)");
  EXPECT_TRUE(variadic->flags & kTypeNamedVariadic);
  // The name after "..." is kept in g_typeParse and not in the type's printed name. That state
  // describes the latest parse, so it has to be read before the next Parse call.
  EXPECT_STREQ(g_typeParse.variadicName, "rest");
  EXPECT_TRUE(g_typeParse.typeHadParamList);
  Parse("void(entity who, float, vector where)");
  ASSERT_EQ(g_typeParse.paramNameCount, 3);
  EXPECT_STREQ(g_typeParse.paramNames[0], "who");
  EXPECT_STREQ(g_typeParse.paramNames[1], "");
  EXPECT_STREQ(g_typeParse.paramNames[2], "where");
  // This list has no "...", so the name "rest" from the parse before it must be gone.
  EXPECT_EQ(g_typeParse.variadicName, nullptr);
  EXPECT_EQ(g_types.paramDepth, 0);
  Parse("float");
  EXPECT_FALSE(g_typeParse.typeHadParamList);
}

TEST_F(TypesTest, CopyModeGivesFreshUnnamedRecords) {
  QccType *copy = Parse("float", true);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, type_float);
  EXPECT_STREQ(copy->name, "float");
  // type_float itself carries kTypeNamed; the copy keeps the name text but not the mark, so it is
  // not a second named "float".
  EXPECT_EQ(copy->flags, 0);
  QccType *fn = Parse("float(float a, ...)", true);
  ASSERT_NE(fn, nullptr);
  // The copy of a function type keeps its one parameter but loses the variadic mark.
  EXPECT_EQ(fn->flags & kTypeVariadic, 0);
  EXPECT_EQ(fn->paramCount, 1u);
  EXPECT_NE(fn, Parse("float(float a, ...)"));
}

TEST_F(TypesTest, ParseErrorsAndTentativeMode) {
  // Tentative mode reports an unknown name by null alone and prints nothing. The same text parsed
  // normally also gives null, but with a message.
  EXPECT_EQ(Parse("nosuchtype", false, true), nullptr);
  EXPECT_EQ(Printed(), "");
  EXPECT_EQ(Parse("nosuchtype"), nullptr);
  EXPECT_NE(Printed().find("\"nosuchtype\" is not a type"), std::string::npos);

  SetKeyword(KeywordInteger, false);
  InitTypes(16384);
  EXPECT_EQ(Parse("int", false, true), nullptr);
  EXPECT_EQ(Parse("integer", false, true), nullptr);
}

TEST_F(TypesTest, StructsAndUnions) {
  QccType *s = Parse("struct { float a; vector b; }");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->kind, kTypeStruct);
  EXPECT_STREQ(s->name, "<struct>");
  // Sizes and offsets count words: the float takes word 0 and the vector words 1 to 3, which makes
  // 4.
  EXPECT_EQ(s->size, 4u);
  ASSERT_EQ(s->paramCount, 2u);
  EXPECT_EQ(s->params[0].offset, 0u);
  EXPECT_EQ(s->params[1].offset, 1u);
  EXPECT_STREQ(s->params[1].name, "b");

  QccType *u = Parse("union { float a; vector b; }");
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->kind, kTypeUnion);
  // Union members all start at offset 0, so the size is that of the largest member, the vector's
  // 3.
  EXPECT_EQ(u->size, 3u);
  EXPECT_EQ(u->params[1].offset, 0u);

  QccType *arr = Parse("struct { float x[4]; float y; }");
  ASSERT_NE(arr, nullptr);
  // The array fills words 0 to 3, so y lands at offset 4 and the size is 5.
  EXPECT_EQ(arr->size, 5u);
  EXPECT_EQ(arr->params[0].arraySize, 4u);
  EXPECT_EQ(arr->params[1].offset, 4u);

  // "," repeats the previous member's type; "*" makes pointers.
  QccType *repeat = Parse("struct { vector a, b; float *p; }");
  ASSERT_NE(repeat, nullptr);
  ASSERT_EQ(repeat->paramCount, 3u);
  EXPECT_EQ(repeat->params[1].type->kind, kTypeVector);
  EXPECT_EQ(repeat->params[1].offset, 3u);
  EXPECT_EQ(repeat->params[2].type, PointerTo(type_float));
  // Two vectors of 3 words and one pointer of 1 word give 7.
  EXPECT_EQ(repeat->size, 7u);

  // A named struct: forward use, then its definition, then reuse.
  QccType *forward = Parse("struct pt");
  ASSERT_NE(forward, nullptr);
  // Size 0 marks a struct that is named but not yet defined. The definition below fills in this
  // same record, so pointers taken earlier see the finished type.
  EXPECT_EQ(forward->size, 0u);
  EXPECT_EQ(Parse("struct pt { float x; float y; }"), forward);
  EXPECT_EQ(forward->size, 2u);
  EXPECT_EQ(FindNamedType("pt"), forward);
  EXPECT_EQ(Parse("pt"), forward);
  EXPECT_EQ(Parse("struct pt"), forward);
  // Named unions take the struct kind and the union layout.
  QccType *nu = Parse("union nu { float x; vector y; }");
  ASSERT_NE(nu, nullptr);
  EXPECT_EQ(nu->kind, kTypeStruct);
  EXPECT_EQ(nu->size, 3u);
}

TEST_F(TypesTest, StructErrors) {
  struct Case {
    const char *text;
    const char *message;
  };
  // The table is not reset between rows, so order counts: the first "struct d" must succeed for
  // the second to be a redefinition. The "wide" struct has 3 + 1 = 4 words, one over the limit for
  // a parameter. A null message means the parse must succeed.
  const Case cases[] = {
      {"struct { float x[0]; }", "cannot cope with 0-sized arrays"},
      {"struct { }", "struct <struct> has no members"},
      {"union e { }", "union e has no members"},
      {"struct { , float x; }", "element missing name"},
      {"struct d { float x; }", nullptr},
      {"struct d { float y; }", "struct d is already defined"},
      // A parameter travels in a three-word slot.
      {"void(struct { vector v; } whole)", nullptr},
      {"void(struct wide { vector v; float f; } w)",
       "parameter w: wide is 4 words, but a parameter holds at most 3"},
      {"void(float a, union { float x[4]; })",
       "parameter (unnamed): <union> is 4 words"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    g_memoryHost.printed.clear();
    QccType *t = Parse(c.text);
    if (c.message) {
      EXPECT_EQ(t, nullptr);
      EXPECT_NE(Printed().find(c.message), std::string::npos) << Printed();
    } else {
      EXPECT_NE(t, nullptr) << Printed();
    }
  }
  // A member of a type not yet defined is dropped with an error.
  g_memoryHost.printed.clear();
  // Registers "later" without a definition. The member b is then left out, and a and c follow each
  // other at offsets 0 and 1, giving two members and size 2. The error is counted, but the parse
  // goes on and returns the struct.
  Parse("struct later");
  QccType *t = Parse("struct self { float a; struct later b; float c; }");
  ASSERT_NE(t, nullptr);
  EXPECT_NE(Printed().find("type later not fully defined yet"),
            std::string::npos);
  EXPECT_EQ(t->paramCount, 2u);
  EXPECT_EQ(t->size, 2u);
  EXPECT_EQ(g_diag.errorCount, 1);
}

TEST_F(TypesTest, ParameterLimitsAndOptionalMarks) {
  // Every parameter has the same name p, so this also relies on repeated names being accepted.
  auto list = [](int count) {
    std::string text = "void(";
    for (int i = 0; i < count; ++i) text += i ? ", float p" : "float p";
    return text + ")";
  };
  QccType *many = Parse(list(136));
  ASSERT_NE(many, nullptr);
  EXPECT_EQ(many->paramCount, 136u);
  EXPECT_EQ(Parse(list(137)), nullptr);
  EXPECT_NE(Printed().find("Too many parameters. Sorry. (limit is 136)"),
            std::string::npos);
  // The failed parse stopped inside a parameter list. The depth must still return to 0, or the
  // next parse would start as if nested.
  EXPECT_EQ(g_types.paramDepth, 0);

  g_memoryHost.printed.clear();
  QccType *opt = Parse("void(float a, optional float b, float c)");
  ASSERT_NE(opt, nullptr);
  EXPECT_FALSE(opt->params[0].optional);
  EXPECT_TRUE(opt->params[1].optional);
  // Once one parameter is optional, the later ones become optional too. Here c lacks the mark, so
  // it is given one and a message is printed, while the parse still succeeds.
  EXPECT_TRUE(opt->params[2].optional);
  EXPECT_NE(Printed().find("optional not specified on all optional args"),
            std::string::npos);

  // inout is a keyword only when enabled; the "__" spelling always works.
  QccType *out = Parse("void(__INOUT float a)");
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->params[0].out);
  // With the keyword off, "inout" is read as a type name, and no such type exists.
  EXPECT_EQ(Parse("void(inout float a)"), nullptr);
  SetKeyword(KeywordInout, true);
  ASSERT_NE(Parse("void(inout float a)"), nullptr);

  EXPECT_EQ(Parse("void(float a, ... 7)"), nullptr);
  EXPECT_NE(Printed().find("\"7\" - not a name"), std::string::npos);
}

TEST_F(TypesTest, ReaccParameterLists) {
  Start("(a : float; arg; vect; ...)");
  // The opening parenthesis has to be consumed first; ParseReaccParamList starts at the first
  // entry.
  ASSERT_TRUE(LexCheckPunct("("));
  QccType *t = ParseReaccParamList(false, type_void);
  // Three entries become parameters; the "..." sets the variadic flag instead of adding a fourth.
  // Entries without a colon, such as arg and vect, get a type but no name.
  EXPECT_EQ(t->paramCount, 3u);
  EXPECT_STREQ(t->params[0].name, "a");
  EXPECT_EQ(t->params[0].type->kind, kTypeFloat);
  EXPECT_STREQ(t->params[1].type->name, "Variant");
  EXPECT_STREQ(t->params[2].type->name, "Vector");
  EXPECT_TRUE(t->flags & kTypeVariadic);
  EXPECT_EQ(Name(t), "void(float a, Variant, Vector, ...)");
  EXPECT_STREQ(g_typeParse.paramNames[0], "a");

  // A void entry ends the list and is not stored.
  Start("(x : void)");
  ASSERT_TRUE(LexCheckPunct("("));
  EXPECT_EQ(ParseReaccParamList(false, type_float)->paramCount, 0u);
  // Reaching the end of the text shows that the closing parenthesis was consumed as well.
  EXPECT_EQ(g_lexer.tokenKind, TokenEof);
}

}  // namespace

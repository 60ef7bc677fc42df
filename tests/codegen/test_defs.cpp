// Definitions: sub-definitions and their storage, find-or-create with the
// redeclaration rules and messages, scopes, field member expansion, class
// member look-up and function records.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/program.h"
#include "compiler/codegen/values.h"
#include "compiler/driver/driver.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/hash.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"
#include "tests/support/memory_run.h"

namespace {

// Runs each test on fresh tables and puts the global state it changed back afterwards.
// Definitions, types and function records all come from the hunk, so nothing made before a Reset
// may be used after it.
class DefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The saving comes before Reset, which overwrites all four of these.
    savedProgram_ = g_program;
    savedFile_ = g_lexer.fileName;
    savedLine_ = g_lexer.line;
    savedOffset_ = g_lexer.fileNameOffset;
    Reset();
  }
  // A fresh hunk, options, tables and types.
  void Reset() {
    // The run must start first: the allocations below need its hunk, and the size of the function
    // table comes from the session's limits.
    ASSERT_TRUE(StartMemoryRun());
    // Clearing the tables drops the list heads and tails of an earlier run, which point into the
    // old hunk.
    g_program = ProgramTables{};
    g_program.functions = static_cast<QccFunction *>(
        HunkAlloc(sizeof(QccFunction) * g_session.limits.maxFunctions));
    // Counting starts at 1, which leaves record 0 unused; the first NewFunction therefore hands
    // out functions[1].
    g_program.numFunctions = 1;
    g_program.numStatements = 1;
    InitDefinitions(1024);
    InitTypes(16384);
    g_lexer.fileName = "a.qc";
    // New definitions are stamped with this file offset and line, so tests expect 10 and 7. The
    // offset also tells a static of this file from one of another.
    g_lexer.fileNameOffset = 10;
    g_lexer.line = 7;
    // A definition keeps its function as a hunk reference.
    body_ = static_cast<QccFunction *>(HunkAlloc(sizeof(QccFunction)));
    body_->name = "body";
  }
  // Hash operations, flags and the current function are set back to defaults, while the program
  // tables and the lexer's position return to what SetUp saved. A current function left set would
  // point into this test's hunk.
  void TearDown() override {
    SelectHashOps(false);
    ResetFlagDefaults();
    g_defs.currentFunction = nullptr;
    g_program = savedProgram_;
    g_lexer.fileName = savedFile_;
    g_lexer.line = savedLine_;
    g_lexer.fileNameOffset = savedOffset_;
  }

  // The names of the definition list, in order.
  static std::vector<std::string> ListNames() {
    std::vector<std::string> names;
    // The walk starts after the head, which is an anchor of the list and no definition itself.
    for (QccDef *d = DefNext(g_program.defHead); d; d = DefNext(d))
      names.push_back(d->name);
    return names;
  }
  // The definition of that exact name in the list.
  static QccDef *InList(const char *name) {
    // Walks the list rather than the hash table, so it also finds sub-definitions that are not
    // entered by name. Unlike LookupDef it adds no reference, which keeps counts undisturbed. Null
    // when no name matches.
    for (QccDef *d = DefNext(g_program.defHead); d; d = DefNext(d))
      if (!std::strcmp(d->name, name)) return d;
    return nullptr;
  }
  // Empties the buffer as it reads, so the next check sees just the text printed since.
  static std::string TakePrinted() {
    std::string text = g_memoryHost.printed;
    g_memoryHost.printed.clear();
    return text;
  }
  // Runs `step`; true when it raised a parse error.
  static bool RaisesError(const std::function<void()> &step) {
    // Other exceptions, such as FatalCompileError, pass through and fail the test instead of
    // counting as a parse error.
    try {
      step();
    } catch (const ParseErrorSignal &) {
      return true;
    }
    return false;
  }
  // Lays out members as they are expanded later. A struct puts each after the one before, so a
  // float and a vector get offsets 0 and 1 and a size of 4. A union puts all at 0 and takes the
  // largest size, here 3.
  static QccType *Struct(TypeKind kind,
                         std::vector<std::pair<const char *, QccType *>> ms) {
    QccType *t = NewType(kind == kTypeUnion ? "<union>" : "<struct>", kind,
                         false);
    t->params = static_cast<QccParam *>(HunkAlloc(sizeof(QccParam) * ms.size()));
    t->paramCount = static_cast<uint32_t>(ms.size());
    uint32_t size = 0;
    for (size_t i = 0; i < ms.size(); ++i) {
      t->params[i].name = ms[i].first;
      t->params[i].type = ms[i].second;
      t->params[i].offset = kind == kTypeUnion ? 0 : size;
      uint32_t s = ms[i].second->size;
      size = kind == kTypeUnion ? std::max(size, s) : size + s;
    }
    t->size = size;
    return t;
  }
  // Builds a signature from its return type and parameters and passes it through InternType, whose
  // result is the type to use from then on.
  static QccType *FunctionType(QccType *ret, std::vector<QccParam> ps) {
    QccType *t = NewType("__function", kTypeFunction, false);
    t->target = ret;
    t->paramCount = static_cast<uint32_t>(ps.size());
    // The extra slot keeps the allocation above zero bytes for a function without parameters.
    t->params = static_cast<QccParam *>(HunkAlloc(sizeof(QccParam) * (ps.size() + 1)));
    std::copy(ps.begin(), ps.end(), t->params);
    return InternType(t);
  }

  // Stands for the function being compiled. It lives on the hunk, so each Reset makes a new one,
  // and tests must read the member again after a Reset.
  QccFunction *body_ = nullptr;
  ProgramTables savedProgram_;
  const char *savedFile_;
  int savedLine_;
  int savedOffset_;
};

// Sub-definitions hold no storage of their own: each keeps its root, the root's block and a word
// offset into it. The test checks this for a vector, a float array and an array of vectors, along
// with which of them the name table knows.
TEST_F(DefsTest, VectorsAndArraysShareTheirRootsStorage) {
  QccDef *v = MakeDef(type_vector, "v", nullptr, 0, nullptr, 0, true, kDefSaved);
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"v", "v_x", "v_y", "v_z"}));
  EXPECT_EQ(v->storageSize, 3u);
  EXPECT_EQ(DefRoot(v), v);
  EXPECT_TRUE(v->saved);
  EXPECT_FALSE(v->notWritten);
  EXPECT_EQ(LastSub(v), InList("v_z"));
  // A root of three words keeps them in its own record, and no other block
  // may be given to it.
  EXPECT_EQ(v->recordKind, kRecordOwnBlock);
  EXPECT_EQ(reinterpret_cast<char *>(DefValue(v)),
            reinterpret_cast<char *>(v) + kOwnBlockHeadBytes);
  EXPECT_THROW(SetDefValue(v, DefValue(v)), FatalCompileError);
  EXPECT_EQ(v->file, 10);
  EXPECT_EQ(v->line, 7);
  for (int i = 0; i < 3; ++i) {
    QccDef *c = InList(i == 0 ? "v_x" : i == 1 ? "v_y" : "v_z");
    // The offset counts words inside the root's block, so the component's word is
    // DefValue(c)[c->offset].
    EXPECT_EQ(c->offset, static_cast<uint32_t>(i));
    EXPECT_EQ(DefRoot(c), v);
    EXPECT_EQ(DefValue(c), DefValue(v));
    EXPECT_EQ(c->type, type_float);
    // The saved mark asked for the vector stays on the root, and its components are left out of
    // the output.
    EXPECT_TRUE(c->notWritten);
    EXPECT_FALSE(c->saved);
    // A component's record is short: it is its own last sub-definition and
    // has no array size or temporary slot, nor may they be set.
    EXPECT_EQ(c->recordKind, kRecordComponent);
    EXPECT_EQ(LastSub(c), c);
    EXPECT_EQ(DefArraySize(c), 0);
    EXPECT_EQ(TempSlotOf(c), nullptr);
    EXPECT_THROW(SetDefValue(c, DefValue(v)), FatalCompileError);
    EXPECT_THROW(SetDefArraySize(c, 2), FatalCompileError);
  }
  // A local vector's components are locals of its function, on its locals
  // chain after it.
  QccDef *w = MakeDef(type_vector, "w", body_, 0, nullptr, 0, true, 0);
  QccDef *wy = InList("w_y");
  // The scope passed for the vector reaches its components, so the lookup of w_y from the same
  // body finds the component itself.
  EXPECT_EQ(DefScope(wy), body_);
  EXPECT_EQ(NextLocal(w), InList("w_x"));
  EXPECT_EQ(NextLocal(InList("w_x")), wy);
  EXPECT_EQ(DefValue(wy), DefValue(w));
  EXPECT_EQ(LookupDef("w_y", body_, -1, 0), wy);
  // The components are entered like the vector itself.
  EXPECT_EQ(LookupDef("v_y", nullptr, -1, 0), InList("v_y"));

  QccDef *a = MakeDef(type_float, "a", nullptr, 3, nullptr, 0, true, kDefSaved);
  // Marks fall the other way round than for a vector: the array as a whole is neither written nor
  // saved, and its elements carry the saved mark instead.
  EXPECT_TRUE(a->notWritten);
  EXPECT_FALSE(a->saved);
  EXPECT_EQ(DefArraySize(a), 3);
  EXPECT_EQ(a->storageSize, 3u);
  for (int i = 0; i < 3; ++i) {
    std::string name = "a[" + std::to_string(i) + "]";
    QccDef *e = InList(name.c_str());
    ASSERT_NE(e, nullptr) << name;
    EXPECT_EQ(e->offset, static_cast<uint32_t>(i));
    EXPECT_EQ(DefValue(e), DefValue(a));
    EXPECT_EQ(DefRoot(e), a);
    // Elements count as referenced and initialised from the start, although nothing has used or
    // set them here.
    EXPECT_TRUE(e->referenced);
    EXPECT_EQ(e->initialised, 1);
    EXPECT_EQ(DefArraySize(e), 0);
    EXPECT_TRUE(e->saved);
  }
  EXPECT_EQ(LastSub(a), InList("a[2]"));
  EXPECT_EQ(LookupDef("a[1]", nullptr, -1, 0), nullptr);  // only a is entered

  // Cuts the list behind its head so that ListNames shows just what follows. The tail must go back
  // too, or the next definition would be linked behind the dropped ones. The name table is not
  // touched by this.
  SetDefNext(g_program.defHead, nullptr);
  g_program.defTail = g_program.defHead;
  QccDef *va = MakeDef(type_vector, "va", nullptr, 2, nullptr, 0, false, 0);
  // The components of the whole come first, then each element followed directly by its own
  // components.
  EXPECT_EQ(ListNames(),
            (std::vector<std::string>{"va", "va_x", "va_y", "va_z", "va[0]",
                                      "va[0]_x", "va[0]_y", "va[0]_z", "va[1]",
                                      "va[1]_x", "va[1]_y", "va[1]_z"}));
  // Element i begins at word 3i and its component k lies at 3i + k, so va[1] is at 3 and va[1]_z
  // at 3 + 2 = 5. Two vectors take six words in all.
  EXPECT_EQ(InList("va[1]")->offset, 3u);
  EXPECT_EQ(InList("va[1]_z")->offset, 5u);
  EXPECT_EQ(va->storageSize, 6u);
  EXPECT_EQ(LookupDef("va", nullptr, -1, 0), nullptr);  // not entered

  // A negative size and a definition with neither type nor name yield null instead of raising an
  // error.
  EXPECT_EQ(MakeDef(type_float, "neg", nullptr, -2, nullptr, 0, true, 0), nullptr);
  EXPECT_EQ(MakeDef(nullptr, nullptr, nullptr, 0, nullptr, 0, true, 0), nullptr);
}

// Storage blocks are packed by the word, across the chunks they come from,
// and a block larger than a chunk gets one of its own: each definition
// keeps the words written into it whatever is made after it.
TEST_F(DefsTest, StorageBlocksArePackedByTheWordAndKeptApart) {
  struct Made {
    QccDef *def;
    uint32_t words;
  };
  std::vector<Made> made;
  // Every hundredth array has 400 elements, and every third is of vectors. Number 99 is both and
  // takes 1200 words, while number 199 takes 400 and most others take one or three.
  for (int i = 0; i < 700; ++i) {
    // Arrays, whose blocks are not kept in their records; now and then a
    // big one.
    int32_t count = i % 100 == 99 ? 400 : 1;
    QccType *type = i % 3 == 0 ? type_vector : type_float;
    std::string name = "s" + std::to_string(i);
    QccDef *d = MakeDef(type, name.c_str(), nullptr, count, nullptr, 0, false, 0);
    made.push_back({d, d->storageSize});
    // Each word gets a value found nowhere else: the definition's number above bit 12 and the
    // word's index below. The largest index is 1199, under 4096, so the two parts do not overlap.
    for (uint32_t w = 0; w < d->storageSize; ++w) DefValue(d)[w] = uint32_t(i) << 12 | w;
  }
  // Numbers 1 and 2 are both single floats made one after the other, so their blocks are
  // neighbours. The casts to char pointers make the difference one of bytes.
  EXPECT_EQ(reinterpret_cast<char *>(DefValue(made[2].def)) -
                reinterpret_cast<char *>(DefValue(made[1].def)),
            4);  // a one-word block takes four bytes
  // The check runs after all blocks are made and filled. Had two of them shared a word, the later
  // write would have replaced the earlier pattern.
  for (size_t i = 0; i < made.size(); ++i)
    for (uint32_t w = 0; w < made[i].words; ++w)
      ASSERT_EQ(DefValue(made[i].def)[w], uint32_t(i) << 12 | w) << i;
}

// Struct members become sub-definitions named with a dot, and a vector member brings its own
// components. Each part of the test cuts the list first, so the expected names are those of one
// definition.
TEST_F(DefsTest, StructMembersAndFieldComponents) {
  QccType *fn = FunctionType(type_void, {});
  QccType *s = Struct(kTypeStruct, {{"a", type_float}, {"b", type_vector},
                                    {"f", fn}, {"v", type_void}});
  QccDef *d = MakeDef(s, "s", nullptr, 0, nullptr, 0, true, kDefSaved);
  EXPECT_FALSE(d->saved);
  // The void member v takes no sub-definition, so the list ends with s.f.
  EXPECT_EQ(ListNames(),
            (std::vector<std::string>{"s", "s.a", "s.b", "s.b_x", "s.b_y",
                                      "s.b_z", "s.f"}));
  // Offsets run on through the members: a at 0, the vector b at 1 to 3, and f at 4. The component
  // b_z is counted from the struct's root, 1 + 2 = 3, and not from b.
  EXPECT_EQ(InList("s.b")->offset, 1u);
  EXPECT_EQ(InList("s.b")->constant, 1);
  EXPECT_EQ(InList("s.b_z")->offset, 3u);
  EXPECT_EQ(InList("s.f")->offset, 4u);
  EXPECT_EQ(InList("s.f")->initialised, 1);
  EXPECT_EQ(DefRoot(InList("s.a")), d);
  // Members are reached through the struct; the name "s.a" is not in the name table.
  EXPECT_EQ(LookupDef("s.a", nullptr, -1, 0), nullptr);

  // Arrays of structs expand each element, not the whole.
  SetDefNext(g_program.defHead, nullptr);
  g_program.defTail = g_program.defHead;
  QccType *pair = Struct(kTypeStruct, {{"x", type_float}, {"y", type_float}});
  // Each pair is two words, so p[1] starts at 2 and p[1].y lies at 2 + 1 = 3.
  MakeDef(pair, "p", nullptr, 2, nullptr, 0, true, 0);
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"p", "p[0]", "p[0].x",
                                                   "p[0].y", "p[1]", "p[1].x",
                                                   "p[1].y"}));
  EXPECT_EQ(InList("p[1].y")->offset, 3u);

  // A field of a vector gets three float-field components.
  SetDefNext(g_program.defHead, nullptr);
  g_program.defTail = g_program.defHead;
  MakeDef(FieldOf(type_vector), "origin", nullptr, 0, nullptr, 0, true, 0);
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"origin", "origin_x",
                                                   "origin_y", "origin_z"}));
  EXPECT_EQ(InList("origin_y")->type, type_floatfield);
  // These components are written out, unlike those of a plain vector.
  EXPECT_FALSE(InList("origin_y")->notWritten);

  // Anonymous storage: strip-only sub-definitions, no table entry.
  QccDef *anon = MakeAnonymousDef(s, body_, 0);
  ASSERT_NE(anon, nullptr);
  // The storage has no name, so its members begin with the dot.
  EXPECT_TRUE(InList(".a")->notWritten);
  EXPECT_TRUE(anon->local);
}

// Follows counts and visibility of a plain and a static local made in the same body.
TEST_F(DefsTest, LocalsChainAndReferenceCounts) {
  g_defs.currentFunction = body_;
  QccDef *x = FindOrCreateDef(type_float, "x", body_, kDefCreate, 0, 0);
  QccDef *s = FindOrCreateDef(type_float, "s", body_, kDefCreate, 0, kDefStatic);
  EXPECT_TRUE(x->local);
  EXPECT_EQ(DefScope(x), body_);
  // A static local is scoped to the body but is no local of it: it stays off the locals chain,
  // whose tail is still x although s was made later.
  EXPECT_FALSE(s->local);
  EXPECT_EQ(g_program.localTail, x);
  // Creating hands out one counted reference, and each successful lookup adds another, so the
  // count goes from 1 to 2 below.
  EXPECT_EQ(x->refCount, 1);
  EXPECT_EQ(LookupDef("x", body_, -1, 0), x);
  EXPECT_EQ(x->refCount, 2);
  // Not visible from another function or at file scope.
  QccFunction other{};
  EXPECT_EQ(LookupDef("x", &other, -1, 0), nullptr);
  EXPECT_EQ(LookupDef("x", nullptr, -1, 0), nullptr);
  // A static local is visible from functions nested in its own.
  QccFunction nested{};
  // Visibility of a static local follows the enclosing link from the function that asks. The plain
  // local x stays hidden along the same link, as the second lookup shows.
  nested.enclosing = body_;
  EXPECT_EQ(LookupDef("s", &nested, -1, 0), s);
  EXPECT_EQ(LookupDef("x", &nested, -1, 0), nullptr);

  QccRef ref = FindOrCreateRef(nullptr, "x", body_, kDefLookup, 0, 0);
  EXPECT_EQ(ref.base.def, x);
  EXPECT_EQ(ref.base.offset, 0);
  EXPECT_EQ(ref.type, type_float);
  // An unknown name in lookup mode gives an empty reference, with no definition and no type, and
  // raises no error.
  QccRef none = FindOrCreateRef(nullptr, "nothing", body_, kDefLookup, 0, 0);
  EXPECT_EQ(none.base.def, nullptr);
  EXPECT_EQ(none.type, nullptr);
}

// Each row makes two declarations of one name on fresh tables and states what the second must
// yield and print.
TEST_F(DefsTest, RedeclarationRules) {
  // Types are named by choice: each case starts with a fresh type table.
  enum TypeChoice { kNoType, kFloat, kString, kVector, kFnA, kFnB };
  // Turns a choice into a type at the moment of declaring. The table is built once, but each case
  // resets the type table and the hunk, so a type pointer kept in a row would be stale.
  auto resolve = [](TypeChoice choice) -> QccType * {
    switch (choice) {
      case kNoType: return nullptr;
      case kFloat: return type_float;
      case kString: return type_string;
      case kVector: return type_vector;
      case kFnA: return FunctionType(type_void, {});
      case kFnB:
        return FunctionType(type_float, {QccParam{type_float, 0, 0, 0, 0, "a"}});
    }
    return nullptr;
  };
  // One call of FindOrCreateDef together with the state it depends on: the body it is made in and
  // the file it is read from.
  struct Decl {
    TypeChoice type;
    bool local;  // in the function body, with its scope
    int mode;
    int32_t arraySize;
    uint32_t flags;
    // Becomes the lexer's file offset. A row with 10 first and 11 second declares the name from
    // two different files, which matters for statics.
    int file;
  };
  // kSame means the first definition is returned again, kNew another one, kNull none at all, and
  // kError that a parse error is raised.
  enum Outcome { kSame, kNew, kNull, kError };
  struct Case {
    const char *what;
    const char *name;
    Decl first, second;
    Outcome outcome;
    const char *message;  // expected in the printed text; "" for silence
  };
  const Decl globalFloat{kFloat, false, kDefCreate, 0, 0, 10};
  const Decl localFloat{kFloat, true, kDefCreate, 0, 0, 10};
  // In the mismatch messages the new type is named first and the earlier one follows "should be".
  // The last row opens with a mere lookup of an unknown name, which makes nothing, so its second
  // step is still the first declaration of x.
  const Case cases[] = {
      {"prototype then definition", "x", globalFloat, globalFloat, kSame, ""},
      {"global again in mode 2", "x", globalFloat,
       {kFloat, false, kDefCreateUnique, 0, 0, 10}, kSame, ""},
      {"local twice", "x", localFloat, localFloat, kSame,
       "x duplicate definition ignored"},
      {"local twice in mode 2", "x", localFloat,
       {kFloat, true, kDefCreateUnique, 0, 0, 10}, kError,
       "Duplicate definition of x."},
      {"static local then plain", "x", {kFloat, true, kDefCreate, 0, kDefStatic, 10},
       localFloat, kSame, "nonstatic redeclaration of x ignored"},
      {"plain local then static", "x", localFloat,
       {kFloat, true, kDefCreate, 0, kDefStatic, 10}, kError,
       "static redefinition of x follows non-static definition."},
      {"global type change", "x", globalFloat,
       {kString, false, kDefCreate, 0, 0, 10}, kError,
       "Type mismatch on redeclaration of x. string, should be float"},
      {"local type change", "x", localFloat,
       {kVector, true, kDefCreate, 0, 0, 10}, kError,
       "Type mismatch on redeclaration of x. vector, should be float"},
      {"array sizes", "x", {kFloat, false, kDefCreate, 2, 0, 10},
       {kFloat, false, kDefCreate, 3, 0, 10}, kError,
       "Array sizes for redecleration of x do not match"},
      {"local beside a global", "x", globalFloat, localFloat, kNew,
       "Local \"x\" hides global with same name and type"},
      {"local of another kind beside a global", "x", globalFloat,
       {kString, true, kDefCreate, 0, 0, 10}, kNew, ""},
      {"local beside another file's static", "x",
       {kFloat, false, kDefCreate, 0, kDefStatic, 10},
       {kFloat, true, kDefCreate, 0, 0, 11}, kNew, ""},
      {"static of another file", "x", {kFloat, false, kDefCreate, 0, kDefStatic, 10},
       {kNoType, false, kDefLookup, 0, 0, 11}, kNull, "x defined static"},
      {"static of another file, silent", "x",
       {kFloat, false, kDefCreate, 0, kDefStatic, 10},
       {kNoType, false, kDefLookup, 0, kDefSilent, 11}, kNull, ""},
      {"static of another file, made again", "x",
       {kFloat, false, kDefCreate, 0, kDefStatic, 10},
       {kFloat, false, kDefCreate, 0, 0, 11}, kNew, ""},
      {"wrongly declared builtin", "droptofloor", {kFnA, false, kDefCreate, 0, 0, 10},
       {kFnB, false, kDefCreate, 0, 0, 10}, kSame,
       "droptofloor builtin was wrongly defined as float(float a). ignoring "
       "invalid dupe definition"},
      {"other function type change", "f", {kFnA, false, kDefCreate, 0, 0, 10},
       {kFnB, false, kDefCreate, 0, 0, 10}, kError,
       "Type mismatch on redeclaration of f. float(float a), should be void()"},
      {"array without size", "x", {kFloat, false, kDefLookup, 0, 0, 10},
       {kFloat, false, kDefCreate, -1, 0, 10}, kError,
       "First declaration of array x with no size"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs once for the whole test, so each row has to clear the definitions of the row
    // before it.
    Reset();
    auto declare = [&](const Decl &d) {
      g_lexer.fileNameOffset = d.file;
      // The current function and the scope argument are set together, so a local declaration is
      // also read as being inside the body.
      g_defs.currentFunction = d.local ? body_ : nullptr;
      return FindOrCreateDef(resolve(d.type), c.name, d.local ? body_ : nullptr, d.mode,
                             d.arraySize, d.flags);
    };
    QccDef *first = declare(c.first);
    // Drops what the first declaration printed; the row judges the second alone.
    TakePrinted();
    QccDef *second = nullptr;
    // When the call raises an error the assignment does not take place and second stays null.
    bool error = RaisesError([&] { second = declare(c.second); });
    std::string printed = TakePrinted();
    // Checked for every row, so an unexpected error fails a kSame, kNew or kNull row too.
    EXPECT_EQ(error, c.outcome == kError);
    if (c.outcome == kSame) {
      EXPECT_EQ(second, first);
    } else if (c.outcome == kNew) {
      EXPECT_TRUE(second && second != first);
    } else if (c.outcome == kNull) {
      EXPECT_EQ(second, nullptr);
    }
    // A text needs to occur somewhere in the output, but an empty one demands that nothing at all
    // was printed.
    if (*c.message) {
      EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
    } else {
      EXPECT_EQ(printed, "");
    }
  }
}

// A global function may be declared again with more optional arguments: the definition stays and
// takes over the wider type, with a warning.
TEST_F(DefsTest, OptionalArgumentsWidenAFunctionsType) {
  QccType *narrow = FunctionType(type_float, {QccParam{type_float, 0, 0, 0, 0, "a"}});
  // The 1 in the second parameter's record is what marks b as optional, as the "optional vector b"
  // in the message shows.
  QccType *wide = FunctionType(
      type_float, {QccParam{type_float, 0, 0, 0, 0, "a"},
                   QccParam{type_vector, 1, 0, 0, 0, "b"}});
  QccDef *f = FindOrCreateDef(narrow, "f", nullptr, kDefCreate, 0, 0);
  EXPECT_EQ(FindOrCreateDef(wide, "f", nullptr, kDefCreate, 0, 0), f);
  // The type is replaced on the definition already handed out, so earlier users of f see the wider
  // signature too.
  EXPECT_EQ(f->type, wide);
  EXPECT_NE(TakePrinted().find("Optional arguments differ on redeclaration of "
                               "f. float(float a, optional vector b), should "
                               "be float(float a)"),
            std::string::npos);
  // Inside a body the looser rule does not apply.
  g_defs.currentFunction = body_;
  QccDef *g = FindOrCreateDef(narrow, "g", nullptr, kDefCreate, 0, 0);
  EXPECT_TRUE(RaisesError([&] {
    FindOrCreateDef(wide, "g", nullptr, kDefCreate, 0, 0);
  }));
  // The refused declaration must not have changed the type before raising its error.
  EXPECT_EQ(g->type, narrow);
}

// Names that begin with "autocvar_" are held to be globals that are used and not constant,
// whatever the declaration asked for; each correction is announced.
TEST_F(DefsTest, AutocvarsBecomeUsedGlobals) {
  g_defs.currentFunction = body_;
  QccDef *a = FindOrCreateDef(type_float, "autocvar_x", body_, kDefCreate, 0, 0);
  // The definition was asked for with the body as its scope, and the promotion clears that scope
  // as well as the local mark.
  EXPECT_EQ(DefScope(a), nullptr);
  EXPECT_TRUE(a->used);
  EXPECT_FALSE(a->local);
  EXPECT_NE(TakePrinted().find("Autocvar \"autocvar_x\" defined with local "
                               "scope. promoting to global."),
            std::string::npos);
  g_defs.currentFunction = nullptr;
  QccDef *c = FindOrCreateDef(type_float, "autocvar_c", nullptr, kDefCreate, 0,
                              kDefConstant | kDefStrip);
  // The constant mark is taken back, but kDefStrip is respected: unlike the first autocvar, this
  // one is not marked as used.
  EXPECT_EQ(c->constant, 0);
  EXPECT_FALSE(c->used);
  EXPECT_NE(TakePrinted().find("defined as constant. attempting to correct"),
            std::string::npos);
  // A look-up is no creation: nothing is said.
  EXPECT_EQ(LookupDef("autocvar_x", body_, -1, 0), a);
  EXPECT_EQ(TakePrinted(), "");
}

// Look-ups answer the innermost visible definition before and after the
// global table has grown, whether the name given is the stored copy or
// another copy of its text, and never one spelt in another case unless
// names ignore case.
TEST_F(DefsTest, LookupsKeepTheirAnswersAsTheGlobalTableGrows) {
  // A global and a local share the name x, so the answer depends on who asks: the body gets the
  // local, another function or file scope gets the global.
  QccDef *global = FindOrCreateDef(type_float, "x", nullptr, kDefCreate, 0, 0);
  g_defs.currentFunction = body_;
  QccDef *local = FindOrCreateDef(type_float, "x", body_, kDefCreate, 0, 0);
  g_defs.currentFunction = nullptr;
  QccFunction *other = static_cast<QccFunction *>(HunkAlloc(sizeof(QccFunction)));
  std::vector<QccDef *> made;
  // Captures the list by reference, so the same checks run with no extra names at first and with
  // all of them later.
  auto check = [&](const char *when) {
    SCOPED_TRACE(when);
    // A copy has another address than the stored name, which rules out a match by pointer alone.
    std::string copy = "x";
    EXPECT_EQ(LookupDef(copy.c_str(), body_, -1, 0), local);
    EXPECT_EQ(LookupDef("x", other, -1, 0), global);
    EXPECT_EQ(LookupDef("x", nullptr, -1, 0), global);
    EXPECT_EQ(LookupDef("X", body_, -1, 0), nullptr);
    // Looks up every 97th name, 31 of the 3000, as a sample across the whole range.
    for (size_t i = 0; i < made.size(); i += 97) {
      std::string name = "g" + std::to_string(i);
      EXPECT_EQ(LookupDef(name.c_str(), body_, -1, 0), made[i]) << name;
    }
  };
  check("before growing");
  for (int i = 0; i < 3000; ++i) {
    std::string name = "g" + std::to_string(i);
    made.push_back(FindOrCreateDef(type_float, name.c_str(), nullptr, kDefCreate, 0, 0));
  }
  check("after growing");
  // Changes the hash operations on a table already filled. Names entered under the exact rules
  // must still be found by the ones that ignore case, so "X" now leads to x.
  SelectHashOps(true);
  EXPECT_EQ(LookupDef("X", body_, -1, 0), local);
  EXPECT_EQ(LookupDef("X", nullptr, -1, 0), global);
}

// One definition filed twice under its name (an enum member declared again
// with the same value names the same immediate) is passed over once by a
// search that does not take it: making a local of that name used to search
// the globals for ever.
TEST_F(DefsTest, ADefinitionFiledTwiceIsSearchedPastOnce) {
  // Both sets of hash operations have their own search for the next match, so the case runs with
  // each.
  for (bool caseInsensitive : {false, true}) {
    SCOPED_TRACE(caseInsensitive ? "names ignore case" : "exact names");
    Reset();
    SelectHashOps(caseInsensitive);
    // Made without being entered by name, so the two calls below are its sole entries in the
    // table.
    QccDef *global = MakeDef(type_float, "red", nullptr, 0, nullptr, 0, false, 0);
    // Each filing needs an entry of its own; it is the definition that is shared, not the entry.
    g_hashOps.add(g_defs.globals, "red", global, NewHashEntry());
    g_hashOps.add(g_defs.globals, "red", global, NewHashEntry());
    g_defs.currentFunction = body_;
    // The search meets the global under both entries, takes neither because a local is wanted, and
    // has to reach the end of the chain before the local can be made.
    QccDef *local = FindOrCreateDef(type_float, "red", body_, kDefCreate, 0, 0);
    ASSERT_NE(local, nullptr);
    EXPECT_NE(local, global);
    EXPECT_EQ(DefScope(local), body_);
    EXPECT_NE(TakePrinted().find("Local \"red\" hides global"), std::string::npos);
    // The doubled entries must not hide the new local from its body, nor the global from file
    // scope.
    EXPECT_EQ(LookupDef("red", body_, -1, 0), local);
    EXPECT_EQ(LookupDef("red", nullptr, -1, 0), global);
    g_defs.currentFunction = nullptr;
  }
}

TEST_F(DefsTest, CaseInsensitiveLookupPrefersTheExactName) {
  SelectHashOps(true);
  // Both spellings fall together when case is ignored, yet the second declaration must make a
  // definition of its own because its exact name is new.
  QccDef *lower = FindOrCreateDef(type_float, "foo", nullptr, kDefCreate, 0, 0);
  QccDef *upper = FindOrCreateDef(type_float, "Foo", nullptr, kDefCreate, 0, 0);
  EXPECT_NE(lower, upper);
  EXPECT_EQ(LookupDef("Foo", nullptr, -1, 0), upper);
  EXPECT_EQ(LookupDef("foo", nullptr, -1, 0), lower);
  EXPECT_EQ(LookupDef("FOO", nullptr, -1, 0), upper);  // newest hit
}

// FlagKce decides what a clash does: with it on, the keyword and the variable live side by side;
// with it off, the keyword is switched off so that the name can be used.
TEST_F(DefsTest, KeywordNamesWarnAndMayDisableTheKeyword) {
  SetFlag(FlagKce, true);
  MakeDef(type_float, "var", nullptr, 0, nullptr, 0, true, 0);
  EXPECT_NE(TakePrinted().find("\"var\" keyword used as variable name - coexisting"),
            std::string::npos);
  EXPECT_TRUE(KeywordOn(KeywordVar));
  SetFlag(FlagKce, false);
  MakeDef(type_float, "for", nullptr, 0, nullptr, 0, true, 0);
  EXPECT_NE(TakePrinted().find("\"for\" keyword used as variable name - disabling"),
            std::string::npos);
  EXPECT_FALSE(KeywordOn(KeywordFor));
  // Once off, no second warning; "break" of function type is no clash.
  MakeDef(type_float, "for", nullptr, 0, nullptr, 0, false, 0);
  MakeDef(FunctionType(type_void, {}), "break", nullptr, 0, nullptr, 0, true, 0);
  MakeDef(type_float, "player", nullptr, 0, nullptr, 0, true, 0);
  // One check covers the three definitions above, as output gathers until it is taken.
  EXPECT_EQ(TakePrinted(), "");
  EXPECT_TRUE(KeywordOn(KeywordBreak));
}

// Expanding a field of a struct makes one field definition for each member and moves the caller's
// counter past the words they take. The value stored in a field definition is its place in the
// entity.
TEST_F(DefsTest, FieldMembersOfStructsAndUnions) {
  QccType *s = Struct(kTypeStruct, {{"a", type_float}, {"b", type_vector}});
  int32_t counter = 10;
  ExpandFieldMembers(FieldOf(s), "", nullptr, &counter, 0);
  // The float takes place 10 and the vector 11 to 13, so the next free place is 14.
  EXPECT_EQ(counter, 14);
  QccDef *a = LookupDef("a", nullptr, -1, 0);
  QccDef *b = LookupDef("b", nullptr, -1, 0);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->type->kind, kTypeField);
  // The value is read at the definition's own offset because a component shares its root's block:
  // b_z has offset 2 there and holds 13.
  EXPECT_EQ(DefValue(a)[a->offset], 10u);
  EXPECT_EQ(DefValue(b)[b->offset], 11u);
  QccDef *bz = LookupDef("b_z", nullptr, -1, 0);
  ASSERT_NE(bz, nullptr);
  EXPECT_EQ(DefValue(bz)[bz->offset], 13u);
  EXPECT_EQ(a->refCount, 1);  // the look-up's only; expansion released its own

  QccType *u = Struct(kTypeUnion, {{"p", type_float}, {"q", type_vector}});
  counter = 20;
  ExpandFieldMembers(FieldOf(u), "", nullptr, &counter, 0);
  // Both members start at 20, and the counter moves by the larger of them, the three words of the
  // vector.
  EXPECT_EQ(counter, 23);
  QccDef *q = LookupDef("q", nullptr, -1, 0);
  EXPECT_EQ(DefValue(q)[q->offset], 20u);

  // Nested members are named after their base; later fields do not overlap.
  QccType *outer = Struct(kTypeStruct, {{"n", u}, {"c", type_float}});
  counter = 30;
  ExpandFieldMembers(FieldOf(outer), "", nullptr, &counter, 0);
  QccDef *np = LookupDef("n.p", nullptr, -1, 0);
  QccDef *c = LookupDef("c", nullptr, -1, 0);
  ASSERT_TRUE(np && c);
  // The union n takes places 30 to 32 and its member p starts where n does. The float c follows at
  // 33, which leaves the counter at 34.
  EXPECT_EQ(DefValue(np)[np->offset], 30u);
  EXPECT_EQ(DefValue(c)[c->offset], 33u);
  EXPECT_EQ(counter, 34);
  ASSERT_NE(InList("n"), nullptr);
  EXPECT_EQ(DefValue(InList("n"))[0], 30u);

  // Expanding the same members again conflicts.
  TakePrinted();
  // The counter now stands at 34 while a was given place 10, so the offsets disagree. The existing
  // definition is kept and the clash reported, with no exception.
  ExpandFieldMembers(FieldOf(s), "", nullptr, &counter, 0);
  EXPECT_NE(TakePrinted().find("conflicting offsets for union/struct expansion "
                               "of a. Ignoring new def."),
            std::string::npos);
}

// Checks the member search through a class and its parent, then the numbering and contents of
// function records up to the table's limit.
TEST_F(DefsTest, ClassMembersAndFunctionRecords) {
  QccType *fn = FunctionType(type_void, {});
  QccType *cls = NewType("monster", kTypeEntity, true);
  cls->parent = type_entity;
  cls->params = static_cast<QccParam *>(HunkAlloc(sizeof(QccParam)));
  cls->params[0] = QccParam{fn, 0, 0, 0, 0, "think"};
  cls->paramCount = 1;
  QccType *sub = NewType("ogre", kTypeEntity, true);
  sub->parent = cls;
  // A method's slot is a global field whose name joins the class, "::__m" and the member. The
  // search for think starts at ogre, which has no such member, and finds it at the parent monster.
  QccDef *slot = FindOrCreateDef(FieldOf(fn), "monster::__mthink", nullptr,
                                 kDefCreate, 0, 0);
  QccDef *origin = FindOrCreateDef(FieldOf(type_vector), "origin", nullptr,
                                   kDefCreate, 0, 0);
  FindOrCreateDef(type_float, "time", nullptr, kDefCreate, 0, 0);
  EXPECT_EQ(FindClassMember("think", sub), slot);
  // No class here lists origin; it is found as an ordinary field of the entity.
  EXPECT_EQ(FindClassMember("origin", sub), origin);
  // A global called time exists, but it is a float and not a field, so it does not count as a
  // member.
  EXPECT_EQ(FindClassMember("time", sub), nullptr);

  QccDef *def = MakeDef(fn, "touch", nullptr, 0, nullptr, 0, true, 0);
  QccFunction *f = NewFunction(def, 5);
  EXPECT_EQ(f, &g_program.functions[1]);
  EXPECT_EQ(f->builtin, 5);
  // A builtin has no body among the statements, which -1 stands for.
  EXPECT_EQ(f->firstStatement, -1);
  EXPECT_STREQ(f->name, "touch");
  EXPECT_EQ(f->type, fn);
  EXPECT_EQ(f->fileOffset, 10);
  // A function with a body starts at the current statement count, so an easily recognised count is
  // set before making one.
  g_program.numStatements = 42;
  g_defs.currentFunction = f;
  QccFunction *anon = NewFunctionForBody(nullptr, fn);
  EXPECT_EQ(anon->firstStatement, 42);
  EXPECT_STREQ(anon->name, "");
  // The function being compiled at that moment becomes the enclosing one. Lookups follow this link
  // to find static locals.
  EXPECT_EQ(anon->enclosing, f);
  EXPECT_EQ(g_program.numFunctions, 3);

  // The limit is set to the count already reached, so the very next record must be refused.
  g_session.limits.maxFunctions = 3;
  TakePrinted();
  EXPECT_TRUE(RaisesError([&] { NewFunction(def, 0); }));
  EXPECT_NE(TakePrinted().find("Too many functions - 3\nAdd \"MAX_FUNCTIONS\" "
                               "\"4096\" to qcc.cfg"),
            std::string::npos);
}

// The result depends on FlagParms: 28 with the flag off, when no definitions are made, and 1 with
// it on, when RETURN and the parameters exist as named definitions.
TEST_F(DefsTest, ParmDefinitions) {
  EXPECT_EQ(MakeParmDefinitions(), 28);
  EXPECT_EQ(LookupDef("RETURN", nullptr, -1, 0), nullptr);
  SetFlag(FlagParms, true);
  EXPECT_EQ(MakeParmDefinitions(), 1);
  QccDef *p7 = LookupDef("PARM7", nullptr, -1, 0);
  ASSERT_NE(p7, nullptr);
  EXPECT_EQ(p7->type, type_vector);
  // Marked as used from the start, although no code in the test refers to it.
  EXPECT_TRUE(p7->used);
  EXPECT_NE(LookupDef("RETURN", nullptr, -1, 0), nullptr);
}

}  // namespace

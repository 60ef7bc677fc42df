// Arrays read and written by a variable index: the instructions chosen on
// each target, the calls of the accessor functions, and the generated
// bodies of those accessors.
#include "compiler/codegen/array_accessors.h"
#include "compiler/language/types.h"
#include "tests/parser/test_statements_fixture.h"

namespace {

// Every test source is compiled after these declarations, and the array sizes pick the accessor
// shape: three elements are tested one by one, ten are searched by thresholds, thirty are read
// through groups of three words. The function error must be declared because the generated bounds
// checks call it.
const char kDecls[] =
    "float i, x;\n"
    "float a[10];\n"
    "float three[3];\n"
    "float big[30];\n"
    "vector v[4];\n"
    "void(string e) error = #10;\n";

class ArrayAccessorTest : public StatementTest {
 protected:
  // Compiles the declarations and `source`, then generates the bodies of
  // the accessors it declared, as the finish does.
  void CompileOk(const std::string &source, std::vector<std::string> args = {}) {
    // A failed ASSERT leaves only CompileOk, not the test that called it, so the caller's own
    // checks still run afterwards.
    ASSERT_TRUE(Compile(std::string(kDecls) + source, args)) << Printed();
    // The next definition is looked up after the body is generated, so one that generation links
    // in further down the list is still reached. The initialised test skips accessors that already
    // have a body.
    for (QccDef *d = DefNext(g_program.defHead); d; d = DefNext(d))
      if (d->type && d->type->kind == kTypeFunction && !d->initialised &&
          IsArrayAccessorName(d->name))
        GenerateArrayAccessor(d);
    // Counted after the loop, so errors raised while generating accessor bodies fail the test too.
    EXPECT_EQ(g_diag.errorCount, 0) << Printed();
    EXPECT_EQ(CountPrinted("INTERNAL"), 0) << Printed();
  }
  static bool Has(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
  }
};

TEST_F(ArrayAccessorTest, ReadsByTarget) {
  struct Case {
    const char *target;
    const char *body;  // of "void() t = { x = a[i]; }"
  } cases[] = {
      {"-Tid", "CALL1 ArrayGet*a"},
      {"-Tdp", "CALL1H ArrayGet*a"},
      {"-Tjex", "C_FTOI i, -, t1; BOUNDCHECK t1, 10; LOADA_F a, t1, t2"},
      {"-Thexen2", "FETCH_GBL_F a, i, t1"},
  };
  // The index is checked against 10, the element count, only where the read is done inline with
  // BOUNDCHECK; the calling targets leave the check to the getter.
  for (const Case &c : cases) {
    CompileOk("void() t = { x = a[i]; };", {c.target});
    std::string body = Body("t");
    EXPECT_TRUE(Has(body, c.body)) << c.target << ": " << body;
    // An accessor may be declared only where the read calls it, so on the other two targets the
    // lookup must find nothing.
    EXPECT_EQ(FindFunction("ArrayGet*a") != nullptr, Has(c.body, "ArrayGet")) << c.target;
  }
}

// Reads and writes are chosen separately: -Thexen2 fetches inline but calls the setter, while -Tdp
// calls the getter but stores through a computed address.
TEST_F(ArrayAccessorTest, WritesByTarget) {
  struct Case {
    const char *target;
    const char *body;  // of "void() t = { a[i] = x; }"
  } cases[] = {
      {"-Tid", "CALL2 ArraySet*a"},
      {"-Thexen2", "CALL2H ArraySet*a"},
      {"-Tdp", "GLOBALADDRESS a, t1, t2; STOREP_F x, t2"},
      {"-Tjex", "GLOBALADDRESS a, t1, t2; STOREP_F x, t2"},
  };
  for (const Case &c : cases) {
    CompileOk("void() t = { a[i] = x; };", {c.target});
    std::string body = Body("t");
    EXPECT_TRUE(Has(body, c.body)) << c.target << ": " << body;
  }
}

TEST_F(ArrayAccessorTest, SmallSetterBody) {
  CompileOk("void() t = { three[i] = x; };");
  // Jumps count from their own statement. With BITAND as 0, the IF at 2 (+15), the IF at 4 (+13)
  // and the last IFNOT at 14 (+3) all land on 17, the store of the error text. BITAND of the index
  // with itself drops its fraction.
  EXPECT_EQ(Body("ArraySet*three"),
            "BITAND indexs___, indexs___, indexs___; "
            "LT_F indexs___, 0f, t1; IF t1, +15; GT_F indexs___, 2f, t2; IF t2, +13; "
            "EQ_F indexs___, 0f, t3; IFNOT t3, +3; STORE_F value___, three; RETURN; "
            "EQ_F indexs___, 1f, t4; IFNOT t4, +3; STORE_F value___, three+1; RETURN; "
            "EQ_F indexs___, 2f, t5; IFNOT t5, +3; STORE_F value___, three+2; RETURN; "
            "STORE_V \"bounds check failed\\n\", parm0; CALL1 error; DONE");
}

TEST_F(ArrayAccessorTest, GetterSearchesWithHalfwayThresholds) {
  CompileOk("void() t = { x = a[i]; };");
  std::string body = Body("ArrayGet*a");
  // Searching backwards from position 0 makes this a starts-with test. The lower bound must come
  // before the BITAND, since truncation would turn -0.5 into 0 and let it pass.
  EXPECT_EQ(body.rfind("LT_F __indexg, 0f, t1; IF t1, ", 0), 0u) << body;
  EXPECT_TRUE(Has(body, "BITAND __indexg, __indexg, __indexg")) << body;
  // Thresholds lie halfway between whole numbers, so a truncated index never equals one: 3 is
  // below 3.5 but not below 2.5.
  for (int k = 0; k < 10; ++k)
    EXPECT_TRUE(Has(body, "LT_F __indexg, " + std::to_string(k) + ".5f, ")) << k << ": " << body;
  // The getter still needs a value after error returns, and gives the last element.
  EXPECT_TRUE(Has(body, "CALL1 error; RETURN a+9; DONE")) << body;

  CompileOk("void() t = { x = a[i]; };", {"-Fnoboundchecks"});
  body = Body("ArrayGet*a");
  EXPECT_FALSE(Has(body, "error")) << body;
  EXPECT_FALSE(Has(body, "LT_F __indexg, 0f")) << body;
}

// Index 17 shows the split: 17 / 3 truncates to group 5, which holds words 15 to 17, and the
// remainder 2 picks the last of them.
TEST_F(ArrayAccessorTest, LargeArraysReadThroughVectorGroups) {
  CompileOk("void() t = { x = big[i]; };");
  std::string body = Body("ArrayGet*big");
  // The upper bound is tested in the outer getter, because the group function answers an unmatched
  // group with '0 0 0' instead of an error.
  EXPECT_TRUE(Has(body, "GE_F __indexg, 30f")) << body;
  EXPECT_TRUE(Has(body, "CALL1 ArrayGetVec*big")) << body;
  for (const char *k : {"0.5f", "1.5f", "2.5f"})
    EXPECT_TRUE(Has(body, std::string("LT_F __indexg, ") + k)) << body;
  std::string group = Body("ArrayGetVec*big");
  EXPECT_EQ(group.rfind("DIV_F index___, 3f, div3___; BITAND div3___, div3___, div3___", 0), 0u)
      << group;
  // Thirty words make ten groups, numbered 0 to 9, so 9.5 is the highest threshold.
  EXPECT_TRUE(Has(group, "LT_F div3___, 9.5f")) << group;
  EXPECT_FALSE(Has(group, "10.5f")) << group;
  EXPECT_TRUE(Has(group, "RETURN '0 0 0'; DONE")) << group;
}

TEST_F(ArrayAccessorTest, VectorArraysTakeElementIndices) {
  CompileOk("void() t = { local vector r; r = v[i]; v[i] = r; };");
  std::string body = Body("t");
  // Indexing scales i to a word offset, and the accessor call divides it back to an element
  // number. The last of the four elements is number 3 and starts at word 9, hence v+9 and the
  // bound 3f below.
  EXPECT_TRUE(Has(body, "MUL_F i, 3f, locked_0; DIV_F locked_0, 3f, t1; STORE_V t1, parm0; CALL1 ArrayGet*v"))
      << body;
  std::string getter = Body("ArrayGet*v");
  EXPECT_TRUE(Has(getter, "RETURN v+9; DONE")) << getter;
  std::string setter = Body("ArraySet*v");
  EXPECT_TRUE(Has(setter, "STORE_V value___, v+9")) << setter;
  EXPECT_TRUE(Has(setter, "GT_F indexs___, 3f")) << setter;
}

// A word of a vector element goes through the whole element: the bound of
// a vector array counts elements, so a word index would fail it.
TEST_F(ArrayAccessorTest, OneWordOfAVectorArrayReadsTheElement) {
  CompileOk("void() t = { x = v[i][1]; };", {"-Thexen2"});
  std::string body = Body("t");
  EXPECT_TRUE(Has(body, "FETCH_GBL_V v, ")) << body;
  EXPECT_FALSE(Has(body, "FETCH_GBL_F")) << body;
  CompileOk("void() t = { v[i][2] = x; };");
  body = Body("t");
  // Writing one word is a read, a change and a write back, so the getter must run first to
  // preserve the other two words.
  EXPECT_LT(body.find("CALL1 ArrayGet*v"), body.find("CALL2 ArraySet*v")) << body;
}

TEST_F(ArrayAccessorTest, FastArraysSetterStartsWithTheEngineTest) {
  CompileOk("void() t = { a[i] = x; };", {"-Ffastarrays"});
  std::string body = Body("ArraySet*a");
  // The IFNOT at statement 0 jumps +6 to the BITAND that opens the ordinary search, used when the
  // engine lacks the extension. The fast path reuses the index word for the integer index and then
  // for the address.
  EXPECT_EQ(body.rfind("IFNOT __ext__fasttrackarrays, +6; C_FTOI indexs___, -, indexs___+0; "
                       "BOUNDCHECK indexs___+0, 10; GLOBALADDRESS a, indexs___+0, indexs___+0; "
                       "STOREP_F value___, indexs___+0; RETURN; BITAND", 0),
            0u)
      << body;
  CompileOk("void() t = { three[i] = x; };", {"-Ffastarrays"});
  EXPECT_FALSE(Has(Body("ArraySet*three"), "fasttrack"));
}

TEST_F(ArrayAccessorTest, LocalArraysGetAccessorsOfTheirOwn) {
  CompileOk("void() t = { local float l[4]; l[i] = x; x = l[i]; };\n"
            "void() u = { local float l[4]; x = l[i]; };",
            {"-Olocals_overlapping"});
  int getters = 0;
  // Both getters carry the same name, so the function table is walked instead of looking one up by
  // name.
  for (int32_t k = 1; k < g_program.numFunctions; ++k) {
    const QccFunction &f = g_program.functions[k];
    if (!f.name || strcmp(f.name, "ArrayGet*l")) continue;
    ++getters;
    EXPECT_TRUE(f.localsApart);
    // A positive first statement shows that the getter received a generated body.
    EXPECT_GT(f.firstStatement, 0);
  }
  EXPECT_EQ(getters, 2);
}

}  // namespace

// The immediate pools and their sharing rules, ParseImmediate, and the
// names of values and references.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/codegen/opcodes_test_setup.h"

namespace {

class ImmediatesTest : public ::testing::Test {
 protected:
  void SetUp() override { StartOpcodesTestRun(); }
  void TearDown() override { ResetTemps(); }

  // Number of definitions in the run's definition list.
  static int CountDefs() {
    int count = 0;
    for (QccDef *d = g_program.defHead; d; d = DefNext(d)) count++;
    return count;
  }
};

// Float and integer immediates share one definition per bit pattern.
TEST_F(ImmediatesTest, NumbersAreSharedByBitPattern) {
  int before = CountDefs();
  QccValue five = FloatImmediate(5.0f);
  QccValue again = FloatImmediate(5.0f);
  EXPECT_EQ(again.def, five.def);
  EXPECT_EQ(five.def->refCount, 2);
  EXPECT_STREQ(five.def->name, "IMMEDIATE");
  EXPECT_EQ(five.def->constant, 1);
  EXPECT_EQ(five.def->initialised, 1);
  EXPECT_EQ(DefRoot(five.def), five.def);
  EXPECT_EQ(DefScope(five.def), nullptr);
  EXPECT_EQ(CountDefs(), before + 1);
  EXPECT_EQ(g_program.defTail, five.def);

  int32_t pattern;
  memcpy(&pattern, DefValue(five.def), sizeof pattern);
  QccValue asInt = IntegerImmediate(pattern);
  EXPECT_EQ(asInt.def, five.def);
  EXPECT_EQ(asInt.type, type_integer);
  EXPECT_EQ(five.type, type_float);

  QccValue zero = FloatImmediate(0.0f);
  EXPECT_EQ(IntegerImmediate(0).def, zero.def);
  EXPECT_NE(FloatImmediate(-0.0f).def, zero.def);
  EXPECT_NE(IntegerImmediate(5).def, five.def);
  EXPECT_EQ(CountDefs(), before + 4);

  // A freed immediate is handed out again without a warning.
  ReleaseRef(five);
  ReleaseRef(again);
  ReleaseRef(asInt);
  EXPECT_EQ(FloatImmediate(5.0f).def, five.def);
  EXPECT_EQ(OpcodesTestPrinted().find("INTERNAL"), std::string::npos)
      << OpcodesTestPrinted();
}

// Vectors are found among all initialised constant vectors, named ones too.
TEST_F(ImmediatesTest, VectorsReuseEqualConstants) {
  QccValue v = VectorImmediate(1, 2, 3);
  int after = CountDefs();
  EXPECT_EQ(VectorImmediate(1, 2, 3).def, v.def);
  EXPECT_NE(VectorImmediate(1, 2, 4).def, v.def);
  EXPECT_EQ(CountDefs(), after + 1);

  QccDef *named = MakeDef(type_vector, "up", nullptr, 0, nullptr, 0, true, 0);
  const float up[3] = {0, 0, 1};
  memcpy(DefValue(named), up, sizeof up);
  EXPECT_NE(VectorImmediate(0, 0, 1).def, named);  // not yet a constant
  QccDef *late = g_program.defTail;
  named->initialised = 1;
  named->constant = 1;
  EXPECT_EQ(VectorImmediate(0, 0, 1).def, named);
  EXPECT_EQ(g_program.defTail, late);
  EXPECT_GT(g_immediates.vectorsCompared, 0);

  // Found by bit pattern: -0 is not 0, and a NaN serves only for itself.
  QccDef *zero = VectorImmediate(-16, -16, 0).def;
  QccDef *negativeZero = VectorImmediate(-16, -16, -0.0f).def;
  EXPECT_NE(negativeZero, zero);
  EXPECT_EQ(VectorImmediate(-16, -16, -0.0f).def, negativeZero);
  EXPECT_EQ(VectorImmediate(-16, -16, 0.0f).def, zero);
  float nan = std::numeric_limits<float>::quiet_NaN();
  QccDef *withNan = VectorImmediate(1, nan, 3).def;
  EXPECT_NE(withNan, v.def);
  EXPECT_EQ(VectorImmediate(1, nan, 3).def, withNan);
}

// Strings are shared by text; the value is the interned offset.
TEST_F(ImmediatesTest, StringsAreSharedByText) {
  QccValue hello = StringImmediate("hello");
  EXPECT_EQ(hello.type, type_string);
  EXPECT_STREQ(StringAt(int32_t(DefValue(hello.def)[0])), "hello");
  EXPECT_EQ(StringImmediate("hello").def, hello.def);
  EXPECT_NE(StringImmediate("Hello").def, hello.def);
  EXPECT_NE(StringImmediate("").def, hello.def);
  EXPECT_EQ(StringImmediateByTable("hello", false).def, hello.def);

  // Texts of the same hash are told apart by their text.
  ASSERT_EQ(HashKeyValue("ab"), HashKeyValue("bY"));
  QccDef *ab = StringImmediate("ab").def;
  QccDef *bY = StringImmediate("bY").def;
  EXPECT_NE(ab, bY);
  EXPECT_EQ(StringImmediate("ab").def, ab);
  EXPECT_EQ(StringImmediate("bY").def, bY);
  EXPECT_STREQ(StringAt(int32_t(DefValue(bY)[0])), "bY");
}

// The pools and the vector index grow several times over thousands of
// values, and each value still finds the definition made for it first.
TEST_F(ImmediatesTest, PooledImmediatesAreFoundAgainAfterThePoolsGrow) {
  const int kValues = 5000;
  std::vector<QccDef *> floats, integers, strings, vectors;
  for (int i = 0; i < kValues; ++i) {
    floats.push_back(FloatImmediate(float(i) * 0.25f).def);
    integers.push_back(IntegerImmediate(-i - 1).def);
    strings.push_back(StringImmediate(std::to_string(i).c_str()).def);
    vectors.push_back(VectorImmediate(float(i), 0, -float(i)).def);
  }
  int before = CountDefs();
  for (int i = 0; i < kValues; ++i) {
    ASSERT_EQ(FloatImmediate(float(i) * 0.25f).def, floats[size_t(i)]) << i;
    ASSERT_EQ(IntegerImmediate(-i - 1).def, integers[size_t(i)]) << i;
    ASSERT_EQ(StringImmediate(std::to_string(i).c_str()).def, strings[size_t(i)]) << i;
    ASSERT_EQ(VectorImmediate(float(i), 0, -float(i)).def, vectors[size_t(i)]) << i;
  }
  EXPECT_EQ(CountDefs(), before);
}

// Translatable strings are numbered variables the engine may replace.
TEST_F(ImmediatesTest, TranslatableStringsAreNumberedVariables) {
  QccValue first = TranslatableString("Hello");
  QccValue second = StringImmediateByTable("World", true);
  EXPECT_STREQ(first.def->name, "dotranslate_1");
  EXPECT_STREQ(second.def->name, "dotranslate_2");
  EXPECT_EQ(first.def->constant, 0);
  EXPECT_TRUE(first.def->used);
  EXPECT_TRUE(first.def->referenced);
  EXPECT_STREQ(StringAt(int32_t(DefValue(first.def)[0])), "Hello");
  EXPECT_EQ(TranslatableString("Hello").def, first.def);
  EXPECT_NE(StringImmediate("Hello").def, first.def);
}

// Every kind of immediate is a record without the tail fields, its value
// words in their place: the accessors answer itself for its root and last
// sub-definition and none for the other missing fields,
// the value is where DefValue says and the next record does not overlap it,
// and setting a missing field is an internal error, not a stray write.
TEST_F(ImmediatesTest, EveryKindIsAShortRecordWithItsValueInPlaceOfTheTail) {
  struct Case {
    const char *kind;
    QccValue (*make)();
    uint32_t words;
  } cases[] = {
      {"float", [] { return FloatImmediate(2.5f); }, 1},
      {"integer", [] { return IntegerImmediate(-7); }, 1},
      {"vector", [] { return VectorImmediate(1, -2, 3.5f); }, 3},
      {"string", [] { return StringImmediate("text"); }, 1},
      {"translatable", [] { return TranslatableString("words"); }, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    QccDef *def = c.make().def;
    uint32_t expected[3];
    memcpy(expected, DefValue(def), sizeof(uint32_t) * c.words);
    EXPECT_TRUE(IsImmediateRecord(def));
    EXPECT_EQ(reinterpret_cast<char *>(DefValue(def)),
              reinterpret_cast<char *>(def) + kImmediateHeadBytes);
    EXPECT_EQ(DefScope(def), nullptr);
    EXPECT_EQ(NextLocal(def), nullptr);
    EXPECT_EQ(TempSlotOf(def), nullptr);
    EXPECT_EQ(DefArraySize(def), 0);
    EXPECT_EQ(DefRoot(def), def);
    EXPECT_EQ(LastSub(def), def);
    EXPECT_EQ(def->storageSize, c.words);
    EXPECT_EQ(c.make().def, def);  // pooled: the same record again

    // The next record starts past the value words and leaves them alone.
    QccDef *next = MakeDef(type_vector, "after", nullptr, 2, nullptr, 0, false, 0);
    EXPECT_GE(reinterpret_cast<char *>(next),
              reinterpret_cast<char *>(DefValue(def) + c.words));
    EXPECT_EQ(DefNext(def), next);
    EXPECT_EQ(memcmp(DefValue(def), expected, sizeof(uint32_t) * c.words), 0);

    EXPECT_THROW(SetDefScope(def, nullptr), FatalCompileError);
    EXPECT_THROW(SetDefArraySize(def, 2), FatalCompileError);
    EXPECT_THROW(SetTempSlot(def, nullptr), FatalCompileError);
    EXPECT_THROW(SetNextLocal(def, nullptr), FatalCompileError);
    EXPECT_THROW(SetDefValue(def, nullptr), FatalCompileError);
    EXPECT_THROW(SetDefRoot(def, next), FatalCompileError);
    EXPECT_THROW(SetLastSub(def, next), FatalCompileError);
    EXPECT_EQ(memcmp(DefValue(def), expected, sizeof(uint32_t) * c.words), 0);
  }
  EXPECT_NE(OpcodesTestPrinted().find("internal error: an immediate has no such field"),
            std::string::npos);
}

// Once the lookups are given back (before the writer), an immediate asked
// for again is still the record made before, of every kind, and a new value
// still gets one record of its own.
TEST_F(ImmediatesTest, LookupsGivenBackAreMadeAgainFromTheDefinitionList) {
  QccDef *five = FloatImmediate(5.0f).def;
  QccDef *seven = IntegerImmediate(7).def;
  QccDef *hello = StringImmediate("hello").def;
  QccDef *up = VectorImmediate(0, 0, 1).def;
  QccDef *words = TranslatableString("words").def;
  ReleaseImmediateLookups();
  EXPECT_EQ(g_immediates.numbers.slots, nullptr);
  int before = CountDefs();
  EXPECT_EQ(FloatImmediate(5.0f).def, five);
  EXPECT_EQ(IntegerImmediate(7).def, seven);
  EXPECT_EQ(StringImmediate("hello").def, hello);
  EXPECT_EQ(VectorImmediate(0, 0, 1).def, up);
  EXPECT_EQ(TranslatableString("words").def, words);
  EXPECT_EQ(CountDefs(), before);

  ReleaseImmediateLookups();
  EXPECT_EQ(VectorImmediate(0, 0, 1).def, up);  // the vector first this time
  QccDef *eight = FloatImmediate(8.0f).def;
  EXPECT_EQ(CountDefs(), before + 1);
  EXPECT_EQ(FloatImmediate(8.0f).def, eight);
  EXPECT_EQ(FloatImmediate(5.0f).def, five);
}

// Starts scanning `text` and reads its first token.
void ScanText(const char *text) {
  LexStartFile(text, "test.qc", "test.qc");
  LexNext();
}

// The current immediate token becomes its immediate; adjacent strings join.
TEST_F(ImmediatesTest, ParseImmediateConsumesTheToken) {
  ScanText("\"a\" \"b\" 5 '1 2 3' x\n");
  QccValue text = ParseImmediate();
  EXPECT_EQ(text.def, StringImmediate("ab").def);
  QccValue five = ParseImmediate();
  EXPECT_EQ(five.def, FloatImmediate(5).def);
  EXPECT_EQ(five.type, type_float);
  QccValue vec = ParseImmediate();
  EXPECT_EQ(vec.def, VectorImmediate(1, 2, 3).def);
  EXPECT_EQ(g_lexer.tokenKind, TokenName);
  EXPECT_THROW(ParseImmediate(), ParseErrorSignal);
  EXPECT_NE(OpcodesTestPrinted().find("weird immediate type"),
            std::string::npos);
}

// Sets the current token to a string immediate of `length` copies of 'y'.
void SetStringToken(int length) {
  g_lexer.tokenKind = TokenImmediate;
  g_lexer.immediateKind = ImmediateString;
  memset(g_lexer.tokenText, 'y', size_t(length));
  g_lexer.tokenText[length] = 0;
  g_lexer.tokenLength = length;
}

// A string immediate of 8192 bytes or more, terminator included, is parse
// error 96; one byte less is accepted.
TEST_F(ImmediatesTest, TooLongStringIsError96) {
  ScanText("\n");
  SetStringToken(8191);
  EXPECT_THROW(ParseImmediate(), ParseErrorSignal);
  EXPECT_NE(OpcodesTestPrinted().find("string immediate is too long"),
            std::string::npos)
      << OpcodesTestPrinted();
  SetStringToken(8190);
  QccValue value = ParseImmediate();
  EXPECT_EQ(strlen(StringAt(int32_t(DefValue(value.def)[0]))), 8190u);
  EXPECT_EQ(g_lexer.tokenKind, TokenEof);
}

// Listing texts of values.
TEST_F(ImmediatesTest, ValueTextNamesEveryKindOfOperand) {
  char buffer[kValueTextSize];
  QccDef *x = MakeDef(type_vector, "x", nullptr, 0, nullptr, 0, true, 0);
  QccValue temp = NewTemp(type_float);
  QccValue second = NewTemp(type_float);
  QccValue f = FloatImmediate(2.5f);
  f.def->referenced = false;
  QccDef *fn = MakeDef(type_function, "think", nullptr, 0, nullptr, 0, true, 0);
  NewFunction(fn, 0);
  g_program.functions[1].name = "think";

  const struct {
    QccValue value;
    const char *text;
  } cases[] = {
      {QccValue{nullptr, 5, nullptr}, "offset_5"},
      {temp, "temp_0+0"},
      {QccValue{second.def, 0, type_float}, "temp_1+0"},
      {f, "2.5f"},
      {IntegerImmediate(7), "7i"},
      {VectorImmediate(1, -2, 0.5f), "'1 -2 0.5'"},
      {StringImmediate("a\tb\"c'\n"), "\"a\\tb\\\"c\\'\\n\""},
      {QccValue{IntegerImmediate(1).def, 0, type_function}, "think"},
      {QccValue{IntegerImmediate(9).def, 0, type_function}, "9i"},
      {QccValue{FloatImmediate(1).def, 0, type_entity}, "IMMEDIATE"},
      {ValueOf(x), "x"},
      {QccValue{x, 1, type_float}, "x+1"},
      {QccValue{x, 0, type_float}, "x+0"},
  };
  for (const auto &c : cases)
    EXPECT_STREQ(ValueText(c.value, buffer), c.text);
  EXPECT_TRUE(f.def->referenced);

  // A long string is cut so that the closing quote still fits.
  std::string longText(3000, '"');
  ValueText(StringImmediate(longText.c_str()), buffer);
  size_t length = strlen(buffer);
  EXPECT_LE(length, size_t(kValueTextSize - 1));
  EXPECT_EQ(buffer[length - 1], '"');
  EXPECT_EQ(buffer[length - 2], '"');
  EXPECT_EQ(buffer[length - 3], '\\');
}

// Short names of values and references for messages.
TEST_F(ImmediatesTest, ValueAndRefNamesForMessages) {
  QccDef *ent = MakeDef(type_entity, "self", nullptr, 0, nullptr, 0, true, 0);
  QccDef *fld = MakeDef(type_field, "origin", nullptr, 0, nullptr, 0, true, 0);
  QccDef *arr = MakeDef(type_float, "list", nullptr, 4, nullptr, 0, true, 0);
  QccValue temp = NewTemp(type_vector);
  EXPECT_STREQ(ValueName(NoValue()), "TEMP");
  EXPECT_STREQ(ValueName(QccValue{ent, 1, type_entity}), "TEMP");
  EXPECT_STREQ(ValueName(temp), "vector");
  EXPECT_STREQ(ValueName(ValueOf(ent)), "self");

  char buffer[64];
  const struct {
    int kind;
    const char *name;
  } cases[] = {
      {RefValue, "self"},           {RefArrayElement, "self[origin]"},
      {RefArray, "self"},           {RefPointer, "self->origin"},
      {RefField, "self.origin"},    {RefStringChar, "self[origin]"},
      {RefMethod, "self.origin"},   {RefAccessor, "self"},
  };
  for (const auto &c : cases) {
    QccRef ref = MakeRef(c.kind, ValueOf(ent), ValueOf(fld), nullptr, false);
    EXPECT_STREQ(RefName(ref, buffer, sizeof buffer), c.name);
  }
  QccRef element = MakeRef(RefArrayElement, ValueOf(arr), temp, type_float,
                           false);
  EXPECT_STREQ(RefName(element, buffer, 8), "list[ve");  // cut to the buffer
}

}  // namespace

// Bounded copies and appends, ASCII case-insensitive comparison, extension
// stripping, bounded formatting and command-line switch lookup.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "compiler/driver/arguments.h"
#include "compiler/driver/session.h"
#include "compiler/language/bounded_string.h"

namespace {

// A destination with guard bytes behind the part the call may use.
struct Guarded {
  char bytes[32];
  // Filling with '#' makes any stray write visible, even a single zero byte. It also leaves the
  // array without a terminator until a call writes one.
  Guarded() { std::memset(bytes, '#', sizeof bytes); }
  // True when nothing at or beyond `from` was touched.
  bool Untouched(size_t from) const {
    for (size_t i = from; i < sizeof bytes; ++i)
      if (bytes[i] != '#') return false;
    return true;
  }
};

TEST(BoundedStringTest, CopiesNeverPassTheDestinationSize) {
  // The destination size counts the terminator, so "progs.dat" into 6 bytes keeps 5 characters.
  // When both limits apply the smaller wins: "defs.qc" with at most 4 characters in 3 bytes gives
  // "de". Size 0 writes nothing, not even a terminator.
  struct Case {
    const char *src;
    size_t maxChars;  // SIZE_MAX: BoundedCopy, otherwise BoundedCopyN
    size_t destSize;
    const char *expected;  // null: nothing written at all
  } cases[] = {
      {"progs.dat", SIZE_MAX, 0, nullptr},
      {"progs.dat", SIZE_MAX, 1, ""},
      {"progs.dat", SIZE_MAX, 6, "progs"},
      {"abc", SIZE_MAX, 4, "abc"},
      {"abc", SIZE_MAX, 16, "abc"},
      {"defs.qc", 4, 16, "defs"},
      {"defs.qc", 4, 3, "de"},
      {"defs.qc", 0, 16, ""},
      {"ab", 10, 16, "ab"},
      {"ab", 10, 0, nullptr},
  };
  for (const Case &k : cases) {
    Guarded dest;
    if (k.maxChars == SIZE_MAX)
      BoundedCopy(dest.bytes, k.src, k.destSize);
    else
      BoundedCopyN(dest.bytes, k.src, k.maxChars, k.destSize);
    SCOPED_TRACE(std::string(k.src) + " size " + std::to_string(k.destSize));
    // A terminator written one byte too far would already fail here.
    EXPECT_TRUE(dest.Untouched(k.destSize));
    if (k.expected)
      EXPECT_STREQ(dest.bytes, k.expected);
    else
      EXPECT_TRUE(dest.Untouched(0));
  }
}

// The return value is the length before the append, not the new one: "foo" and "bar" in 6 bytes
// give "fooba" and 3. A destination that is already full, "foo" in 4 bytes, stays as it is.
TEST(BoundedStringTest, AppendTruncatesAndReturnsPreviousLength) {
  struct Case {
    const char *start, *src;
    size_t destSize;
    const char *expected;
    size_t returned;
  } cases[] = {
      {"foo", "bar", 16, "foobar", 3},
      {"foo", "bar", 6, "fooba", 3},
      {"foo", "bar", 4, "foo", 3},
      {"", "bar", 1, "", 0},
      {"", "", 8, "", 0},
  };
  for (const Case &k : cases) {
    Guarded dest;
    std::strcpy(dest.bytes, k.start);
    EXPECT_EQ(BoundedAppend(dest.bytes, k.src, k.destSize), k.returned);
    EXPECT_STREQ(dest.bytes, k.expected);
    // strcpy has itself overwritten the start text and its terminator, so the guard check begins
    // beyond whichever is larger, that part or the allowed size.
    EXPECT_TRUE(dest.Untouched(std::max(k.destSize, std::strlen(k.start) + 1)));
  }
  Guarded untouched;
  // These bytes hold no terminator, so with size 0 the call must not search for the end of the
  // text.
  EXPECT_EQ(BoundedAppend(untouched.bytes, "x", 0), 0u);
  EXPECT_TRUE(untouched.Untouched(0));
}

// The result only tells equal (0) from different (-1), so it cannot be used for sorting.
TEST(BoundedStringTest, CompareNoCaseFoldsOnlyAsciiLetters) {
  EXPECT_EQ(CompareNoCase("Progs.Src", "PROGS.src"), 0);
  EXPECT_EQ(CompareNoCase("", ""), 0);
  EXPECT_EQ(CompareNoCase("abc", "ab"), -1);
  EXPECT_EQ(CompareNoCase("ab", "abc"), -1);
  EXPECT_EQ(CompareNoCase("a[", "A{"), -1);  // 0x5B and 0x7B differ by 32
  EXPECT_EQ(CompareNoCase("@", "`"), -1);
  EXPECT_EQ(CompareNoCase("\xC9", "\xE9"), -1);  // not ASCII: not folded
  EXPECT_EQ(CompareNoCase("b", "a"), -1);        // never "greater"

  // The limit of 3 ends the comparison before the differing X and y; a limit of 4 reaches them.
  EXPECT_EQ(CompareNoCaseN("abcX", "ABCy", 3), 0);
  EXPECT_EQ(CompareNoCaseN("abcX", "ABCy", 4), -1);
  EXPECT_EQ(CompareNoCaseN("ab", "AB", 100), 0);  // stops at the terminator
  EXPECT_EQ(CompareNoCaseN("ab", "ABC", 100), -1);
  EXPECT_EQ(CompareNoCaseN("x", "y", 0), 0);
}

// Only a dot after the last slash counts, so "dir.v1/file" is unchanged. A leading dot counts too,
// which cuts "dir/.hidden" down to "dir/".
TEST(BoundedStringTest, StripExtensionCutsOnlyTheFinalComponent) {
  struct Case {
    const char *path, *expected;
  } cases[] = {
      {"progs.dat", "progs"},     {"a.b.c", "a.b"},
      {"noext", "noext"},         {"dir.v1/file", "dir.v1/file"},
      {"dir.v1/file.qc", "dir.v1/file"}, {"dir/.hidden", "dir/"},
      {"", ""},                   {"trailing.", "trailing"},
  };
  for (const Case &k : cases) {
    char path[64];
    // StripExtension shortens the text in place, so it needs a writable copy and not the literal.
    std::strcpy(path, k.path);
    StripExtension(path);
    EXPECT_STREQ(path, k.expected) << k.path;
  }
}

TEST(BoundedStringTest, FormattingIsBounded) {
  std::string longText(3000, 'q');
  const char *first = FormatTemp("%s", longText.c_str());
  // 2047 characters and the terminator fill 2048 bytes; the rest of the 3000 is dropped.
  EXPECT_EQ(std::strlen(first), 2047u);
  const char *second = FormatTemp("%s_%i", "ArrayGet", 7);
  // The second call has overwritten the first result, so a caller must use or copy the text before
  // formatting again.
  EXPECT_EQ(first, second);  // one shared buffer
  EXPECT_STREQ(second, "ArrayGet_7");

  Guarded dest;
  // The return value counts the characters stored, 7, where snprintf would report the full 11 of
  // "value=12345".
  EXPECT_EQ(FormatInto(dest.bytes, 8, "%s=%d", "value", 12345), 7u);
  EXPECT_STREQ(dest.bytes, "value=1");
  EXPECT_TRUE(dest.Untouched(8));
  Guarded none;
  EXPECT_EQ(FormatInto(none.bytes, 0, "%s", "x"), 0u);
  EXPECT_TRUE(none.Untouched(0));
}

TEST(BoundedStringTest, FindArgumentIgnoresCaseAndTheProgramName) {
  // The program name is itself "-src", so a search that began at index 0 would stop there and not
  // at 3.
  const char *argv[] = {"-src", "-Progdefs", "out", "-SRC", nullptr};
  CompilerSession saved = g_session;
  g_session.argc = 4;
  g_session.argv = argv;
  EXPECT_EQ(FindArgument("-src"), 3);  // index 0 is the program
  EXPECT_EQ(FindArgument("-progdefs"), 1);
  // 0 means not found, which is unambiguous because index 0 is never a match. Apart from case the
  // whole word must agree: "-srcfile" does not match "-src".
  EXPECT_EQ(FindArgument("-o"), 0);
  EXPECT_EQ(FindArgument("-srcfile"), 0);
  g_session.argc = 0;
  g_session.argv = nullptr;
  EXPECT_EQ(FindArgument("-src"), 0);
  // The session is global, so it is put back to keep later tests from seeing the local argv.
  g_session = saved;
}

}  // namespace

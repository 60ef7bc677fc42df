// Directives other than macros and conditionals: messages, copyright,
// packs, forced CRC, output and data files, includes and include lists.
#include <cstring>
#include <string>
#include <vector>

#include "compiler/driver/progs_writer.h"
#include "compiler/language/text_loading.h"
#include "tests/language/preprocessor_test_support.h"

namespace {

using Tokens = std::vector<std::string>;

TEST_F(PreprocessorTest, DirectivesMessagesInBothStyles) {
  // An #error leaves an error token in the stream, while #warning and #message only print and the
  // scan goes straight on to b.
  EXPECT_EQ(Run("a\n#error stop here\nb"), Tokens({"n a", "error", "n b"}));
  EXPECT_TRUE(PrintedHas("test.qc:2: error: #Error:  stop here\n")) << Printed();
  EXPECT_EQ(Run("#warning careful now\nb"), Tokens({"n b"}));
  EXPECT_TRUE(PrintedHas(": #warning:  careful now\n")) << Printed();
  EXPECT_TRUE(PrintedHas("test.qc:1: ")) << Printed();
  EXPECT_EQ(Run("\n#message hello there\r\nb"), Tokens({"n b"}));
  EXPECT_EQ(Printed(), "test.qc:2: #message:  hello there\n");
  SetFlag(FlagMsvcstyle, true);
  Run("#message again");
  // The flag changes the position from file:line: to file(line) : and leaves the message text
  // alone.
  EXPECT_EQ(Printed(), "test.qc(1) : #message:  again\n");
}

TEST_F(PreprocessorTest, DirectivesRecognition) {
  EXPECT_EQ(Run("#\nx"), Tokens({"error", "n x"}));
  EXPECT_TRUE(PrintedHas("error: Hanging # with no directive\n")) << Printed();
  // unknown words are left to the scanner as explicit macro uses
  EXPECT_EQ(Run("#frobnicate\nx"), Tokens({"error", "n x"}));
  EXPECT_TRUE(PrintedHas("Explicit precompiler usage when not defined frobnicate"));
  // Input stops at #eof, so neither b nor the #error after it has any effect, and nothing is
  // printed.
  EXPECT_EQ(Run("a\n#eof\nb\n#error not reached"), Tokens({"n a"}));
  EXPECT_EQ(Printed(), "");
  EXPECT_EQ(Run("#define A 1 // fine\n#undef A /* fine */\nx"), Tokens({"n x"}));
  EXPECT_EQ(Printed(), "");
  EXPECT_EQ(Run("#forcecrc 5927 junk\nx"), Tokens({"n x"}));
  EXPECT_TRUE(PrintedHas("unexpected tokens at end of line")) << Printed();
  // a line continued by a backslash is still the same directive line
  EXPECT_EQ(Run("#forcecrc 12 \\\n  \nx __LINE__"), Tokens({"n x", "f 3"}));
  EXPECT_EQ(g_pragmas.forcedCrc, 12u);
}

TEST_F(PreprocessorTest, DirectivesSettings) {
  // Pack numbers 1 to 5 fill packNames at the number less one, so 0x2 goes to index 1 and 5 to
  // index 4. Number 0 also goes to index 0. The blank after second.pak is not kept in the name.
  Run("#forcecrc 0x1234\n#copyright (c) Someone 1996\n#pack id 7\n"
      "#pack 0 first.pak\n#pack 0x2 second.pak \n#pack 5 fifth.pak\n");
  EXPECT_EQ(Printed(), "");
  EXPECT_EQ(g_pragmas.forcedCrc, 0x1234u);
  EXPECT_STREQ(g_pragmas.copyrightText, "(c) Someone 1996");
  EXPECT_EQ(g_pragmas.packId, 7);
  EXPECT_STREQ(g_pragmas.packNames[0], "first.pak");
  EXPECT_STREQ(g_pragmas.packNames[1], "second.pak");
  EXPECT_STREQ(g_pragmas.packNames[4], "fifth.pak");
  EXPECT_EQ(Run("#pack 6 sixth.pak\nx"), Tokens({"error", "n x"}));
  EXPECT_TRUE(PrintedHas("error: No more than 5 packs are allowed"));
  Run("#copyright " + std::string(1500, 'c'));
  EXPECT_TRUE(PrintedHas("Copyright message is too long\n"));
  // The 1500 characters are cut to 1023, which leaves room for the terminator in 1024 bytes. The
  // cut is reported but the shortened text is still stored.
  EXPECT_EQ(strlen(g_pragmas.copyrightText), 1023u);
}

TEST_F(PreprocessorTest, DirectivesOutputAndDatafile) {
  SetMemoryFile("data/level.bin", std::string("\x01\x02", 2));
  // The word after the closing quote of #output does not spoil the name or leave an error token.
  EXPECT_EQ(Run("#output \"out/my.dat\" trailing\n#datafile \"data/level.bin\"\nx"),
            Tokens({"n x"}));
  EXPECT_STREQ(g_session.outputFile, "out/my.dat");
  EXPECT_TRUE(PrintedHas("Outputfile: out/my.dat\n"));
  EXPECT_TRUE(PrintedHas("Including datafile: data/level.bin\n"));
  ASSERT_NE(g_loadedFiles, nullptr);
  EXPECT_STREQ(g_loadedFiles->name, "data/level.bin");
  // A data file joins the same list as loaded sources and is told apart by kind 1.
  EXPECT_EQ(g_loadedFiles->kind, 1);
  EXPECT_EQ(Run("#output nothing\nx"), Tokens({"error", "n x"}));
}

// Include names resolve against the including file's path as given.
TEST_F(PreprocessorTest, DirectivesIncludePathResolution) {
  // The including file's name is dropped, and each ../ then removes one directory: src/ai/ with
  // ../defs.qc gives src/defs.qc. When no directory is left, the remaining ../ parts stay, so
  // src/a.qc with three of them keeps two. A leading .. in the including path cannot be cancelled
  // either. Backslashes separate directories as slashes do.
  const struct {
    const char *including, *name, *resolved;
  } cases[] = {
      {"src/ai/monsters.qc", "../defs.qc", "src/defs.qc"},
      {"src/ai/monsters.qc", "fight.qc", "src/ai/fight.qc"},
      {"src\\ai\\m.qc", "..\\..\\d.qc", "d.qc"},
      {"a.qc", "../x.qc", "../x.qc"},
      {"src/a.qc", "../../../x.qc", "../../x.qc"},
      {"../src/a.qc", "../../x.qc", "../../x.qc"},
      {"", "plain.qc", "plain.qc"},
  };
  for (const auto &c : cases) {
    char out[kPathSize];
    ResolveIncludePath(c.including, c.name, out, sizeof out);
    EXPECT_STREQ(out, c.resolved) << c.including << " + " << c.name;
  }
}

// Includes in both quote forms, from a nested directory, and include lists.
TEST_F(PreprocessorTest, DirectivesIncludeFiles) {
  MakeRunTables();
  SetMemoryFile("src/defs.qc", "// defs\n");
  SetMemoryFile("src/ai/fight.qc", "/* fight */\n");
  SetMemoryFile("src/common.qc", "\n");
  // The file is started by hand under a nested path, since the names below must resolve against
  // src/ai.
  LexStartFile(SourceCopy("#include \"../defs.qc\"\n#include <fight.qc> // ok\n"
                        "#include \"\"\nx\n#includelist\n  ../defs.qc\n"
                        "// a comment\n  LISTED fight.qc\n#endlist\ny"),
               "src/ai/monsters.qc", "src/ai/monsters.qc");
  // The macro's value carries its own quotes. Its use in the include list must expand to a name
  // that resolves to src/common.qc.
  DefineConstant("LISTED")->value = HunkStrdup("\"../common.qc\"");
  LexBeginLine(false);
  Tokens tokens;
  for (LexNext(); g_lexer.tokenKind != TokenEof; LexNext())
    tokens.push_back(DescribeToken());
  EXPECT_EQ(tokens, Tokens({"n x", "n y"}));
  // Only the three entries of the include list are announced, in list order. The two #include
  // lines load their files silently, and the empty name loads nothing.
  EXPECT_EQ(Printed(), "including src/defs.qc\nincluding src/common.qc\n"
                       "including src/ai/fight.qc\n");
  std::vector<std::string> loaded;
  // New files go to the head of the list, so inserting each name at the front gives back the
  // loading order. A file included twice is listed twice.
  for (LoadedFile *file = g_loadedFiles; file; file = file->next)
    loaded.insert(loaded.begin(), file->name);
  EXPECT_EQ(loaded, Tokens({"src/defs.qc", "src/ai/fight.qc", "src/defs.qc",
                            "src/common.qc", "src/ai/fight.qc"}));
  EXPECT_EQ(g_lexer.lineNumber, 11);
}

TEST_F(PreprocessorTest, DirectivesIncludeErrors) {
  // The three failures are a name without quotes, a name whose quote is not closed on its line,
  // and a name over the length limit. Each gives one error token, and the next line is still
  // scanned.
  EXPECT_EQ(Run("#include foo.qc\nx"), Tokens({"error", "n x"}));
  EXPECT_TRUE(PrintedHas("error: Not a string literal (on a #include)"));
  EXPECT_EQ(Run("#include \"foo.qc\nx"), Tokens({"error", "n x"}));
  EXPECT_TRUE(PrintedHas("error: #include continued over line boundry\n"));
  EXPECT_EQ(Run("#include \"" + std::string(3000, 'n') + "\"\nx"),
            Tokens({"error", "n x"}));
  EXPECT_TRUE(PrintedHas("#include name longer than 1023 characters"));
  g_memoryHost.printed.clear();
  // Comments and blank lines in the list are skipped, so the scan meets the end of the input
  // before any #endlist, which is fatal.
  EXPECT_THROW(Scan("#includelist\n// nothing listed\n\n"), FatalCompileError);
  EXPECT_TRUE(PrintedHas("eof in includelist")) << Printed();
}

// Nesting deeper than the include limit ends the run with a clear error.
TEST_F(PreprocessorTest, DirectivesIncludeDepthLimit) {
  MakeRunTables();
  // The file exists, so the failure below can only come from the depth and not from a missing
  // file.
  SetMemoryFile("x.qc", "\n");
  // Setting the counter to its limit stands in for 64 real nested files; the next include is then
  // one too many.
  g_preprocessor.includeDepth = kMaxIncludeDepth;
  g_memoryHost.printed.clear();
  EXPECT_THROW(Scan("#include \"x.qc\"\n"), FatalCompileError);
  EXPECT_TRUE(PrintedHas("#include nested more than 64 levels deep at x.qc"))
      << Printed();
  // The counter was set by hand in global state, so it is cleared by hand once the fatal error has
  // been caught.
  g_preprocessor.includeDepth = 0;
}

}  // namespace

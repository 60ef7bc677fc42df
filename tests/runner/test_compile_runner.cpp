// A front-end compile without windows: the host reads editors first and
// refuses compressed outputs, a parse-only compile is silent, the log holds
// the last compile's text, and a successful compile tells the engine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "frontend/frontend_state.h"
#include "frontend/runner/compile_runner.h"
#include "frontend/runner/output_printer.h"
#include "frontend/runner/project_listing.h"
#include "frontend/settings.h"
#include "tests/runner/front_end_directory_test.h"

namespace {

// What the links saw, and the one editor they pretend is open.
struct LinkLog {
  // While the name is unset, none of the project's files match it and they are read from disk.
  std::string editorName, editorText;
  std::set<std::string> found;
  int reconciles = 0, engineNotices = 0, steps = 0;
};
// The fakes receive no context argument, so they record into this one global, which SetUp must
// reset for each test.
LinkLog g_links;

long FakeEditorSize(const char *name) {
  // -1 says that no editor holds the file, which differs from 0 for an open editor with no text.
  return name == g_links.editorName ? long(g_links.editorText.size()) : -1;
}
bool FakeEditorText(const char *name, std::string *bytes) {
  if (name != g_links.editorName) return false;
  *bytes = g_links.editorText;
  return true;
}
void CountReconcile() { ++g_links.reconciles; }
void RecordFound(const char *name) { g_links.found.insert(name); }
void CountStep() { ++g_links.steps; }
void CountEngineNotice() { ++g_links.engineNotices; }

class CompileRunnerTest : public FrontEndDirectoryTest {
 protected:
  void SetUp() override {
    // The base goes first: it makes the scratch directory current and resets g_frontend, which
    // would wipe a project file set earlier.
    FrontEndDirectoryTest::SetUp();
    g_links = LinkLog();
    // One link stays null, so these compiles run without it.
    g_runnerLinks = {FakeEditorSize, FakeEditorText, CountReconcile, RecordFound,
                     nullptr,        CountStep,      CountEngineNotice};
    Write("progs.src", "progs.dat\ndefs.qc\nmain.qc\n");
    Write("defs.qc", "void end_sys_globals;\nvoid end_sys_fields;\n");
    Write("main.qc", "void() main = { local float x; };\n");
    g_frontend.projectFile = "progs.src";
  }
  void TearDown() override {
    g_runnerLinks = RunnerLinks();
    // The log is closed before the base class deletes the directory that holds it.
    CloseCompileLog();
    FrontEndDirectoryTest::TearDown();
  }
  // Runs a compile, returning what it printed on standard output.
  std::string Compile(bool parseOnly, bool *succeeded = nullptr) {
    // The capture is ended below on success and failure alike, and the result goes out through the
    // pointer so that the text can be returned.
    testing::internal::CaptureStdout();
    bool ok = RunFrontEndCompile({}, parseOnly);
    if (succeeded) *succeeded = ok;
    return testing::internal::GetCapturedStdout();
  }
  std::string Read(const std::string &name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

}  // namespace

TEST_F(CompileRunnerTest, ReadsTheOpenEditorsTextInsteadOfTheFile) {
  g_links.editorName = "main.qc";
  // The main.qc on disk has no such name, so an error naming it can only come from the editor's
  // text.
  g_links.editorText = "void() main = { undefined_name = 1; };\n";
  bool succeeded = true;
  std::string out = Compile(false, &succeeded);
  EXPECT_NE(out.find("main.qc:1:"), std::string::npos) << out;
  EXPECT_NE(out.find("undefined_name"), std::string::npos) << out;
  EXPECT_EQ(g_links.reconciles, 1);
  EXPECT_TRUE(g_links.found.count("defs.qc")) << "files found on disk reach the tree";
  EXPECT_FALSE(g_links.found.count("main.qc")) << "the editor's file was not read from disk";
  EXPECT_GT(g_links.steps, 0);
}

TEST_F(CompileRunnerTest, ASuccessfulCompileTellsTheEngineAndWritesTheProgram) {
  bool succeeded = false;
  std::string out = Compile(false, &succeeded);
  ASSERT_TRUE(succeeded) << out;
  EXPECT_TRUE(Exists("progs.dat"));
  EXPECT_EQ(g_links.engineNotices, 1);
  g_links.editorName = "main.qc";
  // The unclosed brace makes the second compile fail. The count must then stay at the 1 left by
  // the first.
  g_links.editorText = "void() main = { ";
  Compile(false, &succeeded);
  EXPECT_EQ(g_links.engineNotices, 1) << "no reload after a failed compile";
}

TEST_F(CompileRunnerTest, CompressedOutputNamesAreRefused) {
  // The first line of the project file names the output, so this changes only where the program
  // would be written.
  Write("progs.src", "progs.dat.gz\ndefs.qc\nmain.qc\n");
  std::string out = Compile(false);
  EXPECT_NE(out.find("Error while writing output progs.dat.gz"), std::string::npos) << out;
  EXPECT_FALSE(Exists("progs.dat.gz"));
}

TEST_F(CompileRunnerTest, ParseOnlyPrintsNothingAndWritesNoLog) {
  // The log setting is on, so a missing log shows that parse-only overrides it.
  g_frontend.settings.log = true;
  std::string out = Compile(true);
  EXPECT_EQ(out, "");
  EXPECT_FALSE(Exists("jexqcc.log"));
  EXPECT_FALSE(Exists("progs.dat"));
  EXPECT_EQ(g_links.engineNotices, 0);
}

TEST_F(CompileRunnerTest, TheLogHoldsExactlyTheLastCompilesText) {
  g_frontend.settings.log = true;
  // The unknown name gives the first compile an error text. The log must match standard output
  // byte for byte, which is why Read opens it in binary mode.
  Write("main.qc", "void() main = { oops };\n");
  std::string first = Compile(false);
  EXPECT_EQ(Read("jexqcc.log"), first);
  Write("main.qc", "void() main = { };\n");
  std::string second = Compile(false);
  // If both texts were equal, the next check could not tell a rewritten log from an untouched one.
  // Appending would also fail it, since the log would hold both texts.
  ASSERT_NE(first, second);
  EXPECT_EQ(Read("jexqcc.log"), second);
  Compile(true);
  EXPECT_EQ(Read("jexqcc.log"), second) << "a parse-only compile leaves the log alone";
  g_frontend.settings.log = false;
  Compile(false);
  EXPECT_EQ(Read("jexqcc.log"), second) << "without the setting no log is written";
}

TEST_F(CompileRunnerTest, ProjectListingReadsTheNamesAfterTheOutput) {
  // The first name, progs.dat, is the output and is left out. Comments of both kinds are dropped,
  // and quotes let a name contain a blank.
  ProjectListing listing = ReadProjectListing(
      "// comment\nprogs.dat /* out */\nsrc/a.qc // first\n\"b c.qc\"\n");
  EXPECT_FALSE(listing.directives);
  EXPECT_EQ(listing.files, (std::vector<std::string>{"src/a.qc", "b c.qc"}));
  EXPECT_TRUE(ReadProjectListing("  #include \"x.qc\"\n").directives);
  // Directive lines are skipped without being evaluated: X is not defined here, yet b.qc is
  // listed.
  EXPECT_EQ(ReadProjectListing("progs.dat\n#pragma target jex\na.qc\n#ifdef X\nb.qc\n#endif\n").files,
            (std::vector<std::string>{"a.qc", "b.qc"}));
  // The file on disk still lists defs.qc and main.qc, so getting edited.qc proves that the editor
  // is asked first.
  g_links.editorName = "progs.src";
  g_links.editorText = "progs.dat\nedited.qc\n";
  std::string text;
  ASSERT_TRUE(ReadSourceText("progs.src", &text));
  EXPECT_EQ(text, g_links.editorText) << "the tree reads the editor's text";
  // Neither the fake editor nor the scratch directory has this name, so the read reports failure.
  EXPECT_FALSE(ReadSourceText("missing.qc", &text));
}

// The project fixture and its stand-in editor seam.
#include "project_fixture.h"

#include <cstdlib>

#include "frontend/settings.h"
#include "tests/support/scratch_directory.h"

// Global because the seam functions below are free functions with no fixture to write into.
EditorSeamLog g_seamLog;

// Records an open request.
static EditorWindow *RecordOpen(const std::string &path, int line, bool) {
  g_seamLog.opened.push_back({path, line});
  return nullptr;
}

// Editor queries get -1 and false, the same for every path.
static long NoEditorSize(const std::string &) { return -1; }
static bool NoEditorText(const std::string &, std::string *) { return false; }
static void CountReconcile() { ++g_seamLog.reconciles; }

// Records an annotation.
static void RecordAnnotation(const std::string &file, int line, const std::string &text) {
  g_seamLog.annotations.push_back(file + "|" + std::to_string(line) + "|" + text);
}

static void NoAnnotations() {}

// Makes the project directory, enters it, then makes the frame.
void ProjectTest::SetUp() {
  dir_ = MakeScratchDirectory("jexqcc-frontend");
  ASSERT_FALSE(dir_.empty());
  char buffer[4096];
  ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
  previous_ = buffer;
  // The old directory is noted before this change, since TearDown has to go back to it.
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  // A fresh log keeps one test's requests out of the next test's counts.
  g_seamLog = EditorSeamLog();
  g_editorSeam = {RecordOpen, NoEditorSize, NoEditorText, CountReconcile, RecordAnnotation,
                  NoAnnotations};
  g_frontend.settings = FrontendSettings();
  InitialiseFrontEndChoices();
  g_frontend.projectFile = "progs.src";
  g_frontend.extraParameters.clear();
  Write("progs.src", "progs.dat\ndefs.qc\nsrc/main.qc\n");
  Write("defs.qc", "void end_sys_globals;\nvoid end_sys_fields;\nfloat counter;\n");
  // Write neither makes directories nor reports a failed open, so src must exist before
  // src/main.qc is written.
  ASSERT_EQ(mkdir((dir_ + "/src").c_str(), 0755), 0);
  Write("src/main.qc", "void() main = { counter = 1; };\n");
  // The frame comes last, so it is created with the project files, settings and seam already in
  // place.
  FrameTest::SetUp();
}

// Destroys the frame, leaves and removes the project directory.
void ProjectTest::TearDown() {
  FrameTest::TearDown();
  g_editorSeam = StandardEditorSeam();
  g_frontend.settings = FrontendSettings();
  g_frontend.projectFile.clear();
  // If this fails, the assertion returns and the scratch directory is left in place.
  ASSERT_EQ(chdir(previous_.c_str()), 0);
  DeleteScratchDirectory(dir_);
}

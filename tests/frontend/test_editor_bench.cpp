// Not a check: with JEXQCC_EDITOR_BENCH naming a project directory, times
// what editors do over it (load, completion, hover, go to definition, grep,
// save) and prints the figures for bench/editors. Skipped otherwise.
#include <QTreeWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "editor_fixture.h"
#include "frontend/definition_queries.h"
#include "frontend/editor_encoding.h"
#include "frontend/editor_hover.h"
#include "frontend/editor_text.h"
#include "frontend/editors.h"
#include "frontend/frontend_state.h"
#include "frontend/gui/frame_parts.h"
#include "frontend/runner/project_listing.h"

namespace {

// Milliseconds since a start time.
double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  // The double-based duration keeps the fraction of a millisecond, and the steady clock never runs
  // backwards when the system time is changed.
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Prints one figure.
void Report(const char *what, double milliseconds, int count) {
  // The last figure is the average, so 12 ms over 200 items prints 0.0600 ms each. A count of zero
  // prints 0 instead of dividing by it.
  printf("%-28s %10.3f ms  (%d, %.4f ms each)\n", what, milliseconds, count,
         count ? milliseconds / count : 0.0);
}

// Discards output.
void Discard(const std::string &) {}

}  // namespace

// The steps depend on their order: the compile fills the tables that completion, hover and
// definition lookup read, and the file opened after it is the one hovered over and later copied
// for the save.
TEST_F(EditorTest, BenchEditorQueries) {
  const char *project = getenv("JEXQCC_EDITOR_BENCH");
  if (!project) GTEST_SKIP() << "set JEXQCC_EDITOR_BENCH to a project directory";
  // Names in progs.src are relative, so the reads and opens below work from inside the project.
  // The last line of the test goes back to the fixture's directory.
  ASSERT_EQ(chdir(project), 0);
  g_editorServices.print = Discard;
  std::string listText;
  ASSERT_TRUE(ReadWholeFile("progs.src", &listText));
  ProjectListing listing = ReadProjectListing(listText);
  ASSERT_FALSE(listing.files.empty());
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(CompileProject());
  Report("compile", MillisecondsSince(start), 1);

  std::string biggest;
  // Starting at -1 lets even an empty file be chosen, since its 0 bytes already count as more.
  long biggestSize = -1;
  for (const std::string &file : listing.files) {
    // This is only a flag, not a length: 0 when the file has a modification time, -1 when it has
    // none. A listed file that is missing is skipped.
    long size = long(FileModificationTime(file) >= 0 ? 0 : -1);
    std::string bytes;
    if (size == 0 && ReadWholeFile(file, &bytes) && long(bytes.size()) > biggestSize)
      biggest = file, biggestSize = long(bytes.size());
  }
  start = std::chrono::steady_clock::now();
  EditorWindow *e = OpenFile(biggest, -1, false);
  ASSERT_NE(e, nullptr);
  Report("open the biggest file", MillisecondsSince(start), 1);
  printf("  %s: %ld bytes, %d lines\n", biggest.c_str(), biggestSize, EditorLineCount(e));

  start = std::chrono::steady_clock::now();
  size_t names = CompletionList("").size();
  Report("completion list, no prefix", MillisecondsSince(start), 1);
  printf("  %zu bytes of names\n", names);

  long length = long(EditorText(e).size());
  const int hovers = 2000;
  start = std::chrono::steady_clock::now();
  int described = 0;
  // Spreads the positions evenly over the text: with 10000 bytes, step 1 asks at 5 and step 1999
  // at 9995. The 64-bit product keeps length times i from overflowing where long has 32 bits.
  for (int i = 0; i < hovers; ++i)
    described += !HoverText(e, long(int64_t(length) * i / hovers), false).empty();
  Report("hover", MillisecondsSince(start), hovers);
  printf("  %d of them with text\n", described);

  std::vector<std::string> words;
  std::string list = CompletionList("");
  // Cuts the first 200 names out of the space-separated list. For "a bb" the first pass takes "a"
  // and moves to 2, the second finds no space, takes "bb" up to the end at 4 and moves to 5, which
  // stops the loop.
  for (size_t at = 0; at < list.size() && words.size() < 200;) {
    size_t end = list.find(' ', at);
    if (end == std::string::npos) end = list.size();
    words.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  start = std::chrono::steady_clock::now();
  for (const std::string &word : words) {
    // The results are dropped, as only the time of the lookup counts.
    std::string file;
    int line = 0;
    LocateDefinition(word, &file, &line);
  }
  Report("locate a definition", MillisecondsSince(start), int(words.size()));

  QTreeWidget tree;
  new QTreeWidgetItem(&tree, QStringList("progs.src"));
  // The tree lives on this stack frame, so the global pointer is cleared again once the grep is
  // timed.
  g_frontend.projectTree = &tree;
  std::string previousProject = g_frontend.projectFile;
  g_frontend.projectFile = "progs.src";
  for (const std::string &file : listing.files) AddProjectTreeFile(file);
  start = std::chrono::steady_clock::now();
  Grep("self");
  Report("grep the project", MillisecondsSince(start), int(listing.files.size()));
  g_frontend.projectTree = nullptr;
  g_frontend.projectFile = previousProject;

  // The save is timed on a copy, so the project's own source is never rewritten. The copy is
  // removed again below.
  std::string copy = std::string(project) + "/bench-save-copy.qc";
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(biggest, &bytes));
  ASSERT_TRUE(ReplaceFileContents(copy, bytes));
  EditorWindow *saved = OpenFile(copy, -1, false);
  ASSERT_NE(saved, nullptr);
  start = std::chrono::steady_clock::now();
  EXPECT_TRUE(SaveEditor(saved));
  Report("save the biggest file", MillisecondsSince(start), 1);
  unlink(copy.c_str());
  ASSERT_EQ(chdir(directory_.c_str()), 0);
}

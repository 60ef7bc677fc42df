// Editors over real game code: after compiling Quake 1.06, go to definition,
// hover and completion find what the source holds.
#include <Qsci/qsciscintillabase.h>
#include <unistd.h>

#include "compiler/driver/driver.h"
#include "compiler/driver/file_host.h"
#include "editor_fixture.h"
#include "frontend/definition_queries.h"
#include "frontend/editor_hover.h"
#include "frontend/editor_text.h"
#include "frontend/editors.h"

namespace {

// The source directory comes from a build macro and is joined to the rest as one literal when
// compiled, so the test does not depend on the working directory.
const char kCorpusDir[] = JEXQCC_SOURCE_DIR "/../shared/corpus/quake106";

// Prints nothing.
void Quiet(const char *, va_list) {}

}  // namespace

TEST_F(EditorTest, QuakeSourcesAnswerDefinitionQueries) {
  std::string project = std::string(kCorpusDir) + "/progs.src";
  if (access(project.c_str(), R_OK) != 0) GTEST_SKIP() << "corpus not found at " << kCorpusDir;
  // Works on a copy of the host, so swapping its print function leaves the shared one as it was.
  CompilerHost host = *FileSystemHost();
  host.print = Quiet;
  std::string out = directory_ + "/progs.dat";
  // The first entry stands for the program name, and the 5 passed below must match the number of
  // entries.
  const char *argv[] = {"jexqcc", "-srcfile", project.c_str(), "-o", out.c_str()};
  ASSERT_TRUE(RunCompile(&host, 5, argv, nullptr));

  GoToDefinition("W_FireAxe");
  // Falls back to the head of the editor list when no editor counts as active.
  EditorWindow *weapons = ActiveEditor() ? ActiveEditor() : g_editors;
  ASSERT_NE(weapons, nullptr);
  EXPECT_NE(std::string(weapons->fileName).find("weapons.qc"), std::string::npos);
  EXPECT_EQ(EditorLineText(weapons, weapons->currentLine), "\tmakevectors (self.v_angle);\n")
      << "its first statement";
  // The match begins at the "s" of "self", so the hover describes the entity and not the field
  // after the dot.
  long position = long(EditorText(weapons).find("self.v_angle"));
  EXPECT_EQ(HoverText(weapons, position, false), "entity self");
  EXPECT_EQ(DescribeWord(weapons->fileName, 1, "IT_AXE", "IT_AXE").text, "float IT_AXE = 4096");
  std::string list = CompletionList("W_Fire");
  EXPECT_NE(list.find("W_FireAxe"), std::string::npos) << list;
  EXPECT_NE(list.find("W_FireRocket"), std::string::npos) << list;
  // An empty list shows that no query above raised a message box.
  EXPECT_TRUE(messages_.empty());
}

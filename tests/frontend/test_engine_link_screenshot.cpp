// Not a check: with JEXQCC_LINK_SCREENSHOT naming a file, debugs the
// example project with qcvm in a real window until it stops at a
// breakpoint with watched values, announces "<file>.ready" and waits for
// "<file>.done" while tools/screenshots/take-screenshots.sh takes the
// picture. Skipped otherwise.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QThread>
#include <QTreeWidget>
#include <Qsci/qsciscintillabase.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/dialogs.h"
#include "frontend/editor_markers.h"
#include "frontend/editor_record.h"
#include "frontend/editor_text.h"
#include "frontend/editors.h"
#include "frontend/engine_link.h"
#include "frontend/frontend_state.h"
#include "frontend/gui/compile_session.h"
#include "frontend/gui/engine_link_parts.h"
#include "frontend/gui/frame.h"
#include "frontend/gui/frame_parts.h"

namespace {

// Runs main-loop passes for a while, or until done holds.
template <typename Done>
bool PumpFor(int milliseconds, Done done) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!done() && std::chrono::steady_clock::now() < end) RunMainLoopPass();
  return done();
}

// Adds a watch row above "<click to add>".
void AddWatch(const char *name) {
  g_frontend.watchList->insertTopLevelItem(g_frontend.watchList->topLevelItemCount() - 1,
                                           new QTreeWidgetItem(QStringList{name, ""}));
}

}  // namespace

TEST(EngineLinkScreenshot, StopAtABreakpoint) {
  const char *out = getenv("JEXQCC_LINK_SCREENSHOT");
  if (!out) GTEST_SKIP() << "set JEXQCC_LINK_SCREENSHOT to take the screenshot";
  char pattern[] = "/tmp/jexqcc-link-shot-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string dir = pattern;
  std::string copy = "cp '" JEXQCC_SOURCE_DIR "/examples/hello/'* '" + dir + "'";
  ASSERT_EQ(system(copy.c_str()), 0);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  g_frontend.projectFile = "progs.src";
  g_frontend.settings.baseDirectory = ".";
  g_frontend.settings.engineBinary = JEXQCC_BINARY_DIR "/qcvm";
  g_frontend.settings.engineArgs = "progs.dat --spawn-self --time 12.5 worldspawn";
  ASSERT_TRUE(CreateFrameWindow());
  g_frontend.frame->resize(900, 600);
  g_frontend.frame->show();
  RebuildProjectTree();
  ASSERT_TRUE(CompileFromFrontEnd("", false));
  EditorWindow *editor = OpenFile("world.qc", -1, false);
  ASSERT_NE(editor, nullptr);
  if (editor->subWindow) editor->subWindow->showMaximized();
  ToggleBreakpoint(editor, 15);
  StartDebugging();
  ASSERT_TRUE(EngineConnected());
  g_engineLink->window->setGeometry(920, 40, 300, 200);
  ToggleBreakpoint(editor, 15);  // the engine hears of it now
  ToggleBreakpoint(editor, 15);
  AddWatch("amount");
  AddWatch("self.health");
  AddWatch("time");
  LayoutFrame();
  DispatchFrameCommand(50);  // F5
  EXPECT_TRUE(PumpFor(30000, [&] {
    return SendToScintilla(editor, QsciScintillaBase::SCI_MARKERNEXT, 0, 1 << 1) == 15 &&
           g_frontend.watchList->topLevelItem(0)->text(1) == "125";
  }));
  g_frontend.frame->raise();
  g_frontend.frame->activateWindow();
  PumpFor(1500, [] { return false; });
  std::string ready = std::string(out) + ".ready", done = std::string(out) + ".done";
  FILE *flag = fopen(ready.c_str(), "w");
  ASSERT_NE(flag, nullptr);
  fclose(flag);
  PumpFor(30000, [&] { return access(done.c_str(), F_OK) == 0; });
  CloseEngineLink();
  editor->modified = false;
  DestroyFrameWindow();
  g_frontend.projectFile.clear();
  g_frontend.settings = FrontendSettings();
  ASSERT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
}

// Not a check: with JEXQCC_EDITOR_SCREENSHOT naming a file, shows the frame
// with an editor of highlighted QuakeC, a breakpoint and an error
// annotation in a real window, announces "<file>.ready" and waits for
// "<file>.done" while tools/screenshots/editor-screenshot.sh takes the
// picture. Skipped otherwise.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "editor_fixture.h"
#include "frontend/editor_markers.h"
#include "frontend/editors.h"
#include "frontend/frontend_state.h"
#include "frontend/gui/compile_session.h"
#include "frontend/gui/frame.h"
#include "frontend/gui/frame_parts.h"
#include "frontend/gui/output_window.h"

namespace {

// Stages an editor and an output window in a visible frame and keeps them up while another process
// takes the picture. The two source texts are written to files, opened and compiled, and the test
// then trades flag files with that process. The text below assigns monster_run, which neither
// source declares, so the compile has something to complain about. The editor calls count lines
// from 0, so adding or removing a line here moves the breakpoint.
const char kDemo[] =
    "// A monster that wakes up when the player comes near.\n"
    "float SLEEP_RANGE = 512;\n"
    "\n"
    "void() monster_wake =\n"
    "{\n"
    "\tlocal entity player;\n"
    "\tplayer = find (world, classname, \"player\");\n"
    "\tif (vlen (player.origin - self.origin) < SLEEP_RANGE)\n"
    "\t{\n"
    "\t\tself.think = monster_run;\n"
    "\t\tself.nextthink = time + 0.1;\n"
    "\t}\n"
    "};\n";

const char kDefs[] =
    "entity self, world;\nfloat time;\n.string classname;\n.vector origin;\n"
    ".void() think;\n.float nextthink;\n"
    "entity(entity start, .string fld, string match) find = #18;\n"
    "float(vector v) vlen = #12;\n";

// Processes events for a while.
void Settle(int milliseconds) {
  // The step is 20 ms, so the wait rounds up: Settle(50) makes three passes and sleeps 60 ms, plus
  // the time the events take.
  for (int waited = 0; waited < milliseconds; waited += 20) {
    QApplication::processEvents();
    QThread::msleep(20);
  }
}

}  // namespace

TEST_F(EditorTest, ScreenshotOfAnEditor) {
  const char *out = getenv("JEXQCC_EDITOR_SCREENSHOT");
  if (!out) GTEST_SKIP() << "set JEXQCC_EDITOR_SCREENSHOT to take the screenshot";
  WriteFile("progs.src", "progs.dat\ndefs.qc\nmonster.qc\n");
  WriteFile("defs.qc", kDefs);
  WriteFile("monster.qc", kDemo);
  g_editorServices = StandardEditorServices();
  g_dialogs = StandardDialogs();
  g_frontend.projectFile = "progs.src";
  ASSERT_TRUE(CreateFrameWindow());
  g_frontend.frame->resize(900, 560);
  g_frontend.frame->show();
  RebuildProjectTree();
  EditorWindow *e = OpenFile("monster.qc", -1, false);
  ASSERT_NE(e, nullptr);
  ToggleBreakpoint(e, 6);
  ShowOutputWindow(true);
  CompileFromFrontEnd("", false);
  // The editor takes the top 300 pixels and the output window starts at y 300, so neither covers
  // the other.
  g_frame.outputWindow->setGeometry(0, 300, 700, 150);
  e->subWindow->setGeometry(0, 0, 700, 300);
  OpenFile("monster.qc", -1, false);
  Settle(1500);
  std::string ready = std::string(out) + ".ready", done = std::string(out) + ".done";
  FILE *flag = fopen(ready.c_str(), "w");
  ASSERT_NE(flag, nullptr);
  fclose(flag);
  // Gives up after 600 rounds, so the test ends even when nobody creates the done file.
  for (int waited = 0; waited < 30000 && access(done.c_str(), F_OK) != 0; waited += 50) Settle(50);
  DestroyFrameWindow();
  g_frontend.projectFile.clear();
}

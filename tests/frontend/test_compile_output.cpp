// Compiling from the frame: F7, the output window's colours and the
// tree's background, clickable lines, annotations, a compile asked for
// during a compile, the parse-only compile and the log, dropped files.
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include "frontend/commands.h"
#include "frontend/gui/compile_session.h"
#include "frontend/gui/frame_parts.h"
#include "frontend/gui/output_window.h"
#include "frontend/runner/output_printer.h"
#include "project_fixture.h"

namespace {

// The colour of the first output text that contains `needle`, or black
// with alpha 0 when none does.
QColor ColourOf(const std::string &needle) {
  // The search goes fragment by fragment, and a fragment is a run of one format, so a needle that
  // spans two colours is not found.
  QTextDocument *document = g_frame.outputText->document();
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().text().contains(QString::fromStdString(needle)))
        return it.fragment().charFormat().foreground().color();
  // Alpha 0 keeps a missing text from passing as black, because QColor(0, 0, 0) is opaque.
  return QColor(0, 0, 0, 0);
}

// The project tree's background.
QColor TreeBackground() { return g_frontend.projectTree->palette().color(QPalette::Base); }

// Presses F7 and runs the main loop until the compile has printed.
bool CompileWithF7(ProjectTest *) {
  // True means that the request was taken up within 50 passes and an output window exists. It says
  // nothing about errors in the compiled source, so callers check the text.
  QTest::keyClick(g_frontend.frame, Qt::Key_F7);
  for (int i = 0; i < 50 && g_frontend.pending.compile; ++i) RunMainLoopPass();
  return !g_frontend.pending.compile && g_frame.outputText != nullptr;
}

// Double-clicks the output line holding `needle`.
void DoubleClickLine(const std::string &needle) {
  QTextEdit *text = g_frame.outputText;
  QTextCursor cursor = text->document()->find(QString::fromStdString(needle));
  ASSERT_FALSE(cursor.isNull()) << needle;
  // find() returns the match as a selection; clearing it leaves the cursor at the end of the
  // match, and the click lands there. cursorRect is in viewport coordinates, hence the click on
  // the viewport.
  cursor.clearSelection();
  QPoint point = text->cursorRect(cursor).center();
  QTest::mouseDClick(text->viewport(), Qt::LeftButton, Qt::NoModifier, point);
}

class CompileOutputTest : public ProjectTest {};

}  // namespace

TEST_F(CompileOutputTest, F7CompilesAndColoursErrorsAndWarningsAndTheTree) {
  Write("src/main.qc", "void() main = { local float unused; counter = 1; };\nvoid() other = { nosuch = 2; };\n");
  ASSERT_TRUE(CompileWithF7(this));
  std::string out = OutputText();
  ASSERT_NE(out.find("src/main.qc:2: error"), std::string::npos) << out;
  EXPECT_NE(out.find("compiling src/main.qc"), std::string::npos) << out;
  EXPECT_EQ(ColourOf("src/main.qc:2: error"), QColor(0xff, 0, 0));
  EXPECT_EQ(ColourOf("compiling src/main.qc"), QColor(0, 0, 0));
  EXPECT_EQ(TreeBackground(), QColor(0xff, 0, 0));
  EXPECT_EQ(g_seamLog.reconciles, 1) << "editors are reconciled before a compile";
  EXPECT_EQ(g_frame.outputWindow->windowTitle().toStdString(), "Compiler output");

  Write("src/main.qc", "void() main = { local float unused; counter = 1; };\n");
  ASSERT_TRUE(CompileWithF7(this));
  out = OutputText();
  ASSERT_EQ(out.find(": error"), std::string::npos) << "the output was cleared: " << out;
  ASSERT_NE(out.find(": warning"), std::string::npos) << out;
  // 22 is the length of "src/main.qc:1: warning", so the needle stops before the message itself.
  // Should the warning name another place, find gives npos and substr throws, which fails the
  // test.
  std::string warning = out.substr(out.find("src/main.qc:1: warning"), 22);
  EXPECT_EQ(ColourOf(warning), QColor(0x80, 0x80, 0));
  EXPECT_EQ(TreeBackground(), QColor(0xff, 0xff, 0));
}

TEST_F(CompileOutputTest, CompileAnnotatesTheLinesItNames) {
  Write("src/main.qc", "void() main = { nosuch = 2; };\n");
  ASSERT_TRUE(CompileWithF7(this));
  bool annotated = false;
  // rfind from position 0 is a prefix test, so the rest of the message is free. The line in an
  // annotation counts from 1, unlike the line in an open request.
  for (const std::string &a : g_seamLog.annotations)
    annotated |= a.rfind("src/main.qc|1|error", 0) == 0;
  EXPECT_TRUE(annotated) << "the compile button's compile shows annotations";
}

TEST_F(CompileOutputTest, DoubleClickedLinesOpenTheirFileAndLine) {
  ShowOutputWindow(false);
  PrintOutput("a.qc:12: error: bad\nwarning: b.qc:7: careful\ncompiling src/c.qc\nnothing here\n");
  DoubleClickLine("a.qc:12");
  DoubleClickLine("b.qc:7");
  DoubleClickLine("src/c.qc");
  DoubleClickLine("nothing here");
  ASSERT_EQ(g_seamLog.opened.size(), 3u);
  EXPECT_EQ(g_seamLog.opened[0], std::make_pair(std::string("a.qc"), 11));
  EXPECT_EQ(g_seamLog.opened[1], std::make_pair(std::string("b.qc"), 6));
  EXPECT_EQ(g_seamLog.opened[2], std::make_pair(std::string("src/c.qc"), -1));
  // A double click in a QTextEdit normally selects a word; here none may stay selected.
  EXPECT_FALSE(g_frame.outputText->textCursor().hasSelection());
}

TEST_F(CompileOutputTest, ACompileAskedForDuringACompileRunsOnceMoreAfterIt) {
  bool askedWhileRunning = false;
  // The timer needs a running event loop, so it fires inside RunPendingWork, while the captured
  // local is still alive.
  QTimer::singleShot(0, [&] {
    askedWhileRunning = CompileRunning();
    QTest::keyClick(g_frontend.frame, Qt::Key_R, Qt::ControlModifier);
  });
  g_frontend.pending.compile = true;
  RunPendingWork();  // the timer fires between the compile's steps
  EXPECT_TRUE(askedWhileRunning);
  // Still one reconcile with the request pending: the second compile was put off, not nested in
  // the first.
  EXPECT_EQ(g_seamLog.reconciles, 1);
  EXPECT_TRUE(g_frontend.pending.compile);
  RunMainLoopPass();
  EXPECT_EQ(g_seamLog.reconciles, 2);
  // A further pass must find the request used up.
  RunMainLoopPass();
  EXPECT_EQ(g_seamLog.reconciles, 2) << "exactly one more";
}

TEST_F(CompileOutputTest, TheParseOnlyCompilePrintsNothingAndFillsTheTree) {
  // Logging is switched on so that the missing log file below is due to the parse-only compile and
  // not to the setting.
  g_frontend.settings.log = true;
  ShowOutputWindow(true);
  // This marker shows both that the output is not cleared and that nothing is added to it.
  PrintOutput("kept\n");
  RebuildProjectTree();
  EXPECT_EQ(OutputText(), "kept\n");
  EXPECT_FALSE(Exists("jexqcc.log"));
  EXPECT_FALSE(Exists("progs.dat"));
  EXPECT_EQ(ProjectTreeFiles(), (std::vector<std::string>{"defs.qc", "src/main.qc"}));
  QTreeWidgetItem *project = g_frontend.projectTree->topLevelItem(0);
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project->text(0).toStdString(), "progs.src");
  EXPECT_TRUE(project->isExpanded());
}

TEST_F(CompileOutputTest, TheLogHoldsExactlyTheLastCompilesText) {
  g_frontend.settings.log = true;
  Write("src/main.qc", "void() main = { nosuch = 2; };\n");
  ASSERT_TRUE(CompileWithF7(this));
  // The first log has to contain the name, or its absence from the second would prove nothing.
  std::string first = Read("jexqcc.log");
  EXPECT_NE(first.find("nosuch"), std::string::npos) << first;
  Write("src/main.qc", "void() main = { counter = 2; };\n");
  ASSERT_TRUE(CompileWithF7(this));
  std::string second = Read("jexqcc.log");
  EXPECT_EQ(second.find("nosuch"), std::string::npos) << second;
  // Equality also rules out text appended to an older log.
  EXPECT_EQ(second, OutputText());
}

TEST_F(CompileOutputTest, DoubleClickingATreeFileOpensItsPath) {
  RebuildProjectTree();
  // The tree follows the order of progs.src: child 0 is defs.qc and child 1 the src folder, which
  // holds main.qc.
  QTreeWidgetItem *src = g_frontend.projectTree->topLevelItem(0)->child(1);
  ASSERT_EQ(src->text(0).toStdString(), "src");
  // Emitting the signal directly avoids having to find the item's place on the screen.
  emit g_frontend.projectTree->itemDoubleClicked(src->child(0), 0);
  ASSERT_EQ(g_seamLog.opened.size(), 1u);
  EXPECT_EQ(g_seamLog.opened[0].first, "src/main.qc");
}

TEST_F(CompileOutputTest, DroppingOneFileChangesTheProjectAndTwoChangeNothing) {
  // It lists one file where progs.src lists two, so the tree shows which project is loaded.
  Write("other.src", "other.dat\ndefs.qc\n");
  auto drop = [](const std::vector<std::string> &names) {
    // The event keeps a pointer to the data without owning it, so the data must outlive the event.
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string &name : names) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(name)));
    data.setUrls(urls);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Straight to the frame: without a platform drag, Qt's delivery looks
    // for the drag's current target and finds none.
    static_cast<QObject *>(g_frontend.frame)->event(&event);
  };
  // other.src comes first, so code that simply took the first file would change the project and
  // fail here.
  drop({dir_ + "/other.src", dir_ + "/progs.src"});
  EXPECT_EQ(g_frontend.projectFile, "progs.src");
  EXPECT_FALSE(g_frontend.pending.reloadProjectTree);
  drop({dir_ + "/other.src"});
  // The dropped path was absolute, but the project is stored by its name within the current
  // directory.
  EXPECT_EQ(g_frontend.projectFile, "other.src");
  EXPECT_TRUE(g_frontend.pending.reloadProjectTree);
  // The drop merely requests the reload; this pass carries it out.
  RunMainLoopPass();
  EXPECT_EQ(ProjectTreeFiles(), (std::vector<std::string>{"defs.qc"}));
}

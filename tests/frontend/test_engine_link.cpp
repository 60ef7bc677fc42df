// The engine link end to end on the offscreen platform: qcvm -qcdebug as
// the engine of a compiled program, started from the settings, stopped,
// stepped and inspected through the frame's commands, faults in a box, and
// engines that fail to start, die or flood the pipe.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>
#include <Qsci/qsciscintillabase.h>
#include <chrono>
#include <algorithm>
#include <functional>

#include "frame_fixture.h"
#include "frontend/commands.h"
#include "frontend/editor_record.h"
#include "frontend/editor_text.h"
#include "frontend/editors.h"
#include "frontend/engine_link.h"
#include "frontend/gui/compile_session.h"
#include "frontend/gui/engine_link_parts.h"
#include "tests/support/debug_program.h"
#include "tests/support/scratch_directory.h"

namespace {

// Runs the front end's debugging against real child processes: qcvm with a freshly compiled
// program, or small shell scripts that play an engine. A test fills the global settings, calls
// StartDebugging and sends requests or frame commands; the effects show up while the main loop
// runs, so PumpUntil turns it until the expected state is there. SetUp makes a scratch directory
// the current one, because the base directory "." and the file names the engine reports are
// relative. Link, editors and settings are globals, so TearDown closes the link, then the editors,
// and then resets the settings.
class EngineLinkTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    dir_ = MakeScratchDirectory("jexqcc-link");
    ASSERT_FALSE(dir_.empty());
    Write("debug.qc", kDebugSource);
    Write("progs.src", kDebugProject);
    // Builds the program with the command-line compiler; a status other than 0 ends the set-up
    // here instead of letting a later engine start fail.
    std::string command = "cd '" + dir_ + "' && '" JEXQCC_BINARY_DIR "/jexqcc' -stdout >/dev/null 2>&1";
    ASSERT_EQ(system(command.c_str()), 0);
    char cwd[4096];
    previousDirectory_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
    ASSERT_EQ(chdir(dir_.c_str()), 0) << "the engine's files open in editors from here";
    g_frontend.settings = FrontendSettings();
    g_frontend.settings.baseDirectory = ".";
    g_frontend.settings.engineBinary = JEXQCC_BINARY_DIR "/qcvm";
  }
  void TearDown() override {
    CloseEngineLink();
    // Deleting the widget has to take the record off g_editors, since the loop reads the head
    // again each time and ends only at null. A sub window owns the editor's window, so one delete
    // covers both.
    while (g_editors) {
      EditorWindow *e = g_editors;
      e->modified = false;
      if (e->subWindow) delete e->subWindow;
      else delete e->window;
    }
    g_frontend.settings = FrontendSettings();
    g_frontend.projectFile.clear();
    FrameTest::TearDown();
    // The scratch directory must stop being the current one before it is deleted; later tests
    // would otherwise start in a directory that is gone.
    ASSERT_EQ(chdir(previousDirectory_.c_str()), 0);
    DeleteScratchDirectory(dir_);
  }
  // Writes a file of the test's directory.
  void Write(const std::string &name, const std::string &text) {
    FILE *file = fopen((dir_ + "/" + name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
  }
  // Runs main-loop passes until done holds or 30 seconds passed.
  bool PumpUntil(const std::function<bool()> &done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline) RunMainLoopPass();
    // Asks once more, so a condition met in the last pass still counts. The predicate therefore
    // runs again after it first holds and has to bear that.
    return done();
  }
  // Adds a watch row for a name.
  QTreeWidgetItem *Watch(const std::string &name) {
    QTreeWidgetItem *item = new QTreeWidgetItem(QStringList{QString::fromStdString(name), ""});
    g_frontend.watchList->insertTopLevelItem(0, item);
    return item;
  }
  // Waits until a watch row shows a value.
  bool WaitForValue(QTreeWidgetItem *row, const std::string &value) {
    return PumpUntil([&] { return row->text(1).toStdString() == value; });
  }
  static std::string Breakpoint(const std::string &marker) {
    // DebugLineOf counts from 1, as the engine does; tests that deal with an editor subtract 1.
    return "qcbreakpoint 1 \"debug.qc\" " + std::to_string(DebugLineOf(marker)) + "\n";
  }
  std::string dir_, previousDirectory_;
};

// The 0-based line of an editor's execution-line arrow, or -1.
int ExecutionLine(EditorWindow *editor) {
  // The last argument is a bit mask: 1 << 1 picks marker 1, the arrow, and leaves out marker 0,
  // the breakpoint. Scintilla answers -1 when no line carries it.
  return int(SendToScintilla(editor, QsciScintillaBase::SCI_MARKERNEXT, 0, 1 << 1));
}

// Clicks the breakpoint margin of an editor at a 0-based line.
void ClickBreakpointMargin(EditorWindow *editor, int line) {
  int x = int(SendToScintilla(editor, QsciScintillaBase::SCI_GETMARGINWIDTHN, 0)) +
          int(SendToScintilla(editor, QsciScintillaBase::SCI_GETMARGINWIDTHN, 1)) / 2;
  int height = int(SendToScintilla(editor, QsciScintillaBase::SCI_TEXTHEIGHT, 0));
  QTest::mouseClick(editor->scintilla->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(x, line * height + height / 2));
}

TEST_F(EngineLinkTest, DebuggingStopsStepsAndShowsWatchedValues) {
  g_frontend.settings.engineArgs = "progs.dat --spawn-self main";
  QTreeWidgetItem *counter = Watch("counter");
  QTreeWidgetItem *health = Watch("self.health");
  StartDebugging();
  ASSERT_TRUE(EngineConnected());
  QWidget *window = g_engineLink->window;
  EXPECT_EQ(window->windowTitle().toStdString(), "Debug");
  EXPECT_EQ(window->objectName().toStdString(), "JEXEMBEDDEDWINDOW");
  EXPECT_TRUE(g_frontend.watchList->isVisible()) << "the watch list shows while debugging";
  StartDebugging();
  EXPECT_EQ(g_engineLink->window, window) << "a second start makes no second link";
  // The requests go through "%s" because the first argument is a printf-style format. The result
  // is 1 with a link and 0 without one.
  ASSERT_EQ(SendToEngine("%s", (Breakpoint("plus") + Breakpoint("print")).c_str()), 1);
  RunGlobalCommand(CommandRunResume);
  EXPECT_TRUE(WaitForValue(counter, "6")) << "the stop re-inspects the watch list";
  RunGlobalCommand(CommandStepOver);
  EXPECT_TRUE(WaitForValue(counter, "7"));
  RunGlobalCommand(CommandStepInto);
  EXPECT_TRUE(WaitForValue(health, "7"));
  // Read before the window closes, because the link record may be gone once the engine has quit.
  pid_t engine = g_engineLink ? g_engineLink->process.pid : -1;
  ASSERT_GT(engine, 0);
  window->close();
  EXPECT_TRUE(EngineConnected()) << "the window waits for the engine to quit";
  EXPECT_TRUE(PumpUntil([] { return !EngineConnected(); }));
  EXPECT_FALSE(g_frontend.watchList->isVisible());
  // Signal 0 is not delivered but tests whether the process exists. A dead child that nobody has
  // waited for still exists, so a failure here shows both that it ended and that it was reaped.
  EXPECT_NE(kill(engine, 0), 0) << "the engine process has ended and was reaped";
}

TEST_F(EngineLinkTest, EditorsShowStopsAndBreakpointsComeBackAfterARecompile) {
  g_frontend.settings.engineArgs = "progs.dat --spawn-self main";
  g_frontend.projectFile = "progs.src";
  QTreeWidgetItem *counter = Watch("counter");
  StartDebugging();
  ASSERT_TRUE(EngineConnected());
  EditorWindow *editor = OpenFile("debug.qc", -1, false);
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(editor->scintilla, nullptr);
  if (editor->subWindow) editor->subWindow->showMaximized();
  g_frontend.frame->resize(900, 900);
  DispatchWindowMessages();
  const int twice = DebugLineOf("twice") - 1;
  ClickBreakpointMargin(editor, twice);
  ASSERT_EQ(BreakpointLines(editor), std::vector<int>{twice});
  DispatchFrameCommand(CommandRunResume);  // F5
  EXPECT_TRUE(PumpUntil([&] { return ExecutionLine(editor) == twice; })) << ExecutionLine(editor);
  DispatchFrameCommand(CommandStepOver);  // F10
  EXPECT_TRUE(PumpUntil([&] { return ExecutionLine(editor) == twice + 1; })) << ExecutionLine(editor);
  DispatchFrameCommand(CommandStepInto);  // F11: back in the caller, on its next line
  EXPECT_TRUE(PumpUntil([&] { return ExecutionLine(editor) == DebugLineOf("plus") - 1; }));
  EXPECT_TRUE(WaitForValue(counter, "6"));
  // Pretends the mouse rests on counter, so the value that comes back belongs to a hover as well
  // as to the watch row. It is cleared below so that later values open no tip.
  g_pendingHover = PendingHover{true, "counter", "float", "", editor, 0};
  SendToEngine("qcinspect \"counter\" \"\"\n");
  EXPECT_TRUE(PumpUntil([&] { return SendToScintilla(editor, QsciScintillaBase::SCI_CALLTIPACTIVE) != 0; }))
      << "the engine's value replaces the hover tip";
  g_pendingHover = PendingHover();
  // The engine forgets the breakpoint; only the editor's marker can bring it back.
  SendToEngine("qcbreakpoint 0 \"debug.qc\" %d\n", twice + 1);
  ClearExecutionMarkers();
  ASSERT_TRUE(CompileFromFrontEnd("", false));
  EXPECT_TRUE(PumpUntil([&] { return ExecutionLine(editor) == twice; }))
      << "after the reload the breakpoint was sent again and the run stopped there";
}

TEST_F(EngineLinkTest, ACompileReloadsTheEngineAndEveryBreakpointIsSentAgain) {
  // This engine logs each request line to requests.txt and answers qcreload with qcreloaded, so
  // the test can check the exact order of what was sent.
  Write("record.sh",
        "while read request; do echo \"$request\" >>requests.txt;"
        " if [ \"$request\" = qcreload ]; then echo qcreloaded; fi; done\n");
  g_frontend.settings.engineBinary = "/bin/sh";
  g_frontend.settings.engineArgs = "record.sh";
  StartDebugging();
  ASSERT_TRUE(EngineConnected());
  EditorWindow *editor = OpenFile("debug.qc", -1, false);
  ASSERT_NE(editor, nullptr);
  SendToScintilla(editor, QsciScintillaBase::SCI_MARKERADD, 4, 0);
  SendToScintilla(editor, QsciScintillaBase::SCI_MARKERADD, 9, 0);
  g_frontend.projectFile = "progs.src";
  ASSERT_TRUE(CompileFromFrontEnd("", false)) << "a successful compile tells the engine to reload";
  const std::string expected =
      "debuggerwnd ?\nqcresume\nqcreload\nqcbreakpoint 1 \"debug.qc\" 5\n"
      "qcbreakpoint 1 \"debug.qc\" 10\nqcresume\n";
  std::string requests;
  EXPECT_TRUE(PumpUntil([&] {
    FILE *file = fopen("requests.txt", "rb");
    if (!file) return false;
    char buffer[1024];
    size_t n = fread(buffer, 1, sizeof buffer, file);
    fclose(file);
    requests.assign(buffer, n);
    // The window number differs from run to run. "debuggerwnd " is 12 characters long, so the text
    // from there to the line's end becomes "?" and can be compared with a fixed string.
    if (requests.compare(0, 12, "debuggerwnd ") == 0)
      requests.replace(12, requests.find('\n') - 12, "?");
    return requests == expected;
  })) << requests;
}

TEST_F(EngineLinkTest, QuittingTheFrontEndEndsTheEngine) {
  // So many frames keep the engine busy well past the test, so its end below is the front end's
  // doing.
  g_frontend.settings.engineArgs = "progs.dat --think think --frames 100000000";
  StartDebugging();
  ASSERT_TRUE(EngineConnected());
  pid_t engine = g_engineLink->process.pid;
  RunGlobalCommand(CommandRunResume);
  DestroyFrameWindow();
  EXPECT_FALSE(EngineConnected());
  EXPECT_NE(kill(engine, 0), 0) << "the engine process has ended and was reaped";
  ASSERT_TRUE(CreateFrameWindow()) << "for the fixture's tear-down";
}

TEST_F(EngineLinkTest, ValueLinesFillWatchRowsOfTheirName) {
  g_frontend.settings.engineArgs = "progs.dat --spawn-self main";
  QTreeWidgetItem *first = Watch("frames"), *other = Watch("counter");
  StartDebugging();
  ASSERT_TRUE(EngineConnected());
  SendToEngine("qcinspect \"%s\" \"%s\"\n", "frames", "");
  EXPECT_TRUE(WaitForValue(first, "0"));
  EXPECT_EQ(other->text(1).toStdString(), "") << "rows of other names keep their value";
}

TEST_F(EngineLinkTest, RunTimeErrorShowsQcFault) {
  g_frontend.settings.engineArgs = "progs.dat crash";
  StartDebugging();
  ASSERT_TRUE(EngineConnected());
  RunGlobalCommand(CommandRunResume);
  ASSERT_TRUE(PumpUntil([] { return !g_dialogLog.messages.empty(); }));
  // rfind with position 0 tests only the beginning, so the box may say more after this text.
  EXPECT_EQ(g_dialogLog.messages[0].rfind("QC Fault|call of a null function", 0), 0u) << g_dialogLog.messages[0];
  EditorWindow *editor = FindEditor("debug.qc");
  ASSERT_NE(editor, nullptr) << "the fault's file is open";
  EXPECT_EQ(ExecutionLine(editor), DebugLineOf("crash") - 1) << "at the fault's line";
}

TEST_F(EngineLinkTest, AnEngineThatCannotStartSaysWhy) {
  g_frontend.settings.engineBinary = "no-such-engine";
  StartDebugging();
  EXPECT_FALSE(EngineConnected());
  ASSERT_EQ(g_dialogLog.messages.size(), 1u);
  EXPECT_EQ(g_dialogLog.messages[0], "Cannot Start Engine|File Not Found");
  g_frontend.settings.engineBinary = JEXQCC_BINARY_DIR "/qcvm";
  // The engine exists this time and the directory does not, which gives the other message. back()
  // is used below because the log still holds the first one.
  g_frontend.settings.baseDirectory = dir_ + "/missing";
  StartDebugging();
  EXPECT_FALSE(EngineConnected());
  EXPECT_EQ(g_dialogLog.messages.back(), "Cannot Start Engine|Path Not Found");
}

TEST_F(EngineLinkTest, AnEngineThatDiesClosesTheLinkAndTheFrontEndGoesOn) {
  g_frontend.settings.engineArgs = "progs.dat --think think --frames 100000000";
  StartDebugging();
  ASSERT_TRUE(EngineConnected());
  RunGlobalCommand(CommandRunResume);
  // SIGKILL gives the engine no chance to say goodbye, so the link has to notice the end by itself
  // during the passes.
  kill(g_engineLink->process.pid, SIGKILL);
  EXPECT_TRUE(PumpUntil([] { return !EngineConnected(); }));
  EXPECT_EQ(SendToEngine("qcresume\n"), 0) << "nothing is sent without a link";
  g_frontend.settings.engineArgs = "progs.dat --spawn-self main";
  StartDebugging();
  EXPECT_TRUE(EngineConnected()) << "debugging starts again";
}

TEST_F(EngineLinkTest, AFloodingEngineLeavesTheFrontEndResponsive) {
  // Sends a 9000-character line, then 5000 value lines mixed with status lines, and ends without a
  // newline. The last complete value is 4999; "last" lacks its line end and must not show up.
  Write("flood.sh",
        "i=0\n"
        "head -c 9000 /dev/zero | tr '\\0' x\n"
        "echo\n"
        "while [ $i -lt 5000 ]; do echo \"qcvalue counter $i\"; echo status; i=$((i+1)); done\n"
        "printf 'refocuswindow 0x10\\nqcvalue counter last'\n");
  g_frontend.settings.engineBinary = "/bin/sh";
  g_frontend.settings.engineArgs = "flood.sh";
  QTreeWidgetItem *counter = Watch("counter");
  StartDebugging();
  ASSERT_TRUE(EngineConnected());
  int passes = 0;
  // The comparison of passes holds each time; it is there to count. More than one pass means that
  // a single pass does not swallow the whole stream, which leaves the window room to react between
  // reads.
  EXPECT_TRUE(PumpUntil([&] { return ++passes > 0 && !EngineConnected(); }));
  EXPECT_EQ(counter->text(1).toStdString(), "4999") << "a line without its end is never handled";
  EXPECT_GT(passes, 1);
}

// How deep the stand-in modal boxes were nested, and how many were shown.
int g_modalDepth = 0, g_deepestModal = 0, g_modalBoxes = 0;

// A message box that, like a modal one, handles window messages while open.
MessageAnswer ShowModalStandIn(const std::string &, const std::string &, MessageButtons, DialogIcon) {
  ++g_modalBoxes;
  // The depth is raised before it is compared, so a single box counts as 1 and a box opened from
  // within the loop below as 2.
  g_deepestModal = std::max(g_deepestModal, ++g_modalDepth);
  // If the front end showed another fault during these calls, its box would open inside this one.
  for (int i = 0; i < 20; ++i) DispatchWindowMessages();
  --g_modalDepth;
  return AnswerOk;
}

TEST_F(EngineLinkTest, AFloodOfFaultsNeverStacksBoxesOrOffersToCreateFiles) {
  Write("faults.sh",
        "i=0\nwhile [ $i -lt 300 ]; do echo \"qcfault \\\"missing.qc\\\":$i \\\"boom $i\\\"\"; i=$((i+1)); done\n");
  g_frontend.settings.engineBinary = "/bin/sh";
  g_frontend.settings.engineArgs = "faults.sh";
  g_dialogs.messageBox = ShowModalStandIn;
  g_modalDepth = g_deepestModal = g_modalBoxes = 0;
  StartDebugging();
  ASSERT_TRUE(EngineConnected());
  EXPECT_TRUE(PumpUntil([] { return !EngineConnected(); }));
  // Just one box is required, as faults that come in while a box is open need not get their own.
  EXPECT_GE(g_modalBoxes, 1);
  EXPECT_EQ(g_deepestModal, 1) << "one fault box at a time";
  EXPECT_EQ(FindEditor("missing.qc"), nullptr) << "a file the engine names is never created";
}

TEST_F(EngineLinkTest, RefocusWindowHidesTheLinkWindow) {
  // The first refocuswindow carries no number, so engineWindow stays 0. The script then takes the
  // greeting and waits; the qcresume sent below releases the second line with the number. The last
  // read keeps the script, and with it the link, alive for the checks.
  Write("refocus.sh",
        "echo refocuswindow\nread greeting\nread request\n"
        "echo refocuswindow 0x7fffff1\nread request\n");
  g_frontend.settings.engineBinary = "/bin/sh";
  g_frontend.settings.engineArgs = "refocus.sh";
  StartDebugging();
  ASSERT_TRUE(EngineConnected());
  EXPECT_TRUE(PumpUntil([] { return !g_engineLink->window->isVisible(); }));
  EXPECT_EQ(g_engineLink->engineWindow, 0u);
  SendToEngine("qcresume\n");
  EXPECT_TRUE(PumpUntil([] { return g_engineLink->engineWindow == 0x7fffff1u; }));
  BringEngineForward();  // a window that does not exist is asked for, nothing breaks
}

}  // namespace

namespace {

// What the chooser's dialogs were asked, and what they answer.
struct ChooserLog {
  std::vector<std::string> asked;  // "title|directory" (and "|filters" for files)
  std::string folder, file;
};
// Each round starts with a fresh value: empty answers mean cancelled, and asked then holds that
// round's questions alone.
ChooserLog g_chooser;

// Answers the folder browser.
std::string ChooseFolder(const std::string &title, const std::string &directory) {
  g_chooser.asked.push_back(title + "|" + directory);
  return g_chooser.folder;
}

// Answers the open-file dialog.
std::string ChooseFile(const std::string &title, const std::string &filters, const std::string &directory) {
  g_chooser.asked.push_back(title + "|" + directory + "|" + filters);
  return g_chooser.file;
}

TEST_F(EngineLinkTest, ChoosingTheEngineStoresItAndProposesArguments) {
  g_dialogs.browseFolder = ChooseFolder;
  g_dialogs.openFile = ChooseFile;
  g_chooser = ChooserLog();
  // Drops the engine and directory from SetUp, so StartDebugging has to ask for them.
  g_frontend.settings = FrontendSettings();
  StartDebugging();
  EXPECT_FALSE(EngineConnected()) << "cancelling the folder browser ends it";
  ASSERT_EQ(g_chooser.asked.size(), 1u);
  EXPECT_EQ(g_chooser.asked[0].rfind("Please locate your base directory|", 0), 0u);
  g_chooser = ChooserLog();
  g_chooser.folder = dir_;  // the current directory
  StartDebugging();
  EXPECT_FALSE(EngineConnected()) << "cancelling the engine chooser ends it";
  EXPECT_EQ(g_frontend.settings.baseDirectory, ".") << "relative to the current directory";
  ASSERT_EQ(g_chooser.asked.size(), 2u);
  EXPECT_EQ(g_chooser.asked[1].rfind("Please choose an engine|" + dir_ + "|", 0), 0u) << g_chooser.asked[1];
  EXPECT_TRUE(g_frontend.pending.options) << "the options window is opened again to show the choice";
  g_chooser = ChooserLog();
  g_chooser.file = dir_ + "/engine.sh";
  Write("engine.sh", "read request\n");
  g_frontend.settings.engineBinary.clear();
  StartDebugging();
  EXPECT_TRUE(g_chooser.asked.size() == 1u) << "the base directory is known now";
  EXPECT_EQ(g_frontend.settings.engineBinary, "engine.sh") << "relative to the base directory";
  EXPECT_EQ(g_frontend.settings.engineArgs, "-window -nohome");
}

}  // namespace

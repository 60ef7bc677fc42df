// The front end's entry: finding the project file (or asking for it), the
// argument file, and a windowed start without a display.
#include <QMainWindow>

#include <algorithm>

#include "compiler/driver/option_tables.h"
#include "frontend/frontend_main.h"
#include "capture_command.h"
#include "frontend/runner/command_line.h"
#include "project_fixture.h"

namespace {

// Checks how the program starts, in two ways: PrepareFrontEnd is called in this process with
// scripted dialog answers, and the built jexqcc is run through the shell with its output captured.
// The first kind reads its results mainly from the globals g_frontend and g_dialogLog, the second
// from the output text and the log file. Prepare forgets the former project file, so one test can
// prepare several times and each search starts anew; an empty chosen file counts as a cancelled
// dialog.
class EntryTest : public ProjectTest {
 protected:
  // Runs the entry's preparation with the dialogs answered by the test.
  bool Prepare(const std::string &commandLine, const std::string &chosen = "") {
    g_frontend.projectFile.clear();
    g_dialogLog.chosenFile = chosen;
    return PrepareFrontEnd(commandLine);
  }
};

}  // namespace

TEST_F(EntryTest, AProgsSrcInTheDirectoryIsTakenWithoutAsking) {
  ASSERT_TRUE(Prepare(""));
  EXPECT_EQ(g_frontend.projectFile, "progs.src");
  EXPECT_TRUE(g_dialogLog.messages.empty());
  Write("preprogs.src", "#include \"defs.qc\"\n");
  ASSERT_TRUE(Prepare(""));
  EXPECT_EQ(g_frontend.projectFile, "preprogs.src") << "preprogs.src comes first";
}

TEST_F(EntryTest, WithoutAProjectFileTheUserIsAskedAndCancellingEnds) {
  ASSERT_EQ(unlink((dir_ + "/progs.src").c_str()), 0);
  EXPECT_FALSE(Prepare(""));
  EXPECT_EQ(g_dialogLog.messages, (std::vector<std::string>{"Error|You didn't select a file"}));
  g_dialogLog.messages.clear();
  ASSERT_TRUE(Prepare("", dir_ + "/src/main.qc"));
  // The project file is stored as a bare name because the current directory moves to src, as
  // checked below.
  EXPECT_EQ(g_frontend.projectFile, "main.qc");
  char buffer[4096];
  ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
  EXPECT_EQ(std::string(buffer), dir_ + "/src") << "the chosen file's directory becomes current";
}

TEST_F(EntryTest, ShowAllUncoversHiddenFlagRowsAndAccNeedsNoProject) {
  ASSERT_EQ(unlink((dir_ + "/progs.src").c_str()), 0);
  Write("jexqcc.ini", "flag acc true\nshowall on\n");
  std::vector<uint32_t> saved;
  // The flag table is a global that Prepare changes, so the attributes are saved here and put back
  // one by one below; later tests would otherwise see the hidden rows uncovered.
  for (int i = 0; g_flagTable[i].name; ++i) saved.push_back(g_flagTable[i].attributes);
  ASSERT_TRUE(Prepare(""));
  EXPECT_TRUE(g_dialogLog.messages.empty()) << "acc compiles the directory's files";
  for (int i = 0; g_flagTable[i].name; ++i) {
    EXPECT_FALSE(g_flagTable[i].attributes & FlagAttrHidden) << g_flagTable[i].name;
    g_flagTable[i].attributes = saved[size_t(i)];
  }
}

TEST_F(EntryTest, WithoutADisplayTheProgramSaysSoInOneLine) {
  // The display variables are removed for the child alone. QT_QPA_PLATFORM goes too, since a
  // platform such as offscreen would let it start without a display. The shell adds the status
  // line, which is cut off before the lines are counted.
  std::string out = CaptureCommand("cd '" + dir_ + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                                   std::string(JEXQCC_BINARY_DIR) + "/jexqcc'; echo status=$?");
  ASSERT_NE(out.find("status=1"), std::string::npos) << out;
  std::string message = out.substr(0, out.find("status="));
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  EXPECT_NE(message.find("-stdout"), std::string::npos) << message;
  out = CaptureCommand("cd '" + dir_ + "' && env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:97 '" +
                       std::string(JEXQCC_BINARY_DIR) + "/jexqcc'; echo status=$?");
  ASSERT_NE(out.find("status=1"), std::string::npos) << "a display that cannot be opened: " << out;
  message = out.substr(0, out.find("status="));
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
}

TEST_F(EntryTest, StdoutCompilesWithTheLogSetting) {
  std::string jexqcc = "'" + std::string(JEXQCC_BINARY_DIR) + "/jexqcc'";
  std::string out = CaptureCommand("cd '" + dir_ + "' && " + jexqcc + " -stdout -O2; echo status=$?");
  EXPECT_NE(out.find("status=0"), std::string::npos) << out;
  EXPECT_NE(out.find("compiling src/main.qc"), std::string::npos) << out;
  EXPECT_FALSE(Exists("jexqcc.log"));
  out = CaptureCommand("cd '" + dir_ + "' && " + jexqcc + " -stdout -log; echo status=$?");
  // The log has to equal the printed output; the status line comes from the shell, so it is
  // appended to the log's side.
  EXPECT_EQ(Read("jexqcc.log") + "status=0\n", out);
  // Removed so that the log read below must come from the run with the ini setting.
  ASSERT_EQ(unlink((dir_ + "/jexqcc.log").c_str()), 0);
  Write("jexqcc.ini", "log on\n");
  out = CaptureCommand("cd '" + dir_ + "' && " + jexqcc + " -stdout");
  EXPECT_EQ(Read("jexqcc.log"), out);
}

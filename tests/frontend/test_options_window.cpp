// The options window: its layout, the optimisation presets and their
// enabling rule, Apply and Save, the context help and the one-window rule.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWhatsThis>
#include <algorithm>
#include <fstream>

#include "compiler/driver/option_tables.h"
#include "frame_fixture.h"
#include "frontend/options_layout.h"
#include "frontend/options_parts.h"
#include "frontend/options_window.h"
#include "frontend/runner/compiler_arguments.h"
#include "frontend/settings.h"
#include "tests/support/scratch_directory.h"

namespace {

// A frame, default choices and settings, and a scratch current directory.
class OptionsWindowTest : public FrameTest {
 protected:
  // The scratch directory becomes the current one because the tests name jexqcc.ini and the game
  // directory by relative paths. The old directory is remembered first so that TearDown can return
  // to it.
  void SetUp() override {
    FrameTest::SetUp();
    dir_ = MakeScratchDirectory("jexqcc-options");
    ASSERT_FALSE(dir_.empty());
    // Given a null buffer, getcwd allocates the string itself, so it is copied into saved_cwd_ and
    // then freed.
    char *cwd = getcwd(nullptr, 0);
    saved_cwd_ = cwd;
    free(cwd);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    ResetChoices();
  }
  void TearDown() override {
    // The order matters. Closing only clears the window pointer, and dispatching the messages then
    // disposes of the widget while the frame still exists. The process leaves the scratch
    // directory before that directory is deleted.
    CloseOptionsWindow();
    DispatchWindowMessages();
    ResetChoices();
    ASSERT_EQ(chdir(saved_cwd_.c_str()), 0);
    DeleteScratchDirectory(dir_);
    FrameTest::TearDown();
  }
  // Resets the choices that live in the global g_frontend and would otherwise leak from one test
  // into the next. InitialiseFrontEndChoices runs last, so it starts from default settings. The
  // save test also calls this halfway, to forget what was chosen.
  static void ResetChoices() {
    g_frontend.settings = FrontendSettings();
    g_frontend.explicitOptimisation = false;
    g_frontend.extraParameters.clear();
    g_frontend.projectFile.clear();
    InitialiseFrontEndChoices();
  }
  // Clicks control `id` of the options window (a check box on its label).
  static void Click(int id) {
    auto *button = qobject_cast<QAbstractButton *>(FindOptionsControl(id));
    ASSERT_NE(button, nullptr) << id;
    // A check box answers only on its indicator and label, so the centre of a wide box with a
    // short label can miss. Four pixels from the left edge lands on the indicator; a push button
    // takes its centre.
    QPoint at = qobject_cast<QCheckBox *>(button) ? QPoint(4, button->height() / 2)
                                                  : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
  }
  // The compiler's next argument vector.
  static std::vector<std::string> NextArguments() {
    // Built from the choices in g_frontend, so it shows what has been applied, not what an open
    // window displays.
    CompilerArguments args;
    BuildCompilerArguments(SplitExtraParameters(g_frontend.extraParameters), false, &args);
    return args.words;
  }
  static bool Has(const std::vector<std::string> &words, const std::string &word) {
    return std::find(words.begin(), words.end(), word) != words.end();
  }
  std::string dir_, saved_cwd_;
};

// Expects every optimisation box to be checked by `checked(row)` and
// enabled as given.
template <typename Checked>
void ExpectOptimisationBoxes(Checked checked, bool enabled) {
  // With no boxes the loop would check nothing and the expectation would pass.
  ASSERT_FALSE(g_optionsWindow.optimisations.empty());
  for (const OptionBox &each : g_optionsWindow.optimisations) {
    EXPECT_EQ(each.box->isChecked(), checked(g_optimisationTable[each.row]))
        << g_optimisationTable[each.row].name;
    EXPECT_EQ(each.box->isEnabled(), enabled);
  }
}

}  // namespace

TEST(OptionsLayoutRules, AreaHeightFlagColumnsAndWidth) {
  // The arguments are the numbers of optimisation and flag boxes. Optimisations stand in two
  // columns of 16-pixel rows, hence 8 pixels for each: 112 + 160 + 8 = 280, which rounds down to
  // 272.
  OptionsLayout few = LayOutOptionsWindow(20, 2);
  EXPECT_EQ(few.areaHeight, 272) << "112 + 20 x 8 + 8, down to a multiple of 16";
  EXPECT_EQ(few.width, 640);
  EXPECT_EQ(few.extraColumns, 0);
  EXPECT_EQ(few.flagBoxes[1].y, 52);
  // The first flag column starts at y = 36, so box 11 sits at 36 + 11 x 16 = 212 and ends at 228,
  // within 272 - 39 = 233. Box 12 would end at 244, so it opens a new column at 408 + 168 = 576.
  // The other 14 boxes, from y = 4 to 212, just fill that column, and the width becomes 576 + 168
  // = 744.
  OptionsLayout flags = LayOutOptionsWindow(20, 26);
  EXPECT_EQ(flags.extraColumns, 1);
  EXPECT_EQ(flags.width, 744);
  EXPECT_EQ(flags.flagBoxes[11].x, 408);
  EXPECT_EQ(flags.flagBoxes[11].y, 212) << "the last box that stays clear of H - 39";
  EXPECT_EQ(flags.flagBoxes[12].x, 576);
  EXPECT_EQ(flags.flagBoxes[12].y, 4);
  OptionsLayout all = LayOutOptionsWindow(20, 65);
  EXPECT_EQ(all.extraColumns, kMaxExtraFlagColumns) << "the window grows taller instead";
  EXPECT_GT(all.areaHeight, 272);
  EXPECT_EQ(all.areaHeight % 16, 0);
  // Each box is 16 pixels high, so this checks its lower edge against the same limit as above, now
  // in the taller area.
  for (const OptionsRect &r : all.flagBoxes) EXPECT_LE(r.y + 16, all.areaHeight - 39);
  EXPECT_EQ(all.extraField.x + all.extraField.width, all.width - 8);
  EXPECT_EQ(all.extraField.y + all.extraField.height, all.height - 8);
}

TEST_F(OptionsWindowTest, ControlsSitWhereTheLayoutPutsThem) {
  OpenOptionsWindow();
  QWidget *window = g_optionsWindow.window;
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->objectName(), kOptionsWindowClass);
  EXPECT_EQ(window->windowTitle(), "Options - JEX QuakeC compiler");
  EXPECT_TRUE(window->windowFlags() & Qt::WindowContextHelpButtonHint);
  // The area height that the layout gives for the real tables. The other vertical positions are
  // offsets from it, and the window is 272 + 88 = 360 high.
  int h = 272;
  EXPECT_EQ(window->size(), QSize(744, h + 88));
  QPoint centre = window->screen()->geometry().center();
  // The offsets are fixed at 320 and 240, half of 640 x 480. They do not follow the actual size of
  // 744 x 360, so the window's middle is not the screen's middle.
  EXPECT_EQ(window->pos(), QPoint(centre.x() - 320, centre.y() - 240));
  // With h = 272 the preset row lies at y = 184 and the Apply row at 320. Only the first and last
  // level buttons are listed; the two between them fill x = 72 and 136.
  struct Expected {
    int id;
    const char *text;
    QRect rect;
  } controls[] = {
      {ControlLevel0, "O0", {8, h - 88, 64, 32}},
      {ControlLevel3, "O3", {200, h - 88, 64, 32}},
      {ControlDebug, "Debug", {264, h - 88, 64, 32}},
      {ControlDefault, "Default", {328, h - 88, 64, 32}},
      {ControlApply, "Apply", {8, h + 48, 64, 32}},
      {ControlSave, "Save", {72, h + 48, 64, 32}},
      {ControlProgsSrc, "progs.src", {136, h + 48, 64, 32}},
      {ControlHexen2, "HexenC", {408, 4, 168, 16}},
      {ControlExtendedInstructions, "Extended Instructions", {408, 20, 168, 16}},
  };
  for (const Expected &c : controls) {
    auto *button = qobject_cast<QAbstractButton *>(FindOptionsControl(c.id));
    ASSERT_NE(button, nullptr) << c.id;
    EXPECT_EQ(button->text(), c.text);
    EXPECT_EQ(button->geometry(), c.rect) << c.text;
  }
  EXPECT_EQ(FindOptionsControl(ControlEngineBinary)->geometry(), QRect(8, h - 42, 384, 22));
  EXPECT_EQ(FindOptionsControl(ControlBaseDirectory)->geometry(), QRect(8, h - 12, 384, 22));
  EXPECT_EQ(FindOptionsControl(ControlEngineArgs)->geometry(), QRect(8, h + 18, 384, 22));
  ASSERT_EQ(g_optionsWindow.optimisations.size(), size_t(OptimisationCount));
  const OptionBox &first = g_optionsWindow.optimisations[0];
  EXPECT_EQ(first.box->text(), QString(g_optimisationTable[0].name).replace('_', ' '));
  EXPECT_EQ(first.box->geometry(), QRect(8, 16, 184, 16));
  // The first column holds ten boxes, so box 10 starts the second one, 200 pixels to the right at
  // the same height as box 0.
  EXPECT_EQ(g_optionsWindow.optimisations[10].box->geometry(), QRect(208, 16, 184, 16));
  EXPECT_EQ(g_optionsWindow.flags[0].box->text(), g_flagTable[g_optionsWindow.flags[0].row].label);
  // The HexenC and Extended Instructions boxes occupy y = 4 and y = 20 in this column, so the
  // first flag from the table follows at 36.
  EXPECT_EQ(g_optionsWindow.flags[0].box->geometry(), QRect(408, 36, 168, 16));
}

TEST_F(OptionsWindowTest, PresetsChooseTheBoxesAndTheExplicitMarkEnablesThem) {
  OpenOptionsWindow();
  // Without the explicit mark the boxes show the default-on rows but are disabled.
  ExpectOptimisationBoxes(
      [](const OptimisationRow &r) { return bool(r.attributes & OptAttrDefaultOn); }, false);
  for (int level = 0; level <= 3; ++level) {
    // Relies on the four level controls having consecutive identifiers. Levels are cumulative:
    // level 2 checks the rows of levels 0 to 2 and clears those of level 3.
    Click(ControlLevel0 + level);
    ExpectOptimisationBoxes([level](const OptimisationRow &r) { return r.level <= level; }, true);
    EXPECT_TRUE(g_frontend.explicitOptimisation);
  }
  Click(ControlDefault);
  ExpectOptimisationBoxes(
      [](const OptimisationRow &r) { return bool(r.attributes & OptAttrDefaultOn); }, false);
  EXPECT_FALSE(g_frontend.explicitOptimisation);
  // O3 enables the boxes and sets the mark that Default has just cleared. Debug then has to keep
  // both while it rechecks the boxes by the debug attribute alone, ignoring levels.
  Click(ControlLevel3);
  Click(ControlDebug);
  ExpectOptimisationBoxes(
      [](const OptimisationRow &r) { return !(r.attributes & OptAttrHurtsDebug); }, true);
  EXPECT_TRUE(g_frontend.explicitOptimisation);
  CloseOptionsWindow();
  // Set while no window exists, so the enabled boxes below can only come from reading the mark at
  // opening.
  g_frontend.explicitOptimisation = true;
  OpenOptionsWindow();
  EXPECT_TRUE(g_optionsWindow.optimisations[0].box->isEnabled()) << "the mark set at opening";
}

TEST_F(OptionsWindowTest, ShowAllShowsOrHidesTheKeywordBoxes) {
  for (bool showAll : {false, true}) {
    // Set before opening, because the set of flag boxes is checked on a newly opened window; each
    // round therefore closes its window at the end.
    g_frontend.settings.showAll = showAll;
    OpenOptionsWindow();
    size_t expected = 0, keywords = 0;
    // Counts the rows that should have a box, up to the row with a null name. The bool adds 1 for
    // each row when everything is shown, otherwise only for rows that are not hidden.
    for (int i = 0; g_flagTable[i].name; ++i)
      expected += showAll || !(g_flagTable[i].attributes & FlagAttrHidden);
    for (const OptionBox &each : g_optionsWindow.flags)
      keywords += each.box->text().startsWith("Keyword: ");
    EXPECT_EQ(g_optionsWindow.flags.size(), expected);
    EXPECT_EQ(keywords, showAll ? size_t(KeywordCount) : 0u);
    for (const OptionBox &each : g_optionsWindow.flags)
      EXPECT_LE(each.box->geometry().bottom(), g_optionsWindow.window->height());
    CloseOptionsWindow();
    DispatchWindowMessages();
  }
}

TEST_F(OptionsWindowTest, ApplyChangesTheNextArgumentVectorAndCloses) {
  g_frontend.settings.showAll = true;
  OpenOptionsWindow();
  Click(ControlLevel1);
  Click(ControlHexen2);
  Click(ControlExtendedInstructions);
  const OptionBox &flag = g_optionsWindow.flags.back();
  const FlagTableRow &flagRow = g_flagTable[flag.row];
  // Copied before the click because flagRow refers to the live table row. The click inverts the
  // choice, so a flag that was on has to come out as -Fno-name and one that was off as -Fname.
  bool flagWas = flagRow.attributes & FlagAttrChoice;
  flag.box->click();
  // Each line of the box has to arrive as a separate argument, as the checks for -DFOO and -v
  // show.
  g_optionsWindow.extraParameters->setPlainText("-DFOO\n-v");
  g_optionsWindow.engineBinary->setText("quake dir/engine");
  g_optionsWindow.engineArgs->setText("-window");
  Click(ControlApply);
  EXPECT_EQ(g_optionsWindow.window, nullptr);
  std::vector<std::string> words = NextArguments();
  EXPECT_TRUE(Has(words, "-DFOO"));
  EXPECT_TRUE(Has(words, "-v"));
  EXPECT_TRUE(Has(words, "-Tjexh2"));
  for (int i = 0; g_optimisationTable[i].name; ++i) {
    const OptimisationRow &row = g_optimisationTable[i];
    // After choosing O1 every optimisation is spelled out: a row of level 0 or 1 gives -O and its
    // name, a row of level 2 or 3 gives -Ono- and its name.
    EXPECT_TRUE(Has(words, (row.level <= 1 ? "-O" : "-Ono-") + std::string(row.name))) << row.name;
  }
  EXPECT_TRUE(Has(words, (flagWas ? "-Fno-" : "-F") + std::string(flagRow.name)));
  EXPECT_EQ(g_frontend.settings.engineBinary, "quake dir/engine");
  EXPECT_EQ(g_frontend.settings.engineArgs, "-window");
  // Closing the window with its close box keeps what was chosen before.
  OpenOptionsWindow();
  Click(ControlHexen2);
  // The click before this unchecked the HexenC box in the window only. The setting therefore still
  // holds the true value that Apply stored earlier.
  g_optionsWindow.window->close();
  EXPECT_TRUE(g_frontend.settings.hexen2);
}

TEST_F(OptionsWindowTest, SaveWritesTheSettingsFileOrSaysItCouldNot) {
  OpenOptionsWindow();
  Click(ControlLevel2);
  // The value holds a backslash and a space, and both have to survive being written to the file
  // and read back.
  g_optionsWindow.baseDirectory->setText("C:\\Quake Dir");
  Click(ControlSave);
  EXPECT_EQ(g_optionsWindow.window, nullptr);
  EXPECT_TRUE(g_dialogLog.messages.empty());
  // Forgets the choices in memory, so the values checked below can only come from the file.
  ResetChoices();
  ASSERT_TRUE(ReadSettingsFile());
  EXPECT_EQ(g_frontend.settings.baseDirectory, "C:\\Quake Dir");
  EXPECT_TRUE(g_frontend.explicitOptimisation);
  unlink("jexqcc.ini");
  // A directory of that name makes writing the file fail for any user, even for root, whom missing
  // write permission would not stop.
  ASSERT_EQ(mkdir("jexqcc.ini", 0755), 0);
  OpenOptionsWindow();
  Click(ControlSave);
  ASSERT_EQ(g_dialogLog.messages.size(), 1u);
  EXPECT_EQ(g_dialogLog.messages[0], "Error|Could not save the settings to jexqcc.ini");
  // The window closes even when the save has failed; the message is the only sign of it.
  EXPECT_EQ(g_optionsWindow.window, nullptr);
}

TEST_F(OptionsWindowTest, ProgsSrcButtonChoosesTheProjectFile) {
  ASSERT_EQ(mkdir("game", 0755), 0);
  std::ofstream("game/mod.src") << "progs.dat\n";
  OpenOptionsWindow();
  g_dialogLog.chosenFile = "";
  Click(ControlProgsSrc);
  EXPECT_FALSE(g_frontend.pending.reloadProjectTree) << "a cancelled choice changes nothing";
  g_dialogLog.chosenFile = dir_ + "/game/mod.src";
  Click(ControlProgsSrc);
  // The chosen path is split: the current directory moves to game and only the file name is kept,
  // so the name stays valid relative to the new directory. TearDown later returns to the saved
  // directory.
  EXPECT_EQ(g_frontend.projectFile, "mod.src");
  char *cwd = getcwd(nullptr, 0);
  EXPECT_EQ(std::string(cwd), dir_ + "/game");
  free(cwd);
  EXPECT_TRUE(g_frontend.pending.reloadProjectTree);
  EXPECT_NE(g_optionsWindow.window, nullptr) << "the window stays open";
}

TEST_F(OptionsWindowTest, ContextHelpShowsEachControlsText) {
  OpenOptionsWindow();
  const OptionBox &opt = g_optionsWindow.optimisations[3];
  const OptionBox &flag = g_optionsWindow.flags[2];
  // A text edit receives its mouse and help events on its viewport, so that widget stands for the
  // extra parameters field. An empty text marks a control that has to show no message.
  struct Case {
    QWidget *control;
    std::string text;
  } cases[] = {
      {FindOptionsControl(ControlLevel0), "Sets a specific optimisation level"},
      {FindOptionsControl(ControlLevel3), "Sets a specific optimisation level"},
      {FindOptionsControl(ControlDefault), "Sets the default optimisations"},
      {FindOptionsControl(ControlDebug),
       "Clears all optimisations which can make your progs harder to debug"},
      {FindOptionsControl(ControlProgsSrc),
       "Use this button to change your root source file.\nNote that jexqcc compiles sourcefiles "
       "from editors first, rather than saving. This means that changes are saved ONLY when you "
       "save them, but means that switching project mid-compile can result in problems."},
      {g_optionsWindow.extraParameters->viewport(),
       "Type in additional commandline parameters here. Use -Dname to define a named precompiler "
       "constant before compiling."},
      {opt.box, g_optimisationTable[opt.row].description},
      {flag.box, g_flagTable[flag.row].description},
      {FindOptionsControl(ControlSave), "Apply changes shown and save the settings for next time."},
      {FindOptionsControl(ControlApply), "Apply changes shown."},
      {g_optionsWindow.hexen2,
       "Click here to compile a hexen2 compatible progs, as well as enable all hexen2 keywords. "
       "Note that this uses the -Thexen2. There are other targets available."},
      {g_optionsWindow.extendedInstructions,
       "Click here to allow the use of extended instructions not found in the original "
       "instruction set."},
      {g_optionsWindow.engineBinary, ""},
      {g_optionsWindow.engineArgs, ""},
  };
  for (const Case &c : cases) {
    g_dialogLog.messages.clear();
    // The event goes straight to the control, with a point just inside it in both local and global
    // coordinates. This tests the help texts without entering the "?" mode, which has its own
    // check below.
    QHelpEvent event(QEvent::WhatsThis, QPoint(2, 2), c.control->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(c.control, &event);
    if (c.text.empty())
      EXPECT_TRUE(g_dialogLog.messages.empty()) << g_dialogLog.messages[0];
    else
      EXPECT_EQ(g_dialogLog.messages, std::vector<std::string>{"Help|" + c.text});
  }
  // The caption's "?" mode, then a click: help, and the button does not act.
  g_dialogLog.messages.clear();
  // In this mode Qt turns the next click into a help request. Leaving it explicitly keeps the
  // application-wide mode from reaching later tests.
  QWhatsThis::enterWhatsThisMode();
  QTest::mouseClick(FindOptionsControl(ControlApply), Qt::LeftButton);
  QWhatsThis::leaveWhatsThisMode();
  EXPECT_EQ(g_dialogLog.messages, std::vector<std::string>{"Help|Apply changes shown."});
  // Apply closes the window when it acts, so an open window proves that the click was taken as
  // help only.
  EXPECT_NE(g_optionsWindow.window, nullptr);
}

TEST_F(OptionsWindowTest, OpeningTwiceRaisesTheFirst) {
  // Takes the way of the Options button, which raises this flag and leaves the opening to the
  // pending work.
  g_frontend.pending.options = true;
  RunPendingWork();
  QWidget *first = g_optionsWindow.window;
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  OpenOptionsWindow();
  EXPECT_EQ(g_optionsWindow.window, first);
  // The unchanged pointer alone would not reveal a second window left on screen, so the top-level
  // widgets are counted by object name.
  int windows = 0;
  for (QWidget *top : QApplication::topLevelWidgets())
    windows += top->objectName() == kOptionsWindowClass;
  EXPECT_EQ(windows, 1);
  CloseOptionsWindow();
  // The pointer is null at once, while the widget itself is only expected to be gone after the
  // messages have been dispatched.
  EXPECT_EQ(g_optionsWindow.window, nullptr);
  DispatchWindowMessages();
  for (QWidget *top : QApplication::topLevelWidgets())
    EXPECT_NE(top->objectName(), kOptionsWindowClass) << "a closed window is gone";
  CloseOptionsWindow();  // closing no window is harmless
}

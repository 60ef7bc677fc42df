// The frame window: its menus, identifiers and accelerators, the command
// routing to the pending flags, and the layout of its parts.
#include <QAction>
#include <QComboBox>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "frame_fixture.h"
#include "frontend/commands.h"
#include "frontend/gui/frame_menu.h"
#include "frontend/gui/frame_parts.h"
#include "frontend/gui/output_window.h"

// The menu action of a command, or null.
static QAction *MenuAction(int command) {
  // Looks one level deep and relies on every menu bar entry having a menu. An action that carries
  // no data converts to 0, so command 0 cannot be looked up reliably.
  for (QAction *top : g_frontend.frame->menuBar()->actions())
    for (QAction *item : top->menu()->actions())
      if (!item->isSeparator() && item->data().toInt() == command) return item;
  return nullptr;
}

TEST_F(FrameTest, MenusHoldTheItemsOfTheTableUnderTheirTitles) {
  QList<QAction *> menus = g_frontend.frame->menuBar()->actions();
  ASSERT_EQ(menus.size(), 5);
  const char *titles[] = {"&File", "&Navigation", "&Window", "&Debug", "&Help"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(menus[i]->text().toStdString(), titles[i]);
  struct Expected { const char *menu; const char *text; int command; };
  // The command numbers are written out instead of using the constants, so renumbering a constant
  // fails here. The texts are compared exactly, including the trailing spaces and the tab that
  // sets off the shortcut column.
  const Expected items[] = {
      {"&File", "Open new file ", 33},          {"&File", "&Save\tCtrl+S ", 38},
      {"&File", "&Recompile\tCtrl+R ", 39},     {"&File", "Undo\tCtrl+Z", 42},
      {"&File", "Redo\tCtrl+Y", 43},            {"&Navigation", "Go to definition\tF12", 35},
      {"&Navigation", "Grep for selection\tCtrl+G", 34},
      {"&Navigation", "Open selected file", 32}, {"&Navigation", "Show Output Window\tF6", 36},
      {"&Navigation", "Show Line Numbers", 37}, {"&Window", "Cascade", 45},
      {"&Window", "Tile Horizontally", 46},     {"&Window", "Tile Vertically", 47},
      {"&Debug", "Rebuild\tF7", 48},            {"&Debug", "Set Next Statement\tF8", 49},
      {"&Debug", "Run/Resume\tF5", 50},         {"&Debug", "Step Over\tF10", 51},
      {"&Debug", "Step Into\tF11", 52},         {"&Debug", "Step Out\tShift-F11", 53},
      {"&Debug", "Set Breakpoint\tF9", 54},     {"&Help", "About", 44},
  };
  for (const Expected &item : items) {
    QAction *action = MenuAction(item.command);
    ASSERT_NE(action, nullptr) << item.command;
    EXPECT_EQ(action->text().toStdString(), item.text);
    bool underTitle = false;
    // MenuAction searches all menus, so finding the action does not show which title holds it.
    // This second walk ties it to the expected one.
    for (QAction *top : menus)
      if (top->text() == item.menu && top->menu()->actions().contains(action)) underTitle = true;
    EXPECT_TRUE(underTitle) << item.text;
  }
}

TEST_F(FrameTest, AcceleratorsSetThePendingFlagsOrReachTheirCommands) {
  // Qt matches window shortcuts against the active window, so the key presses below could go
  // unanswered without this.
  g_frontend.frame->activateWindow();
  QTest::keyClick(g_frontend.frame, Qt::Key_F7);
  EXPECT_TRUE(g_frontend.pending.compile);
  // Reset so that Ctrl+R has to raise the flag by itself.
  g_frontend.pending.compile = false;
  QTest::keyClick(g_frontend.frame, Qt::Key_R, Qt::ControlModifier);
  EXPECT_TRUE(g_frontend.pending.compile);
  int accelerators = 0;
  // The table ends at the row whose keys are null. The total equals the number of entries in the
  // list below, so an accelerator added without a case there fails the count.
  for (const AcceleratorRow *row = g_accelerators; row->keys; ++row) ++accelerators;
  EXPECT_EQ(accelerators, 13);
  struct Key { const char *keys; int command; };
  const Key keys[] = {{"Ctrl+S", 38}, {"Ctrl+F", 40}, {"Ctrl+G", 34}, {"Ctrl+R", 39},
                      {"F5", 50},     {"F6", 36},     {"F7", 48},     {"F8", 49},
                      {"F9", 54},     {"F10", 51},    {"F11", 52},    {"Shift+F11", 53},
                      {"F12", 35}};
  for (const Key &key : keys) {
    // Each accelerator is an action found by its object name, which ends in the command number: F7
    // is "accelerator48". Ctrl+F, command 40, is checked only here, as the menu table above has no
    // such item.
    QAction *action = g_frontend.frame->findChild<QAction *>(QString("accelerator%1").arg(key.command));
    ASSERT_NE(action, nullptr) << key.keys;
    EXPECT_EQ(action->shortcut(), QKeySequence(key.keys)) << key.keys;
  }
}

TEST_F(FrameTest, ButtonsSetTheirPendingFlags) {
  const char *texts[] = {"Compile", "Progs.src", "Debug", "Options", "Quit"};
  // Pointers to members pair each button with its flag by index, so button 1, "Progs.src", has to
  // raise progsSrc.
  bool PendingWork::*flags[] = {&PendingWork::compile, &PendingWork::progsSrc, &PendingWork::debug,
                                &PendingWork::options, &PendingWork::quit};
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(g_frame.buttons[i]->text().toStdString(), texts[i]);
    // A click only raises the flag. No main loop pass runs here, so the frame outlives the click
    // on Quit.
    QTest::mouseClick(g_frame.buttons[i], Qt::LeftButton);
    EXPECT_TRUE(g_frontend.pending.*flags[i]) << texts[i];
  }
}

TEST_F(FrameTest, QuitDestroysTheFrameAndTheLoopEnds) {
  QTest::mouseClick(g_frame.buttons[4], Qt::LeftButton);
  // The pass acts on the quit flag that the click raised. The frame pointer has to be null
  // afterwards, or the RunMainLoop call below would keep running.
  RunMainLoopPass();
  EXPECT_EQ(g_frontend.frame, nullptr);
  RunMainLoop();  // returns at once: no frame, no editor
}

TEST_F(FrameTest, AboutShowsItsText) {
  MenuAction(CommandAbout)->trigger();
  // The dialog is recorded in g_dialogLog as title, bar and text, so no box waits for a user.
  ASSERT_EQ(g_dialogLog.messages.size(), 1u);
  EXPECT_EQ(g_dialogLog.messages[0],
            "About|JEX QuakeC Compiler (Dec 28 2015 17:48:52)\n\nIf you have problems with wordpad "
            "corrupting your qc files, try saving them using utf-16 encoding via notepad.");
}

TEST_F(FrameTest, PartsAreLaidOutByTheFrameRules) {
  g_frontend.frame->resize(800, 600);
  // Delivers the outstanding resize and layout events before any geometry is read.
  QApplication::processEvents();
  // The expected rectangles come from the client area, not from 800 x 600, because the menu bar
  // takes part of the frame. The left column is stacked up from the bottom: buttons at h - 32, Def
  // and Grep at h - 57, the box at h - 81, and the tree above it with a height of h - 82.
  int w = g_frame.client->width(), h = g_frame.client->height();
  EXPECT_EQ(g_frontend.projectTree->geometry(), QRect(0, 0, 192, h - 82));
  EXPECT_EQ(g_frontend.definitionBox->geometry(), QRect(0, h - 81, 192, 24));
  EXPECT_EQ(g_frame.defButton->geometry(), QRect(0, h - 57, 96, 24));
  EXPECT_EQ(g_frame.grepButton->geometry(), QRect(96, h - 57, 96, 24));
  EXPECT_EQ(g_frame.buttons[0]->geometry(), QRect(0, h - 32, w / 5, 32));
  // QRect::right() is x + width - 1, so the last button has to reach the edge even when w is no
  // multiple of 5. With w = 803, five widths of 160 would leave 3 pixels over.
  EXPECT_EQ(g_frame.buttons[4]->geometry().right(), w - 1);
  EXPECT_FALSE(g_frontend.watchList->isVisible()) << "no engine is being debugged";
  EXPECT_EQ(g_frontend.mdi->geometry(), QRect(192, 0, w - 192, h - 32));
  EXPECT_EQ(g_frontend.frame->windowTitle().toStdString(), "JEX QuakeC Development Suite");
}

TEST_F(FrameTest, WindowMenuListsTheChildrenFrom72AndTilesThem) {
  // Opened before the second child, so it takes the first place in the list and number 72.
  ShowOutputWindow(false);
  QWidget *second = new QWidget;
  QMdiSubWindow *child = g_frontend.mdi->addSubWindow(second);
  child->setWindowTitle("second");
  child->show();
  // The window list is read after this signal, which Qt emits when a menu is about to open;
  // emitting it by hand avoids showing a popup.
  emit g_frame.windowMenu->aboutToShow();
  std::vector<std::pair<int, std::string>> entries;
  for (QAction *action : g_frame.windowMenu->actions())
    if (action->data().toInt() >= kFirstWindowListCommand)
      entries.push_back({action->data().toInt(), action->text().toStdString()});
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0], std::make_pair(72, std::string("&1 Compiler output")));
  EXPECT_EQ(entries[1], std::make_pair(73, std::string("&2 second")));
  DispatchFrameCommand(CommandTileVertically);
  QRect left = g_frame.outputWindow->geometry(), right = child->geometry();
  EXPECT_EQ(left.top(), right.top());
  // right() and left() both name pixels inside the rectangles, so strictly less means that the two
  // windows share no column.
  EXPECT_LT(left.right(), right.left());
  DispatchFrameCommand(CommandTileHorizontally);
  EXPECT_LT(g_frame.outputWindow->geometry().bottom(), child->geometry().top());
}

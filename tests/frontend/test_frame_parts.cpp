// The frame's parts: the definition box's list and buttons, the watch
// list's rows, the line-number switch.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "frontend/commands.h"
#include "frontend/gui/frame_parts.h"
#include "project_fixture.h"

namespace {

// Drives the frame's parts with simulated typing, clicks and dispatched commands, then reads the
// outcome from the shared g_frontend and g_frame state. The Def and Grep buttons and the Enter key
// leave their text in g_frontend.pending, so the tests compare those strings and run no search.
// BoxItems copies the definition list's entries into a vector so that contents and order are
// checked in one comparison.
class FramePartsTest : public ProjectTest {};

// The items of the definition box's list.
std::vector<std::string> BoxItems() {
  std::vector<std::string> items;
  for (int i = 0; i < g_frontend.definitionBox->count(); ++i)
    items.push_back(g_frontend.definitionBox->itemText(i).toStdString());
  return items;
}

}  // namespace

TEST_F(FramePartsTest, TypingFillsTheListWithMatchingGlobalsAndKeepsTheText) {
  Write("defs.qc", "void end_sys_globals;\nvoid end_sys_fields;\nfloat counter;\nfloat count2;\n"
                   "float Counted;\n");
  RebuildProjectTree();  // the parse-only compile makes the definitions
  QLineEdit *edit = g_frontend.definitionBox->lineEdit();
  edit->setFocus();
  QTest::keyClicks(edit, "cou");
  EXPECT_EQ(edit->text().toStdString(), "cou");
  // The list is expected in sorted order, not in the order of the source: count2 is declared after
  // counter but comes first, because '2' sorts before 'e'.
  EXPECT_EQ(BoxItems(), (std::vector<std::string>{"count2", "counter"})) << "case matters";
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(g_frontend.pending.goToDefinition, "cou") << "Enter acts as Def";
  // Cleared so that the Def click at the end has to set it again; the value left by Enter would
  // otherwise satisfy that check.
  g_frontend.pending.goToDefinition.clear();
  QTest::mouseClick(g_frame.grepButton, Qt::LeftButton);
  EXPECT_EQ(g_frontend.pending.grep, "cou");
  QTest::mouseClick(g_frame.defButton, Qt::LeftButton);
  EXPECT_EQ(g_frontend.pending.goToDefinition, "cou");
}

TEST_F(FramePartsTest, FinishedWatchEditsAddARowAndAskTheEngine) {
  QTreeWidget *list = g_frontend.watchList;
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->text(0).toStdString(), "<click to add>");
  EXPECT_EQ(list->headerItem()->text(0).toStdString(), "Variable");
  EXPECT_EQ(list->headerItem()->text(1).toStdString(), "Value");
  EXPECT_EQ(list->columnWidth(0), 320);
  list->topLevelItem(0)->setText(0, "self.health");
  // Editing the placeholder turned it into a watch row and appended a new placeholder, so the
  // count goes from 1 to 2. The next edit hits row 0, no longer the last, and the count stays.
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(1)->text(0).toStdString(), "<click to add>");
  list->topLevelItem(0)->setText(0, "time");
  EXPECT_EQ(list->topLevelItemCount(), 2) << "only the last row's edit adds one";
}

TEST_F(FramePartsTest, ShowLineNumbersTogglesTheSettingAndTheCheck) {
  ASSERT_FALSE(g_frontend.settings.extraMargins);
  ASSERT_TRUE(g_frame.lineNumbersAction->isCheckable());
  DispatchFrameCommand(CommandShowLineNumbers);
  EXPECT_TRUE(g_frontend.settings.extraMargins);
  EXPECT_TRUE(g_frame.lineNumbersAction->isChecked());
  DispatchFrameCommand(CommandShowLineNumbers);
  EXPECT_FALSE(g_frontend.settings.extraMargins);
  EXPECT_FALSE(g_frame.lineNumbersAction->isChecked());
}

TEST_F(FramePartsTest, EditorCommandsWithoutAnEditorDoNothing) {
  for (int command : {CommandSave, CommandUndo, CommandGrepSelection, CommandGoToDefinition,
                      CommandSetBreakpoint, CommandFocusDefinitionBox})
    DispatchFrameCommand(command);
  EXPECT_TRUE(g_dialogLog.messages.empty());
  EXPECT_TRUE(g_seamLog.opened.empty());
  EXPECT_FALSE(g_frontend.pending.compile);
}

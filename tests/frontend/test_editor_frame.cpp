// Editors inside the frame: MDI children whose share of the accelerators
// and menu commands reaches them, and F3 finding the definition box's text.
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <Qsci/qsciscintillabase.h>

#include "editor_fixture.h"
#include "frontend/editor_markers.h"
#include "frontend/editor_text.h"
#include "frontend/editors.h"
#include "frontend/frontend_state.h"
#include "frontend/gui/frame.h"

using Sci = QsciScintillaBase;

class EditorFrameTest : public EditorTest {
 protected:
  // The frame comes after the base setup, so that editors opened by the tests become children of
  // its MDI area.
  void SetUp() override {
    EditorTest::SetUp();
    ASSERT_TRUE(CreateFrameWindow());
    QApplication::processEvents();
  }
  void TearDown() override {
    // Clearing the flags lets the frame close its editors without asking about saving, as a
    // refused close would keep the frame alive into the next test.
    for (EditorWindow *e = g_editors; e; e = e->next) e->modified = false;
    DestroyFrameWindow();
    QApplication::processEvents();
    EditorTest::TearDown();
  }
};

TEST_F(EditorFrameTest, AcceleratorsReachTheActiveEditor) {
  WriteFile("a.qc", "one\ntwo\n");
  EditorWindow *e = OpenFile("a.qc", 1, false);
  ASSERT_NE(e, nullptr);
  ASSERT_NE(e->subWindow, nullptr);
  EXPECT_TRUE(g_frontend.mdi->subWindowList().contains(e->subWindow));
  EXPECT_EQ(ActiveEditor(), e);
  SendToScintilla(e, Sci::SCI_GOTOPOS, SendToScintilla(e, Sci::SCI_POSITIONFROMLINE, 1));
  QTest::keyClick(e->scintilla, Qt::Key_F9);
  EXPECT_EQ(BreakpointLines(e), std::vector<int>{1});
  QTest::keyClick(e->scintilla, Qt::Key_F8);
  EXPECT_EQ(engineLines_, (std::vector<std::string>{"qcbreakpoint 1 \"a.qc\" 2\n",
                                                   "qcjump \"a.qc\" 2\n"}));
  QTest::keyClicks(e->scintilla, "x");
  QTest::keyClick(e->scintilla, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(ReadFile("a.qc"), "one\nxtwo\n");
  EXPECT_FALSE(e->modified);
  // The save does not empty the undo history: the command takes back the "x" that is already on
  // disk.
  DispatchFrameCommand(42);  // undo through the menu
  EXPECT_EQ(EditorText(e), "one\ntwo\n");
}

TEST_F(EditorFrameTest, F3FindsTheDefinitionBoxText) {
  WriteFile("a.qc", "pi; x; pi; y;\n");
  EditorWindow *e = OpenFile("a.qc", -1, false);
  ASSERT_NE(e, nullptr);
  QTest::keyClick(e->scintilla, Qt::Key_F3);
  EXPECT_TRUE(messages_.empty()) << "an empty box takes the focus instead";
  g_frontend.definitionBox->setEditText("pi");
  // The caret is at 0, on the first "pi", and the search starts at 1. That match is therefore
  // passed over and the one at 7 is selected.
  QTest::keyClick(e->scintilla, Qt::Key_F3);
  EXPECT_EQ(SendToScintilla(e, Sci::SCI_GETSELECTIONSTART), 7) << "from one past the caret";
  EXPECT_EQ(EditorSelection(e), "pi");
  // The caret is now at 9, behind the last match. The search does not wrap round to the top, so it
  // reports that nothing more was found.
  QTest::keyClick(e->scintilla, Qt::Key_F3);
  EXPECT_TRUE(SawMessage("JEX Editor", "No more occurences found"));
  EXPECT_EQ(EditorCaret(e), 9) << "the caret stays after the last match";
}

TEST_F(EditorFrameTest, QuittingAsksAboutModifiedEditors) {
  WriteFile("a.qc", "one\n");
  EditorWindow *e = OpenFile("a.qc", -1, false);
  ASSERT_NE(e, nullptr);
  QTest::keyClicks(e->scintilla, "x");
  // The answer list is set anew before each attempt, so that every close finds exactly one reply
  // waiting.
  answers_ = {AnswerCancel};
  EXPECT_FALSE(e->subWindow->close()) << "its MDI child asks too";
  answers_ = {AnswerCancel};
  DestroyFrameWindow();
  EXPECT_NE(g_frontend.frame, nullptr) << "a cancel keeps the frame";
  EXPECT_EQ(OpenEditorCount(), 1);
  answers_ = {AnswerYes};
  // The yes saves the text, and the frame and its editor then go away together.
  DestroyFrameWindow();
  EXPECT_EQ(g_frontend.frame, nullptr);
  EXPECT_EQ(OpenEditorCount(), 0);
  EXPECT_EQ(ReadFile("a.qc"), "xone\n");
  int asked = 0;
  // Adds 1 for each matching message. Three are expected: one from closing the child, one from the
  // cancelled quit and one from the quit that went through.
  for (const std::string &m : messages_) asked += m == "a.qc|Would you like to save?";
  EXPECT_EQ(asked, 3);
}

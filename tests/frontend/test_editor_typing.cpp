// Typing aids, margin clicks and the editor commands that talk to
// the engine.
#include <QTest>
#include <Qsci/qsciscintillabase.h>

#include "editor_fixture.h"
#include "frontend/editor_markers.h"
#include "frontend/editor_text.h"
#include "frontend/editors.h"
#include "frontend/frontend_state.h"

using Sci = QsciScintillaBase;

namespace {

// Opens a file and puts the caret at the end of a 0-based line.
EditorWindow *OpenAtLineEnd(const std::string &name, int line) {
  EditorWindow *e = OpenFile(name, -1, false);
  // The end position lies before the line's end characters, so typing continues the line. A failed
  // open returns null for the caller's ASSERT_NE.
  if (e) SendToScintilla(e, Sci::SCI_GOTOPOS, SendToScintilla(e, Sci::SCI_GETLINEENDPOSITION, line));
  return e;
}

// Returns the x coordinate of the middle of a margin.
int MarginMiddle(EditorWindow *e, int margin) {
  int x = 0;
  // Margins lie side by side from the left, so the widths of those before this one add up to its
  // left edge.
  for (int m = 0; m < margin; ++m) x += int(SendToScintilla(e, Sci::SCI_GETMARGINWIDTHN, m));
  return x + int(SendToScintilla(e, Sci::SCI_GETMARGINWIDTHN, margin)) / 2;
}

}  // namespace

TEST_F(EditorTest, EnterIndentsAndClosingBraceOutdents) {
  // Each case types at the end of the text's last line. In the third, the caret's line and the one
  // above it are blank, so the indent comes from "  a;" and the new line gets two spaces. In the
  // fourth, Enter after '{' first adds a tab, which '}' then takes away again.
  struct Case {
    const char *what;
    std::string text, typed, expected;
  } cases[] = {
      {"after '{' one tab deeper", "void() f =\n\t{", "\n", "void() f =\n\t{\n\t\t"},
      {"same depth after a statement", "\t\tx = 1;", "\n", "\t\tx = 1;\n\t\t"},
      {"blank lines are passed over", "  a;\n   \n", "\n", "  a;\n   \n\n  "},
      {"'}' goes back one level", "{", "\n}", "{\n}"},
      {"Windows line ends", "void() f =\r\n\t{", "\n", "void() f =\r\n\t{\r\n\t\t"},
      {"'}' in deeper code", "\t{\n\t\tx;\n\t\ty;", "\n}", "\t{\n\t\tx;\n\t\ty;\n\t}"},
  };
  int n = 0;
  for (const Case &c : cases) {
    std::string name = "t" + std::to_string(n++) + ".qc";
    WriteFile(name, c.text);
    EditorWindow *e = OpenAtLineEnd(name, EditorLineCount(OpenFile(name, -1, false)) - 1);
    ASSERT_NE(e, nullptr);
    for (char ch : c.typed) {
      // Enter has to arrive as a key press. The editor picks the line end itself: in the Windows
      // case the same key yields \r\n.
      if (ch == '\n') QTest::keyClick(e->scintilla, Qt::Key_Return);
      else QTest::keyClicks(e->scintilla, std::string(1, ch).c_str());
    }
    EXPECT_EQ(EditorText(e), c.expected) << c.what;
  }
}

TEST_F(EditorTest, TwoMarginClicksSetThenClearTheBreakpoint) {
  WriteFile("m.qc", "one\ntwo\nthree\n");
  EditorWindow *e = OpenFile("m.qc", -1, false);
  ASSERT_NE(e, nullptr);
  e->window->resize(400, 300);
  e->window->show();
  QWidget *viewport = e->scintilla->viewport();
  int lineHeight = int(SendToScintilla(e, Sci::SCI_TEXTHEIGHT, 0));
  // One and a half line heights down is the middle of the second line; with 16-pixel lines, y is
  // 24.
  QPoint onLine2(MarginMiddle(e, 1), lineHeight + lineHeight / 2);
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, onLine2);
  EXPECT_EQ(BreakpointLines(e), std::vector<int>{1});
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, onLine2);
  EXPECT_TRUE(BreakpointLines(e).empty());
  EXPECT_EQ(engineLines_, (std::vector<std::string>{"qcbreakpoint 1 \"m.qc\" 2\n",
                                                   "qcbreakpoint 0 \"m.qc\" 2\n"}));
}

TEST_F(EditorTest, EngineCommandsNameTheCaretLine) {
  WriteFile("c.qc", "one\ntwo\n");
  EditorWindow *e = OpenAtLineEnd("c.qc", 1);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(HandleEditorCommand(e, 49));
  EXPECT_TRUE(HandleEditorCommand(e, 54));
  EXPECT_FALSE(HandleEditorCommand(e, 36)) << "the frame's command";
  EXPECT_EQ(engineLines_, (std::vector<std::string>{"qcjump \"c.qc\" 2\n",
                                                   "qcbreakpoint 1 \"c.qc\" 2\n"}));
  EXPECT_EQ(BreakpointLines(e), std::vector<int>{1});
  // Without a selection the selection commands complain.
  SendToScintilla(e, Sci::SCI_GOTOPOS, 0);
  HandleEditorCommand(e, 32);
  HandleEditorCommand(e, 34);
  EXPECT_TRUE(SawMessage("Whoops", "There is no name currently selected."));
  EXPECT_TRUE(SawMessage("Whoops", "There is no search text specified."));
}

TEST_F(EditorTest, FallbackEditorToggleSendsTwo) {
  // Must be set before OpenFile, which picks the kind of editor.
  g_frontend.plainTextEditors = true;
  WriteFile("p.qc", "one\n");
  EditorWindow *e = OpenFile("p.qc", -1, false);
  ASSERT_NE(e, nullptr);
  HandleEditorCommand(e, 54);
  // This kind of editor sends 2 where the other one sends 1 or 0.
  EXPECT_EQ(engineLines_, std::vector<std::string>{"qcbreakpoint 2 \"p.qc\" 1\n"});
}

TEST_F(EditorTest, FoldMarginClickFoldsTheBlock) {
  WriteFile("f.qc", "void() f =\n{\n\tx;\n};\n");
  EditorWindow *e = OpenFile("f.qc", -1, false);
  ASSERT_NE(e, nullptr);
  SendToScintilla(e, Sci::SCI_COLOURISE, 0, -1);
  ClickMargin(e, SendToScintilla(e, Sci::SCI_POSITIONFROMLINE, 1), 2);
  EXPECT_FALSE(SendToScintilla(e, Sci::SCI_GETFOLDEXPANDED, 1));
  EXPECT_FALSE(SendToScintilla(e, Sci::SCI_GETLINEVISIBLE, 2));
  EXPECT_TRUE(engineLines_.empty());
}

TEST_F(EditorTest, OpenSelectedFileOpensTheSelectedName) {
  WriteFile("list.qc", "#include \"other.qc\"\n");
  WriteFile("other.qc", "x\n");
  EditorWindow *e = OpenFile("list.qc", -1, false);
  ASSERT_NE(e, nullptr);
  // The text up to and including the first quote fills positions 0 to 9, so 10 to 18 selects the
  // eight characters of other.qc without the quotes.
  SendToScintilla(e, Sci::SCI_SETSEL, 10, 18);
  EXPECT_TRUE(HandleEditorCommand(e, 32));
  EditorWindow *other = FindEditor("other.qc");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(EditorText(other), "x\n");
}

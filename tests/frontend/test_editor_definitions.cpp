// What editors read of the last compile: hover text, completion, call tips,
// go to definition, grep, annotations, and a compile of unsaved text.
#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>
#include <Qsci/qsciscintillabase.h>
#include <cstring>

#include "compiler/driver/session.h"
#include "editor_fixture.h"
#include "frontend/definition_queries.h"
#include "frontend/editor_hover.h"
#include "frontend/editor_text.h"
#include "frontend/editors.h"
#include "frontend/frontend_state.h"
#include "frontend/gui/compile_session.h"
#include "frontend/runner/output_printer.h"

using Sci = QsciScintillaBase;

namespace {

const char kDefs[] =
    "entity self;\n"
    ".float health;\n"
    "float pi = 3.5; // the circle number\n"
    "vector up = '0 0 1';\n"
    "void(float a) helper;\n"
    "#define MAXHEALTH 100\n";
const char kMain[] =
    "\n"
    "void(float a) helper =\n"
    "{\n"
    "\tlocal float x;\n"
    "\tx = a + pi + self.health;\n"
    "};\n"
    "\n"
    "void() main =\n"
    "{\n"
    "\thelper(pi);\n"
    "};\n";

// Returns the text position of the first occurrence of a word in an editor.
long PositionOf(EditorWindow *e, const std::string &word) {
  // A word that is absent gives -1, because find's npos turns into that as a long. The sources are
  // plain ASCII, so the string offset is also the control's position.
  return long(EditorText(e).find(word));
}

}  // namespace

class EditorDefinitionsTest : public EditorTest {
 protected:
  // The base fixture is set up first, so that its state is in place before files are written.
  // Nothing is compiled here; each test decides when tables come into being.
  void SetUp() override {
    EditorTest::SetUp();
    WriteFile("progs.src", "progs.dat\ndefs.qc\nmain.qc\n");
    WriteFile("defs.qc", kDefs);
    WriteFile("main.qc", kMain);
  }
};

TEST_F(EditorDefinitionsTest, HoverDescribesDefinitionsOnlyAfterACompile) {
  EditorWindow *e = OpenFile("main.qc", -1, false);
  ASSERT_NE(e, nullptr);
  // Before any compile there are no tables: no text, no engine request.
  unsigned char *hunk = g_session.hunk;
  // Taking the hunk pointer away stands for the state before a compile. It is put back before
  // CompileProject runs, so that the memory stays known to the session.
  g_session.hunk = nullptr;
  EXPECT_EQ(HoverText(e, PositionOf(e, "pi"), true), "");
  EXPECT_FALSE(DefinitionsAvailable());
  g_session.hunk = hunk;
  EXPECT_TRUE(engineLines_.empty());

  ASSERT_TRUE(CompileProject());
  // One past the start lands between the "p" and the "i", which shows that the whole word around a
  // position is looked up. The comment behind the definition follows on a line of its own.
  EXPECT_EQ(HoverText(e, PositionOf(e, "pi") + 1, false), "float pi = 3.5\r\n the circle number");
  EXPECT_EQ(DescribeWord("defs.qc", 4, "up", "up").text, "vector up = '0 0 1'");
  EXPECT_EQ(DescribeWord("main.qc", 5, "MAXHEALTH", "MAXHEALTH").text, "#define MAXHEALTH\n100");
  // Dwell asks the engine: a local names its function, a field goes through self.
  HoverText(e, PositionOf(e, "x ="), true);
  HoverText(e, PositionOf(e, "health"), true);
  // Only the two calls that passed true after the compile left a request. The local x carries
  // helper as its scope, while self.health is a full expression and its scope stays empty.
  EXPECT_EQ(engineLines_, (std::vector<std::string>{"qcinspect \"x\" \"helper\"\n",
                                                   "qcinspect \"self.health\" \"\"\n"}));
  EXPECT_TRUE(CompletionList("he").find("helper") != std::string::npos);
  EXPECT_TRUE(CompletionList("he").find("health") != std::string::npos);
  EXPECT_EQ(CompletionList("zz"), "");
  // A run that stops before making its tables leaves none to read.
  ASSERT_TRUE(ReserveHunk());
  EXPECT_FALSE(DefinitionsAvailable());
  EXPECT_EQ(HoverText(e, PositionOf(e, "pi") + 1, false), "");
  EXPECT_EQ(CompletionList(""), "");
}

TEST_F(EditorDefinitionsTest, CompletionAndCallTipsWhileTyping) {
  ASSERT_TRUE(CompileProject());
  EditorWindow *e = OpenFile("main.qc", -1, false);
  ASSERT_NE(e, nullptr);
  // The caret starts at the top of the file, so it is moved behind the last line before typing.
  SendToScintilla(e, Sci::SCI_DOCUMENTEND);
  QTest::keyClicks(e->scintilla, "hel");
  QTest::keyClick(e->scintilla, Qt::Key_Space, Qt::ControlModifier);
  EXPECT_TRUE(SendToScintilla(e, Sci::SCI_AUTOCACTIVE));
  // An open list would take part in the next keys, so it is closed first. The typed letters then
  // add up to "helper(", and the bracket brings up the call tip.
  SendToScintilla(e, Sci::SCI_AUTOCCANCEL);
  QTest::keyClicks(e->scintilla, "per(");
  EXPECT_TRUE(SendToScintilla(e, Sci::SCI_CALLTIPACTIVE));
}

TEST_F(EditorDefinitionsTest, GoToDefinitionOpensTheRightLineOrSaysWhy) {
  unsigned char *hunk = g_session.hunk;
  // Without a hunk the user is told to compile first. After a compile, an unknown name gets a
  // different message, checked at the end of the test.
  g_session.hunk = nullptr;
  GoToDefinition("helper");
  g_session.hunk = hunk;
  EXPECT_TRUE(SawMessage("Not found", "You need to compile first."));
  ASSERT_TRUE(CompileProject());
  // The blanks around the name must not spoil the lookup.
  GoToDefinition(" helper ");
  EditorWindow *main = FindEditor("main.qc");
  ASSERT_NE(main, nullptr) << "a function with a body opens at its first statement";
  EXPECT_EQ(main->currentLine, 4);
  GoToDefinition("up");
  EditorWindow *defs = FindEditor("defs.qc");
  ASSERT_NE(defs, nullptr);
  EXPECT_EQ(defs->currentLine, 3);
  GoToDefinition("nowhere");
  EXPECT_TRUE(SawMessage("Not found", "Global instance of var was not found."));
}

TEST_F(EditorDefinitionsTest, GrepSearchesTheTreeAndUnsavedText) {
  QTreeWidget tree;
  QTreeWidgetItem *project = new QTreeWidgetItem(&tree, QStringList("progs.src"));
  new QTreeWidgetItem(project, QStringList("defs.qc"));
  new QTreeWidgetItem(project, QStringList("main.qc"));
  // Grep takes its file names from this tree. The tree is local to the test, so the global pointer
  // is cleared before the test ends.
  g_frontend.projectTree = &tree;
  EditorWindow *e = OpenFile("main.qc", -1, false);
  ASSERT_NE(e, nullptr);
  QTest::keyClicks(e->scintilla, "// pi unsaved");
  output_ = "old output";
  Grep("pi");
  EXPECT_EQ(output_,
            "defs.qc:3: float pi = 3.5; // the circle number\n"
            "main.qc:1: // pi unsaved\n"
            "main.qc:5: \tx = a + pi + self.health;\n"
            "main.qc:10: \thelper(pi);\n"
            "grep found 4 occurences\n");
  Grep("nothing like this");
  EXPECT_EQ(output_, "grep found nothing\n");
  g_frontend.projectTree = nullptr;
}

TEST_F(EditorDefinitionsTest, AnnotationsJoinUnderTheirLine) {
  EditorWindow *e = OpenFile("main.qc", -1, false);
  ASSERT_NE(e, nullptr);
  AnnotateEditorLine("MAIN.QC", 5, "  error: first");
  AnnotateEditorLine("main.qc", 5, "warning: second");
  // The buffer starts out all zero, so the text that is copied in ends with a null whether or not
  // the control writes one.
  char text[256] = "";
  e->scintilla->SendScintilla(Sci::SCI_ANNOTATIONGETTEXT, 4ul, (void *)text);
  EXPECT_STREQ(text, "error: first\nwarning: second");
  // The value 2 is Scintilla's boxed annotation style.
  EXPECT_EQ(SendToScintilla(e, Sci::SCI_ANNOTATIONGETVISIBLE), 2);
  ClearEditorAnnotations();
  // With a null buffer the call returns only the length, so 0 means that the line has no
  // annotation left.
  EXPECT_EQ(e->scintilla->SendScintilla(Sci::SCI_ANNOTATIONGETTEXT, 4ul, (void *)nullptr), 0);
}

TEST_F(EditorDefinitionsTest, ACompileReadsTheUnsavedText) {
  EditorWindow *e = OpenFile("defs.qc", -1, false);
  ASSERT_NE(e, nullptr);
  QTest::keyClicks(e->scintilla, "float unsaved = 2;");
  QTest::keyClick(e->scintilla, Qt::Key_Return);
  // Someone else changed the file too; the user keeps both sides.
  WriteFile("defs.qc", std::string(kDefs) + "float other;\n");
  // Two writes close together can get the same file time. Moving the remembered time back makes
  // the change on disk certain to be noticed.
  e->fileTime -= 1;
  // Neither answer agrees to lose anything: the cancel does not reload the editor and the no does
  // not overwrite the file.
  answers_ = {AnswerCancel, AnswerNo};
  g_frontend.projectFile = "progs.src";
  EXPECT_TRUE(CompileFromFrontEnd("", false));
  g_frontend.projectFile.clear();
  EXPECT_TRUE(SawMessage("Modification conflict",
                         "defs.qc is modified in both memory and on disk. Overwrite external "
                         "modification? (saying no will reload from disk)"));
  EXPECT_TRUE(SawMessage("defs.qc", "File was modified on disk. Overwrite?"));
  // The compiler saw the editor's text, as it knows "unsaved" but not "other", which exists only
  // on disk. The file and the modified flag are unchanged afterwards.
  EXPECT_NE(FindGlobalDefinition("unsaved"), nullptr);
  EXPECT_EQ(FindGlobalDefinition("other"), nullptr);
  EXPECT_EQ(ReadFile("defs.qc"), std::string(kDefs) + "float other;\n");
  EXPECT_TRUE(e->modified);
}

TEST_F(EditorDefinitionsTest, ACompileErrorIsAnnotatedUnderItsLine) {
  WriteFile("main.qc", "void() main =\n{\n\tlocal float x;\n\tx = nosuchthing;\n};\n");
  EditorWindow *e = OpenFile("main.qc", -1, false);
  ASSERT_NE(e, nullptr);
  // The printer is global, so its setting is remembered and put back for later tests.
  bool annotations = g_printer.annotations;
  g_printer.annotations = true;
  g_frontend.projectFile = "progs.src";
  CompileFromFrontEnd("", false);
  g_frontend.projectFile.clear();
  g_printer.annotations = annotations;
  long length = e->scintilla->SendScintilla(Sci::SCI_ANNOTATIONGETTEXT, 3ul, (void *)nullptr);
  std::string text(size_t(length > 0 ? length : 0), '\0');
  e->scintilla->SendScintilla(Sci::SCI_ANNOTATIONGETTEXT, 3ul, (void *)text.data());
  EXPECT_NE(text.find("error"), std::string::npos) << text;
  EXPECT_NE(text.find("nosuchthing"), std::string::npos) << text;
}

TEST_F(EditorDefinitionsTest, FallbackEditorShowsHoverTextWhileTheMouseMoves) {
  ASSERT_TRUE(CompileProject());
  // The setting has to be made before the file is opened, since the kind of control is chosen
  // then.
  g_frontend.plainTextEditors = true;
  EditorWindow *e = OpenFile("defs.qc", -1, false);
  ASSERT_NE(e, nullptr);
  e->window->resize(500, 300);
  // The window gets a size and is shown first, so that the text is laid out and cursorRect gives a
  // real place.
  e->window->show();
  QTextCursor cursor(e->plain->document()->findBlockByNumber(2));
  cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 7);  // in "pi"
  QPoint at = e->plain->cursorRect(cursor).center();
  // The event carries the place both within the viewport and on the screen, and no button, so that
  // it is a plain move and not a drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(at), e->plain->viewport()->mapToGlobal(QPointF(at)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(e->plain->viewport(), &move);
  EXPECT_STREQ(e->tipText, "float pi = 3.5\r\n the circle number");
}

TEST_F(EditorTest, InsideAMethodTheEngineIsAskedForTheClassMember) {
  WriteFile("progs.src", "progs.dat\nc.qc\n");
  WriteFile("c.qc",
            "entity self;\n"
            "class Monster : entity {\n\tfloat rage;\n\tvoid() roar;\n};\n"
            "void() Monster::roar =\n{\n\trage = rage + 1;\n};\n");
  ASSERT_TRUE(CompileProject());
  HoverDescription h = DescribeWord("c.qc", 8, "rage", "rage");
  EXPECT_TRUE(h.haveCompile);
  EXPECT_EQ(h.expression, "Monster::__mrage");
  EXPECT_EQ(h.scope, "");
}

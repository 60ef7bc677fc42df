// Editors open, load and save their files: encodings, the fallback
// control's rules, failed saves and reopening.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <Qsci/qsciscintillabase.h>
#include <sys/stat.h>
#include <unistd.h>

#include "editor_fixture.h"
#include "frontend/editor_text.h"
#include "frontend/editors.h"
#include "frontend/frontend_state.h"

using Sci = QsciScintillaBase;

namespace {

// "ab\né" in UTF-16 LE with its mark, and the same text in other forms.
const std::string kUtf16LE("\xFF\xFE" "a\0b\0\n\0\xE9\0", 10);
// The length is given because a literal with zero bytes would otherwise end at the first one. Here
// it is 2 bytes of mark and four characters of 2 bytes, 10 in all.
const std::string kUtf16BE("\xFE\xFF" "\0a\0b\0\n\0\xE9", 10);
// Four bytes of mark and four characters of 4 bytes make 20. It begins with the same two bytes as
// the UTF-16 LE mark, so the longer mark has to be told apart from it.
const std::string kUtf32LE("\xFF\xFE\0\0" "a\0\0\0b\0\0\0\n\0\0\0\xE9\0\0\0", 20);
// The literal is split because a hex escape takes in as many hex digits as follow, and "ab" would
// be read as part of the last byte.
const std::string kUtf8Bom("\xEF\xBB\xBF" "ab\n\xC3\xA9", 8);
const std::string kPlain("ab\n\xC3\xA9", 5);

// Opens a file, appends text through the control and saves it.
EditorWindow *OpenEditAndSave(const std::string &name, const std::string &typed) {
  // Opening a name that is already open gives the same editor, so a second call adds to the text
  // of the first. The result of the save is not returned; callers look at the file and the
  // modified flag.
  EditorWindow *e = OpenFile(name, -1, false);
  if (!e) return nullptr;
  if (!typed.empty()) {
    if (e->scintilla) {
      e->scintilla->SendScintilla(Sci::SCI_DOCUMENTEND);
      // The length is passed along, so typed text may hold zero bytes.
      e->scintilla->SendScintilla(Sci::SCI_ADDTEXT, (uintptr_t)typed.size(), typed.c_str());
    } else {
      e->plain->moveCursor(QTextCursor::End);
      e->plain->insertPlainText(QString::fromStdString(typed));
    }
  }
  SaveEditor(e);
  return e;
}

}  // namespace

TEST_F(EditorTest, ScintillaSavesEachEncodingByItsRules) {
  // Each case holds the bytes on disk, the text added at the end and the bytes expected after the
  // save. Empty typed text still saves, which tests an editor nobody changed.
  struct Case {
    const char *what;
    std::string loaded, typed, saved;
  } cases[] = {
      {"unchanged UTF-16 LE is byte-identical", kUtf16LE + std::string("\0", 1), "", ""},
      {"UTF-16 BE becomes LE with its mark", kUtf16BE, "!", std::string(kUtf16LE) + std::string("!\0", 2)},
      {"UTF-32 LE becomes UTF-16 LE", kUtf32LE, "", kUtf16LE},
      {"UTF-8 keeps its mark", kUtf8Bom, "!", kUtf8Bom + "!"},
      {"plain stays plain", kPlain, "!", kPlain + "!"},
      {"bytes that are no UTF-8 and zero bytes survive", std::string("a\x80\xff\0b\n", 6), "!",
       std::string("a\x80\xff\0b\n!", 7)},
  };
  // An odd trailing byte cannot survive a conversion; the unchanged file
  // must come back exactly all the same.
  cases[0].saved = cases[0].loaded;
  int n = 0;
  for (const Case &c : cases) {
    // Every case needs a name of its own, or OpenFile would return the editor of the case before.
    std::string name = "f" + std::to_string(n++) + ".qc";
    WriteFile(name, c.loaded);
    EditorWindow *e = OpenEditAndSave(name, c.typed);
    ASSERT_NE(e, nullptr) << c.what;
    // In the big-endian case, "!" is added to 10 bytes and 12 come back: the little-endian mark,
    // the four characters and 0x21 0x00.
    EXPECT_EQ(ReadFile(name), c.saved) << c.what;
    EXPECT_FALSE(e->modified) << c.what;
  }
  // The front of the list is only read when the check fails, and then there is at least one
  // message.
  EXPECT_TRUE(messages_.empty()) << messages_.front();
}

TEST_F(EditorTest, FallbackControlAddsTheMarkOnlyForNonAscii) {
  g_frontend.plainTextEditors = true;
  WriteFile("a.qc", "void() f;\n");
  EditorWindow *e = OpenEditAndSave("a.qc", "//x\n");
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->usesScintilla);
  EXPECT_EQ(ReadFile("a.qc"), "void() f;\n//x\n");
  // The file was pure ASCII after the first save and had no mark. The added character lies outside
  // ASCII, so this save puts the three mark bytes in front of the whole text.
  OpenEditAndSave("a.qc", "\xC3\xA9");
  EXPECT_EQ(ReadFile("a.qc"), "\xEF\xBB\xBFvoid() f;\n//x\n\xC3\xA9");
  // What the compiler's host reads of it: U+FEFF and UTF-16 LE, sized to match.
  std::string host = EditorHostText(e);
  EXPECT_EQ(host.substr(0, 4), std::string("\xFF\xFEv\0", 4));
  // The size must agree with the bytes of the text, because the two are separate calls and the
  // host may rely on the first to make room for the second.
  EXPECT_EQ(long(host.size()), EditorHostSize(e));
}

TEST_F(EditorTest, FailedSavesSayMoreAndKeepTextAndMark) {
  WriteFile("demo.qc.gz", "x\n");
  WriteFile("locked.qc", "x\n");
  chmod((directory_ + "/locked.qc").c_str(), 0444);
  mkdir((directory_ + "/gone").c_str(), 0755);
  WriteFile("gone/v.qc", "x\n");
  // Each name fails for a different reason: a .gz name, a file without write permission, and a
  // directory that disappears.
  for (const char *name : {"demo.qc.gz", "locked.qc", "gone/v.qc"}) {
    messages_.clear();
    EditorWindow *e = OpenFile(name, -1, false);
    ASSERT_NE(e, nullptr) << name;
    QTest::keyClicks(e->scintilla, "y");
    ASSERT_TRUE(e->modified) << name;
    // The directory goes away only after the file was opened and edited, so that it is the save
    // that fails and not the open.
    if (std::string(name) == "gone/v.qc") {
      ASSERT_EQ(system(("rm -rf '" + directory_ + "/gone'").c_str()), 0);
    }
    EXPECT_FALSE(SaveEditor(e)) << name;
    EXPECT_TRUE(SawMessage("Failure", "Save failed\nCheck path and ReadOnly flags")) << name;
    // The flag, the text and the star in the title must all survive a failed save, or the user
    // could close the editor and lose the edit without being asked.
    EXPECT_TRUE(e->modified) << name;
    EXPECT_EQ(EditorText(e), "yx\n") << name;
    EXPECT_EQ(e->window->windowTitle().toStdString().substr(0, 1), "*") << name;
  }
  EXPECT_EQ(ReadFile("demo.qc.gz"), "x\n");
  EXPECT_EQ(ReadFile("locked.qc"), "x\n");
}

TEST_F(EditorTest, ReopeningActivatesTheOpenEditorAtTheLine) {
  QMdiArea *mdi = UseMdiArea();
  WriteFile("a.qc", "one\ntwo\nthree\n");
  WriteFile("b.qc", "b\n");
  EditorWindow *a = OpenFile("a.qc", -1, false);
  EditorWindow *b = OpenFile("b.qc", -1, false);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(mdi->activeSubWindow(), b->subWindow);
  EXPECT_EQ(OpenFile("a.qc", 1, true), a);
  EXPECT_EQ(OpenEditorCount(), 2);
  EXPECT_EQ(mdi->subWindowList().size(), 2);
  EXPECT_EQ(mdi->activeSubWindow(), a->subWindow);
  EXPECT_EQ(ActiveEditor(), a);
  EXPECT_EQ(EditorSelection(a), "two");
  EXPECT_EQ(a->subWindow->windowTitle().toStdString(), "a.qc:2 - JEXQCC Editor");
  // The execution line carries the arrow and the background markers.
  EXPECT_EQ(SendToScintilla(a, Sci::SCI_MARKERGET, 1), 6);
  ClearExecutionMarkers();
  EXPECT_EQ(SendToScintilla(a, Sci::SCI_MARKERGET, 1), 0);
}

TEST_F(EditorTest, MissingFileIsCreatedOnlyWhenTheUserSaysYes) {
  // No answer was queued, so the question does not get a yes, and no editor may come out of it.
  EXPECT_EQ(OpenFile("new.qc", -1, false), nullptr);
  EXPECT_TRUE(SawMessage("Error", "File not found:\nnew.qc\nCreate it?"));
  answers_.push_back(AnswerYes);
  EditorWindow *e = OpenFile("new.qc", -1, false);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(EditorText(e), "");
  QTest::keyClicks(e->scintilla, "float x;");
  EXPECT_TRUE(SaveEditor(e));
  EXPECT_EQ(ReadFile("new.qc"), "float x;");
}

TEST_F(EditorTest, TitleStarsWhileModifiedAndExternalChangesOfferAReload) {
  WriteFile("a.qc", "one\n");
  EditorWindow *e = OpenFile("a.qc", -1, false);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->window->windowTitle().toStdString(), "a.qc:1 - JEXQCC Editor");
  QTest::keyClicks(e->scintilla, "x");
  EXPECT_EQ(e->window->windowTitle().toStdString(), "*a.qc:1 - JEXQCC Editor");
  // Undoing the only edit brings the text back to its saved state, so the flag clears without a
  // save.
  SendToScintilla(e, Sci::SCI_UNDO);
  EXPECT_FALSE(e->modified);
  // Another program rewrites the file; the next edit offers to reload it.
  WriteFile("a.qc", "changed\n");
  // The remembered time is moved back because a quick rewrite could leave the file time the same.
  e->fileTime -= 1;
  answers_.push_back(AnswerYes);
  QTest::keyClicks(e->scintilla, "y");
  EXPECT_TRUE(SawMessage("Modified!", "warning: file was modified externally. reload?"));
  // Lets pending events run before the text is checked, so that a reload put off until after the
  // key press is done by then.
  QCoreApplication::processEvents();
  EXPECT_EQ(EditorText(e), "changed\n");
  EXPECT_FALSE(e->modified);
}

TEST_F(EditorTest, ClosingAModifiedEditorAsksToSave) {
  WriteFile("a.qc", "one\n");
  EditorWindow *e = OpenFile("a.qc", -1, false);
  ASSERT_NE(e, nullptr);
  QTest::keyClicks(e->scintilla, "x");
  // A cancel must refuse the close and keep the editor with its text. Only the later yes saves and
  // closes.
  answers_.push_back(AnswerCancel);
  EXPECT_FALSE(e->window->close());
  EXPECT_TRUE(SawMessage("a.qc", "Would you like to save?"));
  EXPECT_EQ(OpenEditorCount(), 1);
  answers_.push_back(AnswerYes);
  EXPECT_TRUE(e->window->close());
  // No event loop is running here, so objects waiting for deleteLater have to be deleted by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(OpenEditorCount(), 0);
  EXPECT_EQ(ReadFile("a.qc"), "xone\n");
}

TEST_F(EditorTest, ReconcilingSavesReloadsOrAsks) {
  WriteFile("saved.qc", "s\n");
  WriteFile("reloaded.qc", "r\n");
  WriteFile("both.qc", "b\n");
  EditorWindow *saved = OpenFile("saved.qc", -1, false);
  EditorWindow *reloaded = OpenFile("reloaded.qc", -1, false);
  EditorWindow *both = OpenFile("both.qc", -1, false);
  QTest::keyClicks(saved->scintilla, "1");
  QTest::keyClicks(both->scintilla, "2");
  WriteFile("reloaded.qc", "R\n");
  reloaded->fileTime -= 1;
  WriteFile("both.qc", "B\n");
  both->fileTime -= 1;
  // One answer is enough: an editor changed only in memory is saved, and one changed only on disk
  // is reloaded, both without asking. Only both.qc has two versions to choose from.
  answers_.push_back(AnswerNo);  // the file wins
  ReconcileEditors();
  EXPECT_EQ(ReadFile("saved.qc"), "1s\n");
  EXPECT_EQ(EditorText(reloaded), "R\n");
  EXPECT_TRUE(SawMessage("Modification conflict",
                         "both.qc is modified in both memory and on disk. Overwrite external "
                         "modification? (saying no will reload from disk)"));
  EXPECT_EQ(EditorText(both), "B\n");
  EXPECT_FALSE(both->modified);
}

TEST_F(EditorTest, SavingThroughALinkReplacesItsTarget) {
  WriteFile("real.qc", "x\n");
  // The target is relative, so it is looked up next to the link.
  ASSERT_EQ(symlink("real.qc", (directory_ + "/link.qc").c_str()), 0);
  EditorWindow *e = OpenFile("link.qc", -1, false);
  ASSERT_NE(e, nullptr);
  QTest::keyClicks(e->scintilla, "y");
  EXPECT_TRUE(SaveEditor(e));
  EXPECT_EQ(ReadFile("real.qc"), "yx\n");
  struct stat st;
  // lstat looks at the link itself, where stat would follow it. A save that replaced the link with
  // a regular file would be caught here.
  ASSERT_EQ(lstat((directory_ + "/link.qc").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(EditorTest, FallbackControlKeepsWindowsLineEnds) {
  g_frontend.plainTextEditors = true;
  WriteFile("w.qc", "a;\r\nb;\r\n");
  EditorWindow *e = OpenEditAndSave("w.qc", "c;");
  ASSERT_NE(e, nullptr);
  // The plain control keeps line breaks without their carriage returns, so the save has to put
  // them back. The typed "c;" has no line end and gets none.
  EXPECT_EQ(ReadFile("w.qc"), "a;\r\nb;\r\nc;");
}

TEST_F(EditorTest, WithoutAnMdiAreaAnEditorIsATopLevelWindowWithItsOwnMenu) {
  WriteFile("a.qc", "one\n");
  EditorWindow *e = OpenFile("a.qc", -1, false);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->subWindow, nullptr);
  EXPECT_TRUE(e->window->isWindow());
  EXPECT_EQ(e->window->size(), QSize(640, 480));
  QMenuBar *bar = e->window->findChild<QMenuBar *>();
  ASSERT_NE(bar, nullptr);
  QStringList menus;
  QAction *save = nullptr;
  // Collects the menu titles in order and looks for the save entry by its exact text, trailing
  // blanks included.
  for (QAction *menu : bar->actions()) {
    menus << menu->text();
    for (QAction *item : menu->menu()->actions())
      if (item->text() == "&Save          ") save = item;
  }
  EXPECT_EQ(menus, (QStringList{"&File", "&Navigation", "&Help"}));
  ASSERT_NE(save, nullptr);
  QTest::keyClicks(e->scintilla, "x");
  // Running the menu entry shows that the window's own menu reaches its editor without a frame.
  save->trigger();
  EXPECT_EQ(ReadFile("a.qc"), "xone\n");
}

TEST_F(EditorTest, FallbackEditorOffersAReloadOnItsFirstChange) {
  g_frontend.plainTextEditors = true;
  WriteFile("a.qc", "one\n");
  EditorWindow *e = OpenFile("a.qc", -1, false);
  ASSERT_NE(e, nullptr);
  WriteFile("a.qc", "changed\n");
  e->fileTime -= 1;
  answers_.push_back(AnswerYes);
  // Two keys show that the question comes with the first change only. Neither letter is left after
  // the reload.
  QTest::keyClicks(e->plain, "xy");
  QCoreApplication::processEvents();
  EXPECT_EQ(messages_, std::vector<std::string>{"Modified!|warning: file was modified externally. reload?"})
      << "asked once, on the first change";
  EXPECT_EQ(EditorText(e), "changed\n");
  EXPECT_FALSE(e->modified);
}

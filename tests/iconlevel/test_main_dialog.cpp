// The main dialog: the check box follows the stored depth, OK stores a
// changed choice and tells the user, and the program then ends.
#include <sys/stat.h>

#include "tests/iconlevel/iconlevel_window_fixture.h"

// The text has the form RecordMessage builds: caption, colon, blank, message.
static const char kRestart[] =
    "Icon Color Level: In order for this change to take effect, you must restart Windows.";

using MainDialogTest = IconLevelWindowTest;

// A stored 16 or 32 opens with the box checked; 8, 4 or no store opens with it clear. OK writes
// only if the box was changed: 16 when it is now checked, 4 when it is now clear. So "32" toggled
// becomes "4", and "8" toggled becomes "16". The congratulations appear only when the box was
// turned on, and before the restart message.
TEST_F(MainDialogTest, OkStoresOnlyAChangeAndSaysWhatFollows) {
  struct Case {
    const char *stored;  // null: no store
    bool checked;        // the box when the dialog opens
    bool toggle;         // the user clicks the box before OK
    const char *after;   // the store afterwards
    std::vector<std::string> shown;
  } cases[] = {
      {nullptr, false, true, "16", {"Congratulations!", kRestart, "quit 0"}},
      {"16", true, true, "4", {kRestart, "quit 0"}},
      {"32", true, true, "4", {kRestart, "quit 0"}},
      {"8", false, true, "16", {"Congratulations!", kRestart, "quit 0"}},
      {nullptr, false, false, nullptr, {"quit 0"}},
      {"16", true, false, "16", {"quit 0"}},
      {"4", false, false, "4", {"quit 0"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string("stored ") + (c.stored ? c.stored : "<absent>") +
                 (c.toggle ? ", toggled" : ""));
    unlink(store_.c_str());
    if (c.stored) WriteStore(StoreWithDepth(c.stored));
    g_shown.clear();
    Open(32);
    ASSERT_EQ(DialogTemplateId(g_iconlevel.dialog), 77);
    EXPECT_EQ(Box()->isChecked(), c.checked);
    if (c.toggle) Click(IdAllColours);
    Click(IdOk);
    // The click only queues the close request. The quit entry and the null pointers checked below
    // need the queue to run, and the next row opens new windows.
    Settle();
    EXPECT_EQ(StoreText(), c.after ? StoreWithDepth(c.after) : "<absent>");
    EXPECT_EQ(g_shown, c.shown);
    EXPECT_EQ(g_iconlevel.dialog, nullptr);
    EXPECT_EQ(g_iconlevel.frame, nullptr);
  }
}

TEST_F(MainDialogTest, CancelStoresNothing) {
  Open(32);
  Click(IdAllColours);
  Click(IdCancel);
  Settle();
  EXPECT_EQ(StoreText(), "<absent>");
  EXPECT_EQ(g_shown, std::vector<std::string>{"quit 0"});
}

TEST_F(MainDialogTest, ReturnIsOkAndEscapeIsCancel) {
  Open(32);
  Click(IdAllColours);
  // The keys go to the check box, not to a button, so the dialog itself has to turn them into
  // Cancel and OK.
  QTest::keyClick(Box(), Qt::Key_Escape);
  Settle();
  EXPECT_EQ(StoreText(), "<absent>");
  // Escape stored nothing, so the box opens clear again and one click turns it on.
  Open(32);
  Click(IdAllColours);
  QTest::keyClick(Box(), Qt::Key_Return);
  Settle();
  EXPECT_EQ(StoreText(), StoreWithDepth("16"));
}

TEST_F(MainDialogTest, UnreadableStoreReadsAsFourAndAFailedWriteStaysSilent) {
  ASSERT_EQ(mkdir((dir_ + "/iconlevel").c_str(), 0700), 0);
  // A folder in place of the store makes both the read and the later write fail.
  ASSERT_EQ(mkdir(store_.c_str(), 0700), 0);
  Open(32);
  EXPECT_FALSE(Box()->isChecked());
  Click(IdAllColours);
  Click(IdOk);
  Settle();
  // Neither the congratulations nor the restart message may appear, since nothing was stored.
  EXPECT_EQ(g_shown, std::vector<std::string>{"quit 0"});
  struct stat info;
  ASSERT_EQ(stat(store_.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode)) << "what stood there is kept";
}

TEST_F(MainDialogTest, EightBitDisplayShowsOnlyTheAdviceAndLeavesTheStore) {
  // The cast gives both list elements the type const char *; a bare nullptr beside a string would
  // not let the list type be deduced.
  for (const char *stored : {static_cast<const char *>(nullptr), "16"}) {
    unlink(store_.c_str());
    if (stored) WriteStore(StoreWithDepth(stored));
    g_shown.clear();
    Open(8);
    EXPECT_EQ(DialogTemplateId(g_iconlevel.dialog), 78);
    EXPECT_EQ(Control(IdAllColours), nullptr);
    EXPECT_EQ(Control(IdCancel), nullptr);
    Click(IdOk);
    Settle();
    EXPECT_EQ(StoreText(), stored ? StoreWithDepth(stored) : "<absent>");
    EXPECT_EQ(g_shown, std::vector<std::string>{"quit 0"});
    EXPECT_EQ(g_iconlevel.frame, nullptr);
  }
  // This is the first depth past the limit. These windows are left open and TearDown deletes them.
  Open(9);
  EXPECT_EQ(DialogTemplateId(g_iconlevel.dialog), 77)
      << "9 bits per pixel is more than 256 colours";
}

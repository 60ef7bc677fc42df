// The Scintilla set-up for QuakeC and scintilla.cfg.
#include <Qsci/qsciscintillabase.h>

#include <string>
#include <vector>

#include "editor_fixture.h"
#include "frontend/editor_text.h"
#include "frontend/editors.h"
#include "frontend/scintilla_cfg.h"

using Sci = QsciScintillaBase;

// The number forms follow C: 010 is octal and gives 8, 0xff0000 is hexadecimal. A missing last
// number counts as 0. Quoted text runs to the last quote on the line, so inner quotes are kept and
// "trailing" is dropped; without a closing quote it runs to the end.
TEST(ScintillaCfg, ParsesEveryLineForm) {
  struct Case {
    const char *line;
    bool sent;
    unsigned message;
    unsigned long wParam;
    long lParam;
    const char *text;  // null: numeric lParam
  } cases[] = {
      {"2051 5 0xff0000", true, 2051, 5, 0xff0000, nullptr},
      {"  \t2052\t010\t255\r\n", true, 2052, 8, 255, nullptr},
      {"2056 32 \"Courier \"New\"\" trailing", true, 2056, 32, 0, "Courier \"New\""},
      {"2056 32 \"unterminated", true, 2056, 32, 0, "unterminated"},
      {"2030 1", true, 2030, 1, 0, nullptr},
      {"# comment", false, 0, 0, 0, nullptr},
      {"   // comment", false, 0, 0, 0, nullptr},
      {"", false, 0, 0, 0, nullptr},
      {"garbage", false, 0, 0, 0, nullptr},
  };
  for (const Case &c : cases) {
    ScintillaCfgLine line;
    ASSERT_EQ(ParseScintillaCfgLine(c.line, &line), c.sent) << c.line;
    // For a line that sends nothing, only the return value is checked.
    if (!c.sent) continue;
    EXPECT_EQ(line.message, c.message) << c.line;
    EXPECT_EQ(line.wParam, c.wParam) << c.line;
    EXPECT_EQ(line.lParamIsText, c.text != nullptr) << c.line;
    if (c.text) EXPECT_EQ(line.text, c.text) << c.line;
    else EXPECT_EQ(line.lParam, c.lParam) << c.line;
  }
}

// Records the messages a configuration sends, instead of a control.
struct SentMessages {
  std::vector<std::string> lines;
};

// Records a numeric message.
static long RecordNumber(void *control, unsigned message, unsigned long wParam, long lParam) {
  // The control pointer is whatever the sender was given, here the log instead of a widget.
  // Numbers are stored bare and RecordText adds quotes, so an entry also shows which of the two
  // functions was called.
  static_cast<SentMessages *>(control)->lines.push_back(
      std::to_string(message) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
  return 0;
}

// Records a text message.
static long RecordText(void *control, unsigned message, unsigned long wParam, const char *text) {
  static_cast<SentMessages *>(control)->lines.push_back(
      std::to_string(message) + " " + std::to_string(wParam) + " \"" + text + "\"");
  return 0;
}

TEST(ScintillaCfg, SendsOnlyLinesWhoseMessageTakesTheirLParamForm) {
  SentMessages sent;
  ScintillaSender sender{RecordNumber, RecordText, &sent};
  // Three of the eight lines get through. Message 2056 passes with text and is dropped with a
  // number, so the decision needs both the message and the form of its value. A number sent where
  // the control expects a pointer would be used as an address.
  ApplyScintillaCfg(
      "2051 4 255\n"          // a colour: sent
      "2056 4 \"Courier\"\n"   // a font name the control reads: sent
      "4005 0 \"self world\"\n"
      "2486 0 0x9\n"          // a number where the control writes a font name
      "2056 4 9\n"            // a number where the control reads a font name
      "2182 100 \"x\"\n"      // text where the control writes the document
      "2051 4 \"red\"\n"      // text where a colour belongs
      "9999 1 2\n",           // no such styling message
      sender);
  EXPECT_EQ(sent.lines, (std::vector<std::string>{"2051 4 255", "2056 4 \"Courier\"",
                                                  "4005 0 \"self world\""}));
}

TEST_F(EditorTest, ScintillaIsSetUpForQuakeCAndReadsTheCfg) {
  // Both files have to exist before OpenFile, since the new editor takes its styles from the
  // configuration in the current directory.
  WriteFile("scintilla.cfg", "# make numbers green\n2051 4 0x00ff00\n2056 4 \"Courier\"\n");
  WriteFile("a.qc", "float x = 1; // note\n");
  EditorWindow *e = OpenFile("a.qc", -1, false);
  ASSERT_NE(e, nullptr);
  // Scintilla styles text as it is needed for display, so the whole document, 0 to -1, is styled
  // here before single positions are queried.
  SendToScintilla(e, Sci::SCI_COLOURISE, 0, -1);
  EXPECT_EQ(SendToScintilla(e, Sci::SCI_GETSTYLEAT, 0), 5) << "keyword";
  // In "float x = 1; // note" position 0 is the f of float, 10 is the digit and 14 is the second
  // slash.
  EXPECT_EQ(SendToScintilla(e, Sci::SCI_GETSTYLEAT, 10), 4) << "number";
  EXPECT_EQ(SendToScintilla(e, Sci::SCI_GETSTYLEAT, 14), 2) << "line comment";
  // Scintilla colours are written blue, green, red, so this is blue. The configuration does not
  // mention style 5, which therefore keeps the built-in colour.
  EXPECT_EQ(SendToScintilla(e, Sci::SCI_STYLEGETFORE, 5), 0xff0000);
  EXPECT_EQ(SendToScintilla(e, Sci::SCI_STYLEGETFORE, 4), 0x00ff00) << "from scintilla.cfg";
  char font[64] = "";
  // This message writes the font name into the caller's buffer, so it needs a pointer argument
  // where the other queries pass numbers.
  e->scintilla->SendScintilla(Sci::SCI_STYLEGETFONT, 4ul, (void *)font);
  EXPECT_STREQ(font, "Courier");
  EXPECT_EQ(SendToScintilla(e, Sci::SCI_GETCODEPAGE), Sci::SC_CP_UTF8);
  EXPECT_EQ(SendToScintilla(e, Sci::SCI_GETMARGINWIDTHN, 1), 16);
  EXPECT_TRUE(SendToScintilla(e, Sci::SCI_GETMARGINSENSITIVEN, 1));
  EXPECT_EQ(SendToScintilla(e, Sci::SCI_GETMOUSEDWELLTIME), 1000);
  ApplyLineNumberMargins(true);
  // Margin 0 shows the line numbers and has width 0 while they are switched off.
  EXPECT_EQ(SendToScintilla(e, Sci::SCI_GETMARGINWIDTHN, 0), 40);
  EXPECT_EQ(SendToScintilla(e, Sci::SCI_GETMARGINWIDTHN, 2), 16);
  ApplyLineNumberMargins(false);
  EXPECT_EQ(SendToScintilla(e, Sci::SCI_GETMARGINWIDTHN, 0), 0);
}

TEST_F(EditorTest, AnEmptyCfgIsFilledWithTheCurrentStyles) {
  // The file exists but is empty; opening an editor is expected to fill it with one line per style
  // setting.
  WriteFile("scintilla.cfg", "");
  WriteFile("a.qc", "x\n");
  ASSERT_NE(OpenFile("a.qc", -1, false), nullptr);
  std::string cfg = ReadFile("scintilla.cfg");
  // The fields are separated by tabs, with colours in hexadecimal and font names in quotes, which
  // are forms the parser accepts again.
  EXPECT_NE(cfg.find("2051\t5\t0xff0000\n"), std::string::npos) << cfg.substr(0, 200);
  EXPECT_NE(cfg.find("2056\t32\t\"Consolas\"\n"), std::string::npos);
  EXPECT_NE(cfg.find("2060\t38\t"), std::string::npos) << "styles 0-38";
  // Read back, the dump changes nothing.
  WriteFile("b.qc", "y\n");
  EditorWindow *b = OpenFile("b.qc", -1, false);
  EXPECT_EQ(SendToScintilla(b, Sci::SCI_STYLEGETFORE, 5), 0xff0000);
  // The file is no longer empty, so the second opening has to leave it byte for byte as it was.
  EXPECT_EQ(ReadFile("scintilla.cfg"), cfg);
}

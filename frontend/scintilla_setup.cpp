// The Scintilla set-up for QuakeC, in the order the messages must arrive,
// and the fallback control.
#include "frontend/scintilla_setup.h"

#include <QFont>
#include <QPlainTextEdit>
#include <Qsci/qsciscintillabase.h>

#include "frontend/scintilla_cfg.h"

using Sci = QsciScintillaBase;

// Builds the editor's text widgets: a Scintilla control configured by a fixed run of messages, or
// a plain Qt text widget. SetUpScintilla sends styles first, then margins and markers, then
// folding, and finally passes the control to the scintilla.cfg loader through two callbacks, so a
// user's lines override what was set before. The control itself keeps all of these settings.
// SetScintillaMargins later changes only the two widths that extraMargins chose at set-up.
static const char kQuakeCKeywords[] =
    "if else for do not while asm break case const continue default entity enum "
    "enumflags extern float goto int integer noref nosave shared state optional "
    "string struct switch thinktime until loop typedef union var vector void "
    "accessor get set inline virtual nonvirtual class static nonstatic local return";

// Sends a numeric message.
static long Send(QsciScintillaBase *c, unsigned message, unsigned long w = 0, long l = 0) {
  return c->SendScintilla(message, w, l);
}

// Sets one style's foreground.
static void SetFore(QsciScintillaBase *c, int style, long colour) {
  // Scintilla reads colours as 0xBBGGRR, so 0xff0000 is blue and 0x0000a0 a dark red.
  Send(c, Sci::SCI_STYLESETFORE, (unsigned long)style, colour);
}

// Sets the default style, the code page, the lexer and the colours.
static void SetUpStyles(QsciScintillaBase *c) {
  Send(c, Sci::SCI_STYLERESETDEFAULT);
  c->SendScintilla(Sci::SCI_STYLESETFONT, (uintptr_t)Sci::STYLE_DEFAULT, "Consolas");
  // Copies STYLE_DEFAULT to all other styles, so the font has to be set before this message to
  // reach them.
  Send(c, Sci::SCI_STYLECLEARALL);
  Send(c, Sci::SCI_SETCODEPAGE, Sci::SC_CP_UTF8);
  Send(c, Sci::SCI_SETLEXER, Sci::SCLEX_CPP);
  SetFore(c, 0, 0x000000);
  Send(c, Sci::SCI_STYLECLEARALL);
  // The colours from here on must follow the last SCI_STYLECLEARALL, which would overwrite them
  // with the default style.
  for (int style : {1, 2, 3}) SetFore(c, style, 0x008000);
  SetFore(c, 4, 0x1010a0);
  SetFore(c, 5, 0xff0000);
  for (int style : {6, 7}) SetFore(c, style, 0x1010a0);
  SetFore(c, 9, 0xff0000);
  for (int style = 12; style <= 19; ++style) SetFore(c, style, 0x1010a0);
  SetFore(c, 20, 0x0000a0);
  for (int style = 21; style <= 27; ++style) SetFore(c, style, 0x1010a0);
  // Scintilla draws matched and unmatched braces with these two styles; setting them does not
  // highlight anything by itself.
  SetFore(c, Sci::STYLE_BRACELIGHT, 0x3f0000);
  Send(c, Sci::SCI_STYLESETBACK, Sci::STYLE_BRACELIGHT, 0xafafef);
  Send(c, Sci::SCI_STYLESETBOLD, Sci::STYLE_BRACELIGHT, 1);
  SetFore(c, Sci::STYLE_BRACEBAD, 0x00003f);
  Send(c, Sci::SCI_STYLESETBACK, Sci::STYLE_BRACEBAD, 0xafafff);
  // The list goes to the current lexer as its keyword set 0, so SCI_SETLEXER must come first.
  c->SendScintilla(Sci::SCI_SETKEYWORDS, (uintptr_t)0, kQuakeCKeywords);
}

// Sets dwell, completion, the breakpoint margin and the three markers.
static void SetUpMarginsAndMarkers(QsciScintillaBase *c, bool extraMargins) {
  Send(c, Sci::SCI_SETMOUSEDWELLTIME, 1000);
  // Scintilla sorts the completion list itself, so callers may pass words in any order.
  Send(c, Sci::SCI_AUTOCSETORDER, Sci::SC_ORDER_PERFORMSORT);
  // Typing one of these characters while the list is open accepts the selected word, then inserts
  // the character.
  c->SendScintilla(Sci::SCI_AUTOCSETFILLUPS, (uintptr_t)0, ".,[<>(*/+-=\t\n");
  Send(c, Sci::SCI_SETMARGINWIDTHN, 0, extraMargins ? 40 : 0);
  // Bits 0 to 24 are set, which leaves out the folding markers 25 to 31; those belong to margin 2
  // through SC_MASK_FOLDERS.
  Send(c, Sci::SCI_SETMARGINMASKN, 1, 0x1ffffff);
  Send(c, Sci::SCI_SETMARGINWIDTHN, 1, 16);
  // A sensitive margin reports clicks to the program instead of selecting the line.
  Send(c, Sci::SCI_SETMARGINSENSITIVEN, 1, 1);
  Send(c, Sci::SCI_MARKERDEFINE, 0, Sci::SC_MARK_CIRCLE);
  Send(c, Sci::SCI_MARKERSETFORE, 0, 0x00007f);
  Send(c, Sci::SCI_MARKERSETBACK, 0, 0x0000ff);
  Send(c, Sci::SCI_MARKERDEFINE, 1, Sci::SC_MARK_SHORTARROW);
  Send(c, Sci::SCI_MARKERSETFORE, 1, 0x00ffff);
  Send(c, Sci::SCI_MARKERSETBACK, 1, 0x007f7f);
  // This marker tints the whole line's background; alpha 64 of 255 is about a quarter opaque, so
  // the text stays readable.
  Send(c, Sci::SCI_MARKERDEFINE, 2, Sci::SC_MARK_BACKGROUND);
  Send(c, Sci::SCI_MARKERSETBACK, 2, 0x00ffff);
  Send(c, Sci::SCI_MARKERSETALPHA, 2, 64);
}

// Defines one folding marker with its colours.
static void DefineFoldMarker(QsciScintillaBase *c, int marker, int symbol, bool box) {
  Send(c, Sci::SCI_MARKERDEFINE, (unsigned long)marker, symbol);
  // Box symbols are filled with the foreground and outlined with the background colour. Lines and
  // corners are drawn in the background colour alone, so they need no foreground.
  if (box) Send(c, Sci::SCI_MARKERSETFORE, (unsigned long)marker, 0xffffff);
  Send(c, Sci::SCI_MARKERSETBACK, (unsigned long)marker, 0x505050);
}

// Switches folding on with its margin and markers.
static void SetUpFolding(QsciScintillaBase *c, bool extraMargins) {
  // The lexer computes fold levels only while this property is "1"; without it the folding margin
  // would have nothing to show.
  c->SendScintilla(Sci::SCI_SETPROPERTY, "fold", "1");
  Send(c, Sci::SCI_SETMARGINWIDTHN, 2, extraMargins ? 16 : 0);
  Send(c, Sci::SCI_SETMARGINMASKN, 2, long(Sci::SC_MASK_FOLDERS));
  Send(c, Sci::SCI_SETMARGINSENSITIVEN, 2, 1);
  DefineFoldMarker(c, Sci::SC_MARKNUM_FOLDEROPEN, Sci::SC_MARK_BOXMINUS, true);
  DefineFoldMarker(c, Sci::SC_MARKNUM_FOLDER, Sci::SC_MARK_BOXPLUS, true);
  DefineFoldMarker(c, Sci::SC_MARKNUM_FOLDERSUB, Sci::SC_MARK_VLINE, false);
  DefineFoldMarker(c, Sci::SC_MARKNUM_FOLDERTAIL, Sci::SC_MARK_LCORNERCURVE, false);
  DefineFoldMarker(c, Sci::SC_MARKNUM_FOLDEREND, Sci::SC_MARK_BOXPLUSCONNECTED, true);
  DefineFoldMarker(c, Sci::SC_MARKNUM_FOLDEROPENMID, Sci::SC_MARK_BOXMINUSCONNECTED, true);
  DefineFoldMarker(c, Sci::SC_MARKNUM_FOLDERMIDTAIL, Sci::SC_MARK_TCORNERCURVE, false);
}

// Sends a numeric message for scintilla.cfg.
static long SendNumber(void *control, unsigned message, unsigned long w, long l) {
  // The void pointer carries no type check: control must be the QsciScintillaBase that
  // SetUpScintilla put into the sender.
  return static_cast<QsciScintillaBase *>(control)->SendScintilla(message, w, l);
}

// Sends a text message for scintilla.cfg.
static long SendText(void *control, unsigned message, unsigned long w, const char *text) {
  return static_cast<QsciScintillaBase *>(control)->SendScintilla(message, (uintptr_t)w, text);
}

// Sends the whole QuakeC set-up.
void SetUpScintilla(QsciScintillaBase *control, bool extraMargins) {
  SetUpStyles(control);
  SetUpMarginsAndMarkers(control, extraMargins);
  SetUpFolding(control, extraMargins);
  // Has to stay last: an empty scintilla.cfg is filled from the styles as they are now, and the
  // file's own messages must win over the built-in ones.
  LoadScintillaCfgFile(ScintillaSender{SendNumber, SendText, control});
}

// Makes and sets up a Scintilla control.
QsciScintillaBase *CreateScintillaControl(QWidget *parent, bool extraMargins) {
  // A non-null parent owns the control and deletes it; with a null parent the caller must do so.
  QsciScintillaBase *control = new QsciScintillaBase(parent);
  SetUpScintilla(control, extraMargins);
  return control;
}

// Makes the fallback control.
QPlainTextEdit *CreateFallbackControl(QWidget *parent) {
  QPlainTextEdit *control = new QPlainTextEdit(parent);
  QFont font("Lucida Console");
  // If Lucida Console is not installed, the hint makes Qt look for another fixed-width font.
  font.setStyleHint(QFont::Monospace);
  control->setFont(font);
  control->setLineWrapMode(QPlainTextEdit::NoWrap);
  control->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  control->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  control->setUndoRedoEnabled(true);
  return control;
}

// Sets the line-number and folding margins on or off.
void SetScintillaMargins(QsciScintillaBase *control, bool on) {
  // Width 0 hides a margin but keeps its mask and sensitivity, so showing it again needs no
  // further set-up. The widths must match those used at set-up; margin 1 with the breakpoints is
  // not touched.
  Send(control, Sci::SCI_SETMARGINWIDTHN, 0, on ? 40 : 0);
  Send(control, Sci::SCI_SETMARGINWIDTHN, 2, on ? 16 : 0);
}

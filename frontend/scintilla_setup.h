// The Scintilla control of an editor, set up for QuakeC, and the fallback
// plain-text control used when Scintilla is not wanted or cannot be made.
#pragma once

class QWidget;
class QsciScintillaBase;
class QPlainTextEdit;

// Sends the QuakeC set-up to a Scintilla control: styles, colours, the C++
// lexer with the QuakeC keywords, code page, dwell, completion, margins,
// markers, folding, then scintilla.cfg.
void SetUpScintilla(QsciScintillaBase *control, bool extraMargins);

// Makes and sets up a Scintilla control, or returns null.
QsciScintillaBase *CreateScintillaControl(QWidget *parent, bool extraMargins);

// Makes the fallback control: multi-line plain text in Lucida Console with
// both scroll bars and an undo history.
QPlainTextEdit *CreateFallbackControl(QWidget *parent);

// Sets margin 0 (line numbers, 40 pixels) and margin 2 (folding, 16 pixels)
// on or off.
void SetScintillaMargins(QsciScintillaBase *control, bool on);

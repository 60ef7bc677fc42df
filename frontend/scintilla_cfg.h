// scintilla.cfg: Scintilla messages a user adds to every editor, one per
// line, and the dump of the current styles that fills an empty file.
#pragma once

#include <string>

// One message line: number, wParam, and an lParam that is a number or text.
struct ScintillaCfgLine {
  unsigned message = 0;
  unsigned long wParam = 0;
  long lParam = 0;
  bool lParamIsText = false;
  std::string text;  // lParam text without its quotes
};

// Parses one line: leading blanks skipped, empty lines and lines beginning
// with '#' or "//" ignored (false), otherwise message, wParam and lParam in
// decimal, 0x hexadecimal or leading-0 octal, or a quoted lParam running to
// the last '"'.
bool ParseScintillaCfgLine(const std::string &line, ScintillaCfgLine *out);

// Sends Scintilla messages: the numeric and the text form.
struct ScintillaSender {
  long (*send)(void *control, unsigned message, unsigned long wParam, long lParam);
  long (*sendText)(void *control, unsigned message, unsigned long wParam, const char *text);
  void *control;
};

// Tells whether a line may be sent: a styling message that takes plain
// numbers, or one that only reads a text lParam given as text. Other lines
// are skipped, so that no line can make the control use a number as an
// address or write a result past the line's text.
bool ScintillaCfgLineIsSafe(const ScintillaCfgLine &line);

// Sends every message line of a configuration text that is safe to send.
void ApplyScintillaCfg(const std::string &text, const ScintillaSender &sender);

// Returns the lines that restore the current settings of styles 0-38:
// foreground, background, underline, italic, bold, size, case and font.
std::string DumpScintillaStyles(const ScintillaSender &sender);

// Applies ./scintilla.cfg when it exists; an empty one is filled with the
// current styles first.
void LoadScintillaCfgFile(const ScintillaSender &sender);

// What the compiler prints during a front-end compile: the 1024-byte print
// rule, the copies on standard output and in the compile log, and the
// output window's share (colour, severity, lines, annotations) handed to a
// table of window operations.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

// Colours of printed text (0xRRGGBB).
enum : unsigned {
  kOutputBlack = 0x000000,
  kOutputErrorColour = 0xff0000,
  kOutputWarningColour = 0x808000,
};

// Output severities, shown as the project tree's background.
enum OutputSeverity : int { SeverityNone = 0, SeverityWarning = 1, SeverityError = 2 };

// The project tree's background for a severity (0xRRGGBB), or -1 for the
// default background.
int SeverityBackground(int severity);

// The window side of printing; null entries are skipped.
struct OutputWindowOps {
  // Empties the output control, resets its insertion position and focuses
  // the output window.
  void (*clear)();
  // Appends UTF-16 text in a colour at the insertion position.
  void (*append)(const std::u16string &text, unsigned colour);
  // Shows a new severity (the tree's background).
  void (*showSeverity)(int severity);
  // Attaches text under a 1-based line of the editor of a file (its name
  // compared ignoring case).
  void (*annotate)(const std::string &file, int line, const std::string &text);
  // Removes every annotation from every editor.
  void (*clearAnnotations)();
};

// The printer's state: its window operations, the annotation switch, the
// severity and the compile log.
struct OutputPrinter {
  OutputWindowOps window = {};
  bool annotations = false;
  int severity = SeverityNone;
  FILE *log = nullptr;
};

extern OutputPrinter g_printer;

// The compile log's name, in the current directory.
inline constexpr const char *kCompileLogName = "jexqcc.log";

// Opens jexqcc.log for writing (truncated), closing any open log first.
void OpenCompileLog();
// Closes the compile log when it is open.
void CloseCompileLog();

// Formats into the 1024-byte print buffer: text that does not fit ends in
// "...\n".
std::string FormatPrintText(const char *format, va_list args);

// Prints formatted text: standard output, the log, the output window.
void PrintOutput(const char *format, ...) __attribute__((format(printf, 1, 2)));
void PrintOutputV(const char *format, va_list args);

// Prints one already formatted text (an empty text clears the output).
void PrintOutputText(const std::string &text);

// Decodes UTF-8 for the output control: carriage returns dropped, an
// invalid lead byte becomes U+E000 plus the byte, a broken sequence U+FFFD,
// code points above U+FFFF surrogate pairs.
std::u16string DecodeOutputText(const std::string &text);

// Reads FILE ':' NUMBER ':' TEXT (the number ending exactly at the second
// colon); TEXT comes back without its leading blanks and tabs.
bool ParseSourcePositionLine(const std::string &line, std::string *file, int *number,
                             std::string *text);

// The annotation text of a line after adding `text`: appended after a line
// break while the whole stays within 8191 characters, else `text` alone.
std::string CombineAnnotation(const std::string &existing, const std::string &text);

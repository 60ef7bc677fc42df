// Printing a front-end compile's output.
#include "frontend/runner/output_printer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Carries compiler output from a format string to standard output, the log and the output window.
// The first two receive the formatted bytes unchanged, while the window gets decoded, coloured
// lines and annotations parsed from source positions. The printer state is shared: severity builds
// up from print to print until an empty text resets it. Window operations left null are skipped,
// so printing also works without a window.
OutputPrinter g_printer;

// The tree's background for a severity.
int SeverityBackground(int severity) {
  if (severity >= SeverityError) return 0xff0000;
  if (severity == SeverityWarning) return 0xffff00;
  return -1;
}

// Opens the compile log.
void OpenCompileLog() {
  CloseCompileLog();
  // If the open fails, the log stays null and printing skips it.
  g_printer.log = fopen(kCompileLogName, "wb");
}

// Closes the compile log.
void CloseCompileLog() {
  if (g_printer.log) fclose(g_printer.log);
  // Clearing the handle makes a repeated close harmless; a compile closes the log both before and
  // after its run.
  g_printer.log = nullptr;
}

// Formats into the print buffer.
std::string FormatPrintText(const char *format, va_list args) {
  char buffer[1024];
  int n = vsnprintf(buffer, sizeof buffer, format, args);
  if (n < 0) return std::string();
  // vsnprintf returns the length the full text needed, so 1024 or more means it was cut. The mark
  // then fills bytes 1019 to 1022, giving 1023 characters of which 1019 are original text.
  if (size_t(n) >= sizeof buffer) {
    memcpy(buffer + sizeof buffer - 5, "...\n", 4);
    return std::string(buffer, sizeof buffer - 1);
  }
  return std::string(buffer, size_t(n));
}

// Empties the output and resets the severity and annotations.
static void ClearOutput() {
  if (g_printer.window.clear) g_printer.window.clear();
  // Set directly because ChooseColour can raise the severity but not lower it.
  g_printer.severity = SeverityNone;
  if (g_printer.window.showSeverity) g_printer.window.showSeverity(SeverityNone);
  if (g_printer.annotations && g_printer.window.clearAnnotations)
    g_printer.window.clearAnnotations();
}

// Chooses the colour of a text and raises the severity it shows.
static unsigned ChooseColour(const std::string &text) {
  int severity = g_printer.severity;
  unsigned colour = kOutputBlack;
  // Errors are tested first, so a text holding both kinds counts as an error. The colour applies
  // to the whole text, not line by line.
  if (text.find(": error") != std::string::npos || text.find(": werror") != std::string::npos) {
    colour = kOutputErrorColour;
    severity = SeverityError;
  } else if (text.find(": warning") != std::string::npos) {
    colour = kOutputWarningColour;
    if (severity < SeverityWarning) severity = SeverityWarning;
  }
  if (severity != g_printer.severity) {
    g_printer.severity = severity;
    if (g_printer.window.showSeverity) g_printer.window.showSeverity(severity);
  }
  return colour;
}

// Appends text to the output control.
static void AppendToWindow(const std::string &text, unsigned colour) {
  if (g_printer.window.append) g_printer.window.append(DecodeOutputText(text), colour);
}

// Attaches a line naming a source position to that editor line.
static void AnnotateLine(const std::string &line) {
  if (!g_printer.annotations || !g_printer.window.annotate) return;
  std::string file, text;
  int number;
  if (ParseSourcePositionLine(line, &file, &number, &text))
    g_printer.window.annotate(file, number, text);
}

// Prints one formatted text.
void PrintOutputText(const std::string &text) {
  fwrite(text.data(), 1, text.size(), stdout);
  if (g_printer.log) fwrite(text.data(), 1, text.size(), g_printer.log);
  // A format that expands to nothing ends here too and clears the window.
  if (text.empty()) {
    ClearOutput();
    return;
  }
  unsigned colour = ChooseColour(text);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last piece without a line feed is shown at once but not annotated, and nothing is kept for
    // the next print.
    if (end == std::string::npos) {
      AppendToWindow(text.substr(start), colour);
      break;
    }
    std::string line = text.substr(start, end - start);
    // These lines become annotations without appearing in the output control; standard output and
    // the log already have them.
    if (line.compare(0, 6, "code: ") == 0) {
      AnnotateLine(line.substr(6));
    } else {
      AppendToWindow(line + "\n", colour);
      AnnotateLine(line);
    }
    start = end + 1;
  }
}

// Prints formatted text.
void PrintOutputV(const char *format, va_list args) {
  PrintOutputText(FormatPrintText(format, args));
}

// Prints formatted text.
void PrintOutput(const char *format, ...) {
  va_list args;
  va_start(args, format);
  PrintOutputV(format, args);
  va_end(args);
}

// Appends one code point as UTF-16.
static void AppendCodePoint(std::u16string &out, unsigned point) {
  if (point > 0xffff) {
    // U+1F600 leaves 0xF600, which splits into 0xD83D and 0xDE00.
    point -= 0x10000;
    out += char16_t(0xd800 + (point >> 10));
    out += char16_t(0xdc00 + (point & 0x3ff));
  } else {
    out += char16_t(point);
  }
}

// The length of the UTF-8 sequence a lead byte starts, or 0 when invalid.
static int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could start only overlong forms, so two-byte sequences need no later overlong
  // test.
  if (lead >= 0xc2 && lead <= 0xdf) return 2;
  if (lead >= 0xe0 && lead <= 0xef) return 3;
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  return 0;
}

// Decodes UTF-8 for the output control.
std::u16string DecodeOutputText(const std::string &text) {
  std::u16string out;
  size_t i = 0, n = text.size();
  while (i < n) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead == '\r') {
      ++i;
      continue;
    }
    int length = SequenceLength(lead);
    if (length == 0) {
      out += char16_t(0xe000 + lead);
      ++i;
      continue;
    }
    if (length == 1) {
      out += char16_t(lead);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For C3 A9
    // that is 3, then 3 * 64 + 0x29 gives U+00E9.
    unsigned point = lead & (0xff >> (length + 1));
    int taken = 1;
    while (taken < length && i + size_t(taken) < n &&
           (static_cast<unsigned char>(text[i + taken]) & 0xc0) == 0x80)
      point = (point << 6) | (static_cast<unsigned char>(text[i + taken++]) & 0x3f);
    bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
    if (taken < length || overlong || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff))
      out += char16_t(0xfffd);
    else
      AppendCodePoint(out, point);
    // Skips just the bytes consumed, so the byte that broke a sequence is decoded afresh: E2 41
    // gives U+FFFD, then A.
    i += size_t(taken);
  }
  return out;
}

// Reads FILE:NUMBER:TEXT.
bool ParseSourcePositionLine(const std::string &line, std::string *file, int *number,
                             std::string *text) {
  size_t first = line.find(':');
  if (first == std::string::npos || first == 0) return false;
  size_t digits = first + 1;
  while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
  // For "a.qc:12: warning: x" this passes with file a.qc, number 12 and text "warning: x". On
  // failure the outputs are left untouched.
  if (digits == first + 1 || digits >= line.size() || line[digits] != ':') return false;
  *file = line.substr(0, first);
  *number = atoi(line.c_str() + first + 1);
  size_t rest = digits + 1;
  while (rest < line.size() && (line[rest] == ' ' || line[rest] == '\t')) ++rest;
  *text = line.substr(rest);
  return true;
}

// Adds text to a line's annotation.
std::string CombineAnnotation(const std::string &existing, const std::string &text) {
  if (existing.empty()) return text;
  std::string combined = existing + "\n" + text;
  // The line break counts towards the limit: 8000 existing characters accept 190 more, while 191
  // replace them.
  return combined.size() <= 8191 ? combined : text;
}

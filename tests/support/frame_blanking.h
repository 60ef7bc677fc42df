// Blanks frame macros in a loaded source so that the scanner can be run on
// real game code without the preprocessor: a line that starts with "$" (a
// frame directive such as "$frame stand1 stand2") becomes blanks, and each
// other "$name" (a frame number) becomes "0" padded with blanks. Every line
// is kept, so line numbers do not move.
#pragma once

#include <cctype>

inline void BlankFrameMacros(char *text) {
  bool lineStart = true;
  for (char *p = text; *p; ++p) {
    if (*p == '\n') {
      lineStart = true;
      continue;
    }
    if (lineStart && (*p == ' ' || *p == '\t')) continue;
    bool directive = lineStart && *p == '$';
    lineStart = false;
    if (directive) {
      for (; *p && *p != '\n'; ++p) *p = ' ';
      --p;
    } else if (*p == '$') {
      *p = '0';
      while (isalnum(static_cast<unsigned char>(p[1])) || p[1] == '_')
        *++p = ' ';
    }
  }
}

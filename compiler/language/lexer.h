// The token scanner's shared state.
#pragma once

struct LexerState {
  const char *fileName;  // current source file, for messages
  int line;              // current line
};

extern LexerState g_lexer;

// Token scanner (placeholder state until the scanner lands).
#include "compiler/language/lexer.h"

LexerState g_lexer;

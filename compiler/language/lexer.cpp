// Token scanner: shared state (operations arrive in the topic files).
#include "compiler/language/lexer.h"

LexerState g_lexer;
QccType *g_immediateTypes[4];

// The table of parser and code generator operations the language layer
// calls; the parser's run set-up fills it.
#include "compiler/language/compile_ops.h"

CompileOps g_compileOps;

// The expression parser's side-effect flag, which decides the "Statement
// does not do anything" warning.
#include "compiler/codegen/conversions.h"

bool g_sideEffect = false;

// Sets the side-effect flag.
void NoteSideEffect() { g_sideEffect = true; }

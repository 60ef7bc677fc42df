// Preprocessor entry points as the scanner sees them. Until directives and
// macros are implemented they handle nothing.
#include "compiler/language/preprocessor_seams.h"

// No directives yet: every line is left to the scanner.
bool ProcessDirective() { return false; }

// No macros yet: every name stays a name.
bool ExpandMacro() { return false; }

// No frame macros yet: the scanner treats "$" as unknown punctuation.
FrameMacroResult HandleFrameMacro() { return FrameMacroNotHandled; }

// No macro table yet.
const char *LookupMacroValue(const char *, int) { return nullptr; }

// No macro records yet.
void SetMacroInUse(MacroDef *, bool) {}

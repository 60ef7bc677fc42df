// Preprocessor entry points as the scanner sees them: each hands over to
// the preprocessor's own function.
#include "compiler/language/preprocessor_seams.h"

#include "compiler/language/preprocessor.h"

// Directive lines at line starts.
bool ProcessDirective() { return ProcessDirectiveLine(); }

// Names that may be macros.
bool ExpandMacro() { return ExpandMacroAtScanPos(); }

// "$" directives and frame numbers.
FrameMacroResult HandleFrameMacro() { return HandleFrameMacroAtScanPos(); }

// Macro values for "#name" inside strings.
const char *LookupMacroValue(const char *name, int length) {
  return FindMacroValue(name, length);
}

// The in-use mark while an expansion is scanned.
void SetMacroInUse(MacroDef *macro, bool inUse) { MarkMacroInUse(macro, inUse); }

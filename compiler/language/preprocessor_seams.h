// The points where the token scanner hands control to the preprocessor.
#pragma once

struct MacroDef;

// At the start of a line, after its leading tabs and spaces. Returns false
// when the line does not begin with "#"; otherwise handles the directive
// and leaves the scanner after it.
bool ProcessDirective();

// With scanPos at the start of a name (or of the name after an explicit
// "#"): returns true when the name was replaced by text pushed as a frame.
bool ExpandMacro();

// What the frame-macro handler did with a "$".
enum FrameMacroResult : int {
  FrameMacroNotHandled = 0,  // left alone: the scanner reports it
  FrameMacroToken = 1,       // the current token is set (a frame number)
  FrameMacroConsumed = 2,    // a "$" directive line was consumed; the
                             // scanner goes on with the next token
};

// With scanPos at a "$": handles a frame-macro directive or use.
FrameMacroResult HandleFrameMacro();

// The replacement text of the macro called `name` (`length` bytes, not
// terminated), or null when there is none. Used for "#name" in strings.
const char *LookupMacroValue(const char *name, int length);

// Sets or clears a macro's in-use mark (while its expansion is scanned).
void SetMacroInUse(MacroDef *macro, bool inUse);

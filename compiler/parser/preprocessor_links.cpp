// The parser's links to preprocessor state: the defaultstatic and noref
// pragma values, the forced progs CRC and the frame-macro reset.
#include <cstdint>

#include "compiler/language/preprocessor.h"
#include "compiler/parser/declaration_parts.h"
#include "compiler/parser/parser_links.h"

// The defaultstatic pragma's value.
bool DefaultStaticModifier() { return g_defaultStatic; }

// The noref pragma's value.
bool DefaultNorefModifier() { return g_defaultNoref; }

// A run starts with the static and noref modifiers off by default.
void ResetDefaultModifiers() {
  g_defaultStatic = false;
  g_defaultNoref = false;
}

// The forced progs CRC, 0 when none is set.
uint32_t ForcedProgsCrc() { return g_forcedCrc; }

// Sets the forced progs CRC.
void SetForcedProgsCrc(uint32_t crc) { g_forcedCrc = crc; }

// Resets the frame macros to those made before the first source file.
void ResetFileFrameMacros() { ResetFrameMacros(true); }

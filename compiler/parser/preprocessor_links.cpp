// The parser's links to preprocessor state: the defaultstatic and noref
// pragma values, the forced progs CRC and the frame-macro reset. They are
// weak so that the preprocessor's own definitions take their place when it
// is linked in; until then the defaults are off and nothing is reset.
#include <cstdint>

#include "compiler/parser/declaration_parts.h"
#include "compiler/parser/parser_links.h"

extern bool g_defaultStatic __attribute__((weak));
extern bool g_defaultNoref __attribute__((weak));
extern uint32_t g_forcedCrc __attribute__((weak));
void ResetFrameMacros(bool keep) __attribute__((weak));

// The defaultstatic pragma's value.
bool DefaultStaticModifier() { return &g_defaultStatic ? g_defaultStatic : false; }

// The noref pragma's value.
bool DefaultNorefModifier() { return &g_defaultNoref ? g_defaultNoref : false; }

// The forced progs CRC, 0 when none is set.
uint32_t ForcedProgsCrc() { return &g_forcedCrc ? g_forcedCrc : 0; }

// Sets the forced progs CRC; false when the preprocessor is not linked.
bool SetForcedProgsCrc(uint32_t crc) {
  if (!&g_forcedCrc) return false;
  g_forcedCrc = crc;
  return true;
}

// Resets the frame macros to those made before the first source file.
void ResetFileFrameMacros() {
  if (ResetFrameMacros) ResetFrameMacros(true);
}

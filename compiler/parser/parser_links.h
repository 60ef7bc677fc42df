// The preprocessor state the parser reads and sets (see
// preprocessor_links.cpp).
#pragma once

#include <cstdint>

uint32_t ForcedProgsCrc();
void SetForcedProgsCrc(uint32_t crc);
void ResetFileFrameMacros();
void ResetDefaultModifiers();

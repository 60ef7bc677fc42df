// The preprocessor state the parser reads and sets (see
// preprocessor_links.cpp).
#pragma once

#include <cstdint>

uint32_t ForcedProgsCrc();
bool SetForcedProgsCrc(uint32_t crc);
void ResetFileFrameMacros();

// The settings that directives and pragmas of the source change for the
// rest of a compile: the forced header CRC, the pack names, the default
// modifiers, the banner text and the compression level. The preprocessor
// writes them; the parser, the progs writer and the packager read them.
#pragma once

#include <cstdint>

enum : int { kMaxPacks = 5, kPackNameSize = 128, kCopyrightSize = 1024 };

struct PragmaSettings {
  uint32_t forcedCrc;                         // 0 when not forced
  char packNames[kMaxPacks][kPackNameSize];   // pack 1 is [0]
  int32_t packId;                             // pack of the files precached next
  bool defaultNoref;                          // default of the noref modifier
  bool defaultStatic;                         // default of the static modifier
  int32_t compressLevel;                      // 0 = off
  // The banner written after the header; the driver formats the default at
  // every source-list set-up, the copyright directive and pragma replace it.
  char copyrightText[kCopyrightSize];
};

extern PragmaSettings g_pragmas;

// Clears the settings that last for one compile (all but the banner text,
// which the source-list set-up formats).
void ResetPragmaSettings();

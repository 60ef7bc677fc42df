// The output formats a compile can produce, and the choice of the file
// layout for the chosen format.
#pragma once

#include <cstdint>

#include "compiler/driver/progs_format.h"

enum TargetFormat : int {
  TargetId = 0,
  TargetHexen2 = 1,
  TargetDp = 2,
  TargetJex = 3,
  TargetJexDbg = 4,
  TargetJexH2 = 5,
  TargetKk7 = 6,
  TargetQtest = 7,
  TargetCount = 8
};

// Global word count above which the 16-bit layouts cannot address storage.
enum : int32_t { kMax16BitGlobals = 65530, kGlobals32k = 32767 };

// The format a compile is written in, after the target's checks.
struct TargetResolution {
  int target;               // final TargetFormat (may differ from the asked)
  ProgsLayout layout;
  int32_t version;          // header field 0
  uint32_t secondaryVersion;  // header field 22
  int32_t compressedLumps;  // header field 21
};

// What the target resolution looks at.
struct TargetResolutionInput {
  int target;                   // the asked TargetFormat
  int32_t numGlobals;           // words of global storage
  bool functionsWithoutBodies;  // some externally supplied functions lack bodies
  int32_t compressLevel;        // the compression pragma's level (0 = off)
  int verbosity;
};

// The name of a target in messages ("id", "hexen2", ...), or "?".
const char *TargetName(int target);
// The header version a target is written with before any forcing.
int32_t TargetHeaderVersion(int target);
// Whether the target numbers its calls the Hexen II way.
bool TargetIsHexen2(int target);
// Whether the target is one of the extended version-7 formats (2-5).
bool TargetIsExtended(int target);

// Runs the checks of the asked target, prints its messages and fills the
// resolution. A target outside 0-7 is reported through the host's fatal
// error entry ("invalid progs type chosen!").
void ResolveTarget(const TargetResolutionInput &input, TargetResolution *out);

// The output targets: their names and versions, and the resolution of the
// asked target into a final target and file layout.
#include "compiler/driver/targets.h"

#include "compiler/driver/progs_writer.h"
#include "compiler/driver/session.h"

static const char *const kTargetNames[TargetCount] = {
    "id", "hexen2", "dp", "jex", "jexdbg", "jexh2", "kk7", "qtest"};

// The message name of a target.
const char *TargetName(int target) {
  if (target < 0 || target >= TargetCount) return "?";
  return kTargetNames[target];
}

// The header version of a target.
int32_t TargetHeaderVersion(int target) {
  if (target == TargetQtest) return kProgsVersionQtest;
  if (target == TargetId || target == TargetHexen2) return kProgsVersionId;
  return kProgsVersionExtended;
}

// Hexen II call numbering.
bool TargetIsHexen2(int target) {
  return target == TargetHexen2 || target == TargetJexH2;
}

// The extended formats with a secondary version.
bool TargetIsExtended(int target) {
  return target >= TargetDp && target <= TargetJexH2;
}

// Checks of the extended targets 2-5; `layout32` may already be forced.
static void ResolveExtended(const TargetResolutionInput &input, int target,
                            bool layout32, TargetResolution *out) {
  if (input.numGlobals > kMax16BitGlobals) {
    HostPrint("Using 32 bit target due to numpr_globals\n");
    layout32 = true;
  }
  out->target = target;
  out->layout = layout32 ? Layout32 : Layout16;
  out->version = kProgsVersionExtended;
  out->secondaryVersion = layout32 ? kSecondaryVersion32 : kSecondaryVersion16;
  out->compressedLumps = 0;
  if (target == TargetDp) {
    if (input.verbosity >= 1) HostPrint("DarkPlaces or JEX will be required\n");
    return;
  }
  if (input.compressLevel) out->compressedLumps = kAllLumpsCompressed;
  if (input.verbosity >= 1) HostPrint("An JEX executor will be required\n");
}

// Checks of the classic targets 0 and 1, which switch to an extended
// target when the globals outgrow the 16-bit layout.
static void ResolveClassic(const TargetResolutionInput &input,
                           TargetResolution *out) {
  int target = input.target;
  if (input.functionsWithoutBodies)
    HostPrint("Warning: There are some functions without bodies.\n");
  if (input.numGlobals > kMax16BitGlobals) {
    HostPrint("Forcing target to JEX32 due to numpr_globals\n");
    ResolveExtended(input, target == TargetHexen2 ? TargetJexH2 : TargetJex,
                    true, out);
    return;
  }
  out->target = target;
  out->layout = Layout16;
  out->version = kProgsVersionId;
  out->secondaryVersion = 0;
  out->compressedLumps = 0;
  if (target == TargetHexen2)
    HostPrint("Progs execution requires a Hexen2 compatible HCVM\n");
  else if (input.numGlobals > kGlobals32k)
    HostPrint("Globals exceeds 32k - an enhanced QCVM will be required\n");
  else if (input.verbosity >= 1)
    HostPrint("Progs should run on any QuakeC VM\n");
}

// Resolves the asked target into the written format.
void ResolveTarget(const TargetResolutionInput &input, TargetResolution *out) {
  *out = TargetResolution{input.target, Layout16, 0, 0, 0};
  switch (input.target) {
    case TargetId:
    case TargetHexen2:
      ResolveClassic(input, out);
      return;
    case TargetDp:
    case TargetJex:
    case TargetJexDbg:
    case TargetJexH2:
      ResolveExtended(input, input.target, false, out);
      return;
    case TargetKk7:
      if (input.functionsWithoutBodies)
        HostPrint("Warning: There are some functions without bodies.\n");
      if (input.numGlobals > kMax16BitGlobals)
        HostPrint("Warning: Saving is not supported. Ensure all engine read "
                  "fields and globals are defined early on.\n");
      HostPrint("A KK compatible executor will be required (JEX/KK)\n");
      out->layout = LayoutKk7;
      out->version = kProgsVersionExtended;
      return;
    case TargetQtest:
      HostPrint("Compiled QTest progs will most likely not work at all. "
                "YOU'VE BEEN WARNED!\n");
      out->layout = LayoutQtest;
      out->version = kProgsVersionQtest;
      return;
    default:
      OutputFatalError("invalid progs type chosen!");
  }
}

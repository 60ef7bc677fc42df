// Recognition of the header CRCs of well-known kinds of program: a report
// at verbosity 1, always, or a warning, by the kind.
#include <cstdint>

#include "compiler/driver/progdefs.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"

namespace {

// How a recognised CRC is reported.
enum RecognitionReport : int {
  ReportVerbose,  // printed at verbosity 1 and above
  ReportAlways,   // printed at every verbosity
  ReportWarn,     // warning 57
  ReportNothing,
};

struct KnownCrc {
  uint16_t crc;
  RecognitionReport report;
  const char *text;
};

constexpr KnownCrc kKnownCrcs[] = {
    {5927, ReportVerbose, "Recognised progs as NetQuake server gamecode\n"},
    {10020, ReportVerbose, "Recognised progs as a DP/JEX Menu module\n"},
    {14046, ReportVerbose, "Recognised progs as Hexen2 (demo)\n"},
    {17105, ReportWarn, "Recognised progs as outdated CSQC module\n"},
    {32199, ReportWarn, "Recognised progs as outdated CSQC module\n"},
    {22390, ReportVerbose, "Recognised progs as an EXT_CSQC_1 module\n"},
    {12923, ReportNothing, nullptr},
    {26905, ReportVerbose, "Recognised progs as Hexen2 Mission Pack\n"},
    {26940, ReportVerbose, "Recognised progs as Quake pre-release...\n"},
    {32401, ReportWarn, "please update your tenebrae system defs.\n"},
    {38488, ReportVerbose, "Recognised progs as original Hexen2\n"},
    {52195, ReportAlways, "Recognised progs as DP-specific CSQC module\n"},
    {54730, ReportVerbose, "Recognised progs as QuakeWorld\n"},
};

constexpr KnownCrc kUnknownCrc = {
    0, ReportWarn, "progs CRC not recognised from quake nor clones\n"};

// The table row of a CRC, or the row of unknown CRCs.
const KnownCrc &FindKnownCrc(uint16_t crc) {
  for (const KnownCrc &known : kKnownCrcs)
    if (known.crc == crc) return known;
  return kUnknownCrc;
}

}  // namespace

// Reports which kind of program the effective CRC belongs to.
void ReportProgsRecognition(uint16_t crc) {
  const KnownCrc &known = FindKnownCrc(crc);
  switch (known.report) {
    case ReportVerbose:
      if (g_session.verbosity >= 1) HostPrint("%s", known.text);
      break;
    case ReportAlways:
      HostPrint("%s", known.text);
      break;
    case ReportWarn:
      ReportWarningAt(kWarnProgsRecognition, nullptr, 0, "%s", known.text);
      break;
    case ReportNothing:
      break;
  }
}

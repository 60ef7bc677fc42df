// The warnings about models and sounds that were precached but not used,
// or used but not precached.
#include "compiler/codegen/precache_names.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"

namespace {

enum : int { kPrecacheWarningsShown = 10 };

// The running count of warnings, for the hint and the limit of ten.
struct PrecacheReport {
  int count;
};

// Reports one table; `model` selects the wording.
void ReportTable(PrecacheReport &report, const PrecacheUse *entries, int count,
                 bool model) {
  static const char kModelHint[] =
      " (annotate the usage with the used_model intrinsic to silence this "
      "warning)";
  static const char kSoundHint[] =
      " (annotate the usage with the used_sound intrinsic to silence this "
      "warning)";
  for (int i = 0; i < count; ++i) {
    const PrecacheUse &e = entries[i];
    if (e.precached == e.used) continue;
    // A warning that is off neither shows nor counts towards the limit.
    if (g_diag.warningState[e.used ? kWarnUsedNotPrecached
                                   : kWarnPrecachedNotUsed] == 0)
      continue;
    bool first = report.count == 0;
    if (++report.count > kPrecacheWarningsShown && g_session.verbosity < 1)
      continue;
    const char *name = e.name ? e.name : "";
    const char *file = e.file ? e.file : "";
    if (e.used)
      ReportWarningAt(kWarnUsedNotPrecached, file, e.line,
                      model ? "Model \"%s\" was used but not precached"
                            : "Sound \"%s\" was used but not precached",
                      name);
    else if (model)
      ReportWarningAt(kWarnPrecachedNotUsed, file, e.line,
                      "Model \"%s\" was precached but not directly used%s",
                      name, first ? kModelHint : "");
    else
      ReportWarningAt(kWarnPrecachedNotUsed, file, e.line,
                      "Sound \"%s\" was precached but not directly used%s",
                      name, first ? kSoundHint : "");
  }
}

}  // namespace

// Reports the models, then the sounds.
void ReportPrecacheWarnings(const PrecacheUse *models, int modelCount,
                            const PrecacheUse *sounds, int soundCount) {
  PrecacheReport report{0};
  ReportTable(report, models, modelCount, true);
  ReportTable(report, sounds, soundCount, false);
  if (report.count > kPrecacheWarningsShown && g_session.verbosity == 0)
    ReportWarning(kWarnUnreferenced,
                  "suppressed %i more warnings about precaches.",
                  report.count - kPrecacheWarningsShown);
}

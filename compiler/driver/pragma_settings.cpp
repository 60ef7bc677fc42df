// The record of the settings directives and pragmas change.
#include "compiler/driver/pragma_settings.h"

#include <cstring>

PragmaSettings g_pragmas;

// Clears every setting but the banner text.
void ResetPragmaSettings() {
  g_pragmas.forcedCrc = 0;
  memset(g_pragmas.packNames, 0, sizeof g_pragmas.packNames);
  g_pragmas.packId = 0;
  g_pragmas.defaultNoref = false;
  g_pragmas.defaultStatic = false;
  g_pragmas.compressLevel = 0;
}

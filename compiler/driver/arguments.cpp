// Command-line switch lookup.
#include "compiler/driver/arguments.h"

#include "compiler/driver/session.h"
#include "compiler/language/bounded_string.h"

// Index of the first argument equal to `name` ignoring case, or 0.
int FindArgument(const char *name) {
  if (!g_session.argv) return 0;
  for (int i = 1; i < g_session.argc; ++i)
    if (g_session.argv[i] && CompareNoCase(g_session.argv[i], name) == 0)
      return i;
  return 0;
}

// The progs writer's entry (being filled in).
#include "compiler/driver/progs_writer.h"

#include <ctime>
#include <cstdio>

char g_copyrightText[kCopyrightSize];
int32_t g_compressLevel;

// Formats the default banner with the local date.
void FormatDefaultBanner() {
  char date[64] = "";
  time_t now = time(nullptr);
  struct tm local {};
  if (localtime_r(&now, &local)) strftime(date, sizeof date, "Compiled [%Y/%m/%d]. ", &local);
  snprintf(g_copyrightText, sizeof g_copyrightText, "%sJEXQCC: Dec 28 2015", date);
}

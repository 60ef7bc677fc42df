// The limits file "qcc.cfg": pairs of a limit name and a decimal value.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "compiler/driver/driver_steps.h"
#include "compiler/driver/session.h"
#include "compiler/language/simple_token.h"

namespace {

struct LimitKey {
  const char *name;
  int32_t CompilerLimits::*field;
  int32_t minimum;  // smallest value the tables can be built with
};

const LimitKey kLimitKeys[] = {
    {"MAX_REGS", &CompilerLimits::maxRegs, 64},
    {"MAX_STRINGS", &CompilerLimits::maxStrings, 16},
    {"MAX_GLOBALS", &CompilerLimits::maxGlobals, 16},
    {"MAX_FIELDS", &CompilerLimits::maxFields, 16},
    {"MAX_STATEMENTS", &CompilerLimits::maxStatements, 16},
    {"MAX_FUNCTIONS", &CompilerLimits::maxFunctions, 16},
    {"MAX_TYPES", &CompilerLimits::maxTypes, 64},
    {"MAX_TEMPS", &CompilerLimits::maxTemps, 0},
    {"CONSTANTS", &CompilerLimits::constants, 1},
};

// Largest value of any limit: keeps every table size within the hunk's
// arithmetic (a table this big fills the hunk with a clean message).
constexpr int32_t kLimitMaximum = 1 << 28;

// The limit called exactly `name`, or null.
const LimitKey *FindLimitKey(const char *name) {
  for (const LimitKey &key : kLimitKeys)
    if (strcmp(key.name, name) == 0) return &key;
  return nullptr;
}

// The decimal value of a token, saturated to the 32-bit range.
int32_t DecimalValue(const char *text) {
  errno = 0;
  long long value = strtoll(text, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return int32_t(value);
}

}  // namespace

// Keeps every limit within the range the tables can be built with.
void ClampLimits() {
  CompilerLimits &limits = g_session.limits;
  for (const LimitKey &key : kLimitKeys) {
    int32_t &value = limits.*key.field;
    if (value < key.minimum) value = key.minimum;
    if (value > kLimitMaximum) value = kLimitMaximum;
  }
}

// Reads "qcc.cfg" when the host reports it with a size above 0.
void ReadQccConfig() {
  const CompilerHost *host = g_session.host;
  if (!host || !host->fileSize || !host->readFile) return;
  long size = host->fileSize("qcc.cfg");
  if (size <= 0 || size > INT_MAX - 1) return;
  char *text = static_cast<char *>(malloc(size_t(size) + 1));
  if (!text) return;
  if (!host->readFile("qcc.cfg", text, int(size))) {
    free(text);
    return;
  }
  text[size] = 0;
  // A zero byte inside the file would end the scan early; read it as a blank.
  for (long i = 0; i < size; ++i)
    if (text[i] == 0) text[i] = ' ';
  const char *cursor = text;
  while ((cursor = ParseSimpleToken(cursor)) != nullptr) {
    const LimitKey *key = FindLimitKey(simpleToken);
    if (!key) {
      HostPrint("Bad token in qcc.cfg file\n");
      continue;
    }
    cursor = ParseSimpleToken(cursor);
    if (!cursor) break;
    g_session.limits.*key->field = DecimalValue(simpleToken);
  }
  free(text);
  ClampLimits();
}

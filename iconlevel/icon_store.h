// The store that holds the shell icon depth: one text file per user with
// the key path as a section and the value as a "name=value" line,
//
//   [Control Panel\desktop\WindowMetrics]
//   Shell Icon BPP=16
//
// It is replaced only by a complete new version written beside it.
#pragma once

#include <string>

extern const char kWindowMetricsKey[];  // "Control Panel\desktop\WindowMetrics"
extern const char kIconDepthValue[];    // "Shell Icon BPP"

// Returns the store of the current user: iconlevel/registry in
// $XDG_CONFIG_HOME, else in ~/.config.
std::string DefaultStorePath();

// Reads value `name` of section `key` into *value (names ignore case).
// Returns false when the store, the key or the value is missing, the store
// cannot be read, or the value is longer than 255 characters.
bool ReadStoreValue(const std::string &path, const char *key, const char *name, std::string *value);

// Sets value `name` of section `key`, creating the store, its folder, the
// key and the value as needed, and keeping every other line. Returns false
// when the store could not be replaced; the old file is then unchanged.
bool WriteStoreValue(const std::string &path, const char *key, const char *name, const char *value);

// Reads a depth as a decimal integer (leading blanks and a sign allowed);
// an empty text gives 4.
int ParseIconDepth(const std::string &text);

// Reads the shell icon depth from the store; anything missing or
// unreadable gives 4.
int ReadIconDepth(const std::string &path);

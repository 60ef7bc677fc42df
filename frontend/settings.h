// The front end's settings file jexqcc.ini: the table of its keys, the
// reading of it at start-up and the pieces its writer shares with the
// reader (the token splitter and the value words). Qt-free: a -stdout run
// reads it too.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// How a setting's value is kept.
enum SettingKind : int { SettingSwitch, SettingText };

// One key of the settings file other than the optimisation, flag and
// keyword lines. The table is in the order the file is written.
struct SettingRow {
  const char *key;
  SettingKind kind;
  bool *onOff;          // switch settings: the setting itself
  std::string *text;    // text settings: the setting itself
  size_t size;          // text settings: bytes kept, terminator included
  const char *comment;  // written after the value
};

// The keys, ended by a row whose key is null.
extern const SettingRow g_settingRows[];

// The settings file's name, in the current directory.
inline constexpr const char *kSettingsFileName = "jexqcc.ini";

// The longest line the settings file holds, in characters: room for the
// longest value (the 16383 characters of the extra parameters) with every
// character escaped, the columns and a comment.
inline constexpr size_t kMaxSettingsLine = 2 * 16384 + 2047;

// Sets the front end's choice of every flag-table and optimisation row from
// its default, and clears the engine binary, base directory and engine
// arguments.
void InitialiseFrontEndChoices();

// Splits one line into tokens: blanks and tabs separate them, a token in
// double quotes may hold blanks (and \\, \", \n, \r and \t inside it stand
// for those characters), and an unquoted '#' starts a comment.
std::vector<std::string> SplitSettingsLine(const std::string &line);

// Reads a value word: "on", "true", "yes" are 1, "off", "false", "no" are 0,
// anything else its decimal value. *isDefault tells whether it was
// "default" (the value is then 0).
int ParseSettingValue(const std::string &word, bool *isDefault);

// Finds a key of the table ignoring case, or null.
const SettingRow *FindSettingRow(const std::string &key);

// Applies the lines of a settings text; unknown keys are reported on
// standard output.
void ApplySettingsText(const std::string &text);

// Reads the settings file of that name; false (nothing changed) when it
// cannot be read.
bool ReadSettingsFile(const char *path = kSettingsFileName);

// The settings keys of jexqcc.ini and their reading.
#include "frontend/settings.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>

#include "compiler/core.h"
#include "frontend/frontend_state.h"

// Turns the text of the settings file into the front end's state. ReadSettingsFile loads the file
// whole, ApplySettingsText cuts it into lines, and the first token of each line sends it to an
// optimisation row, a flag row or a row of this table. Values land in the shared g_frontend and in
// the choice bits of the flag and optimisation tables. InitialiseFrontEndChoices must run before a
// read, not after, because it resets choices and texts that the file may set.
const SettingRow g_settingRows[] = {
    {"showall", SettingSwitch, &g_frontend.settings.showAll, nullptr, 0,
     "Show all keyword options in the gui"},
    {"compileonstart", SettingSwitch, &g_frontend.settings.compileOnStart, nullptr, 0,
     "Recompile on GUI startup"},
    {"log", SettingSwitch, &g_frontend.settings.log, nullptr, 0, "Write out a compile log"},
    {"enginebinary", SettingText, nullptr, &g_frontend.settings.engineBinary, 260,
     "Location of the engine binary to run. Change this to something else to run a different "
     "engine, but not all support debugging."},
    {"basedir", SettingText, nullptr, &g_frontend.settings.baseDirectory, 260,
     "The base directory of the game that contains your sub directory"},
    {"engineargs", SettingText, nullptr, &g_frontend.settings.engineArgs, 8192,
     "The engine commandline to use when debugging. You'll likely want to ensure this contains "
     "-window as well as the appropriate -game argument."},
    {"srcfile", SettingText, nullptr, &g_frontend.projectFile, 256,
     "The progs.src file to load to find ordering of other qc files."},
    {"src", SettingText, nullptr, &g_frontend.sourceDirectory, 256,
     "Additional subdir to read qc files from. Typically blank (ie: the working directory)."},
    {"extramargins", SettingSwitch, &g_frontend.settings.extraMargins, nullptr, 0,
     "Enables line number and folding margins."},
    {"hexen2", SettingSwitch, &g_frontend.settings.hexen2, nullptr, 0,
     "Enable the extra tweaks needed for compatibility with hexen2 engines."},
    {"extendedopcodes", SettingSwitch, &g_frontend.settings.extendedOpcodes, nullptr, 0,
     "Utilise an extended instruction set, providing support for pointers and faster arrays and "
     "other speedups."},
    {"parameters", SettingText, nullptr, &g_frontend.extraParameters, 16384,
     "Other additional parameters that are not supported by the gui. Likely including -DFOO"},
    {nullptr, SettingSwitch, nullptr, nullptr, 0, nullptr},
};

// Sets or clears one attribute bit.
static void SetBit(uint32_t &attributes, uint32_t bit, bool on) {
  // Other bits keep their value, so changing a choice never disturbs the default bit stored beside
  // it.
  attributes = on ? (attributes | bit) : (attributes & ~bit);
}

// Initialises the front end's choices from the table defaults.
void InitialiseFrontEndChoices() {
  // Copies each row's default bit into its choice bit; the masked value becomes a bool, so the two
  // bits may sit at different positions. A row with a null name ends the table.
  for (int i = 0; g_flagTable[i].name; ++i)
    SetBit(g_flagTable[i].attributes, FlagAttrChoice,
           g_flagTable[i].attributes & FlagAttrDefaultOn);
  for (int i = 0; g_optimisationTable[i].name; ++i)
    SetBit(g_optimisationTable[i].attributes, OptAttrChoice,
           g_optimisationTable[i].attributes & OptAttrDefaultOn);
  // The remaining settings in g_frontend are left as they were.
  g_frontend.settings.engineBinary.clear();
  g_frontend.settings.baseDirectory.clear();
  g_frontend.settings.engineArgs.clear();
}

// The character an escape inside a quoted token stands for, or 0.
static char EscapedCharacter(char c) {
  switch (c) {
    case '\\': return '\\';
    case '"': return '"';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return 0;
  }
}

// Splits a line into tokens.
std::vector<std::string> SplitSettingsLine(const std::string &line) {
  // For example, opt "a b" on # x gives three tokens: opt, a b and on.
  std::vector<std::string> tokens;
  size_t i = 0, n = line.size();
  while (i < n) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c == '#') break;
    std::string token;
    if (c == '"') {
      for (++i; i < n && line[i] != '"'; ++i) {
        // An unknown escape keeps its backslash: "C:\games" reads unchanged, while the \n in
        // "C:\new" becomes a line break. The writer therefore doubles backslashes in quoted
        // fields. A backslash that ends the line has no partner and stays as it is.
        char escaped = line[i] == '\\' && i + 1 < n ? EscapedCharacter(line[i + 1]) : 0;
        if (escaped) ++i;
        token += escaped ? escaped : line[i];
      }
      if (i < n) ++i;  // the closing quote
    } else {
      // Backslashes and quotes are ordinary characters here, so a"b stays one token. A '#' ends
      // the token even without a blank before it: abc#d gives abc, and the outer loop then stops
      // at the '#'.
      while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '#' && line[i] != '\r' &&
             line[i] != '\n')
        token += line[i++];
    }
    // A quoted token may be empty, so "" still counts as a token; callers must expect empty
    // strings.
    tokens.push_back(token);
  }
  return tokens;
}

// Reads a value word.
int ParseSettingValue(const std::string &word, bool *isDefault) {
  *isDefault = strcasecmp(word.c_str(), "default") == 0;
  // The 0 is only a placeholder: the caller checks isDefault and puts in the row's own default
  // where it has one.
  if (*isDefault) return 0;
  for (const char *on : {"on", "true", "yes"})
    if (strcasecmp(word.c_str(), on) == 0) return 1;
  for (const char *off : {"off", "false", "no"})
    if (strcasecmp(word.c_str(), off) == 0) return 0;
  // Text that is not a number gives 0 and trailing letters are dropped, so 12x gives 12. Callers
  // here test only for non-zero, so 2 means on.
  return int(strtol(word.c_str(), nullptr, 10));
}

// Finds a key of the table.
const SettingRow *FindSettingRow(const std::string &key) {
  for (const SettingRow *row = g_settingRows; row->key; ++row)
    if (strcasecmp(row->key, key.c_str()) == 0) return row;
  return nullptr;
}

// The optimisation row whose name equals `name` ignoring case, or null.
static OptimisationRow *FindOptimisationByName(const std::string &name) {
  for (int i = 0; g_optimisationTable[i].name; ++i)
    if (strcasecmp(g_optimisationTable[i].name, name.c_str()) == 0) return &g_optimisationTable[i];
  return nullptr;
}

// The value token of a line, or "default" when it has none.
static std::string ValueToken(const std::vector<std::string> &tokens, size_t index) {
  // A line that names a row but gives no value thus resets the row to its default.
  return index < tokens.size() ? tokens[index] : std::string("default");
}

// Applies an optimisation line.
static void ApplyOptimisationLine(const std::vector<std::string> &tokens) {
  if (tokens.size() < 2) return;
  OptimisationRow *row = FindOptimisationByName(tokens[1]);
  // An unknown optimisation name is skipped silently, unlike an unknown key, which is printed.
  if (!row) return;
  bool isDefault;
  int value = ParseSettingValue(ValueToken(tokens, 2), &isDefault);
  // Any explicit value raises explicitOptimisation, even one equal to the default. The writer
  // stores "default" for rows that match their default, so reading back an unchanged set of
  // choices leaves it false.
  if (isDefault) value = (row->attributes & OptAttrDefaultOn) != 0;
  else g_frontend.explicitOptimisation = true;
  SetBit(row->attributes, OptAttrChoice, value != 0);
}

// Applies a flag or keyword line.
static void ApplyFlagLine(const std::vector<std::string> &tokens) {
  if (tokens.size() < 2) return;
  FlagTableRow *row = FindFlagRow(tokens[1].c_str());
  if (!row) return;
  bool isDefault;
  int value = ParseSettingValue(ValueToken(tokens, 2), &isDefault);
  if (isDefault) value = (row->attributes & FlagAttrDefaultOn) != 0;
  SetBit(row->attributes, FlagAttrChoice, value != 0);
}

// Applies a line of one of the table's keys.
static void ApplySettingRow(const SettingRow &row, const std::vector<std::string> &tokens) {
  // The writer leaves an empty text with no token after the key, so a missing value must read back
  // as empty.
  std::string value = tokens.size() > 1 ? tokens[1] : std::string();
  if (row.kind == SettingText) {
    // The size counts a terminator: srcfile has 256, so a 300-character value is cut to 255. Text
    // rows need a size of at least 1, or size - 1 would wrap around.
    if (value.size() >= row.size) value.resize(row.size - 1);
    *row.text = value;
    return;
  }
  // The table holds no default for a switch, so "default" or a missing value turns it off,
  // whatever it was before.
  bool isDefault;
  *row.onOff = ParseSettingValue(value.empty() ? "default" : value, &isDefault) != 0;
}

// Applies one line of the settings file.
static void ApplySettingsLine(const std::string &line) {
  std::vector<std::string> tokens = SplitSettingsLine(line);
  // Blank and comment-only lines give no tokens; a line starting with "" has an empty key and is
  // ignored too.
  if (tokens.empty() || tokens[0].empty()) return;
  const std::string &key = tokens[0];
  // These words are tested before the table, so a table key of the same name would never be
  // reached. Flag and keyword lines are handled alike.
  if (!strcasecmp(key.c_str(), "optimisation") || !strcasecmp(key.c_str(), "opt"))
    ApplyOptimisationLine(tokens);
  else if (!strcasecmp(key.c_str(), "flag") || !strcasecmp(key.c_str(), "fl") ||
           !strcasecmp(key.c_str(), "keyword"))
    ApplyFlagLine(tokens);
  else if (const SettingRow *row = FindSettingRow(key))
    ApplySettingRow(*row, tokens);
  else
    printf("Unknown setting: \n%s\n", key.c_str());
}

// Applies every line of a settings text.
void ApplySettingsText(const std::string &text) {
  // Reset for each text, so the flag reflects this text alone. Choices and settings are not reset:
  // keys that the text omits keep their values, and a later line overrides an earlier one.
  g_frontend.explicitOptimisation = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack a line break; start then moves past the end of the text and the loop
    // stops.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // The excess is dropped, not read as another line. A '\r' before the line break stays in the
    // line, where the splitter treats it as a blank.
    if (line.size() > kMaxSettingsLine) line.resize(kMaxSettingsLine);
    ApplySettingsLine(line);
    start = end + 1;
  }
}

// Reads the settings file; a file that cannot be read whole (a folder, a
// read error) changes nothing.
bool ReadSettingsFile(const char *path) {
  FILE *file = fopen(path, "rb");
  if (!file) return false;
  // Everything is gathered before any line is applied, so an error halfway cannot leave the
  // settings partly changed.
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  // fread returns 0 both at the end and on an error; only ferror tells them apart, and it must be
  // asked before fclose.
  bool failed = ferror(file);
  fclose(file);
  if (failed) return false;
  ApplySettingsText(text);
  return true;
}

// Writing jexqcc.ini in its column layout.
#include "frontend/settings_writer.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iterator>

#include "compiler/core.h"

// The escape a character takes inside a quoted field, or 0.
static char EscapeLetter(char c) {
  switch (c) {
    case '\\':
      return '\\';
    case '"':
      return '"';
    case '\n':
      return 'n';
    case '\r':
      return 'r';
    case '\t':
      return 't';
    default:
      return 0;
  }
}

// Returns a field as the file holds it.
std::string QuoteSettingsField(const std::string &field) {
  if (field.find_first_of(" \t\r\n#\"") == std::string::npos) return field;
  std::string quoted = "\"";
  for (char c : field) {
    if (char letter = EscapeLetter(c)) {
      quoted += '\\';
      quoted += letter;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

// Pads `line` with blanks to `column` (from the start of its last line).
static void PadToColumn(std::string *line, size_t start, size_t column) {
  if (line->size() - start < column) line->append(column - (line->size() - start), ' ');
}

// Appends the comment, broken at its line breaks and after its width.
static void AppendComment(std::string *line, const char *comment) {
  std::string indent(kSettingsCommentColumn, ' ');
  *line += "# ";
  size_t count = 0;
  for (const char *c = comment; *c; ++c) {
    if (*c == '\n' || (*c == ' ' && count >= kSettingsCommentWidth)) {
      *line += "\n" + indent + "# ";
      count = 0;
      continue;
    }
    *line += *c;
    ++count;
  }
  *line += "\n";
}

// Formats one line of the settings file.
std::string FormatSettingsLine(const std::vector<std::string> &fields, const char *comment) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    line += QuoteSettingsField(fields[i]) + " ";
    if (i < std::size(kSettingsFieldColumns)) PadToColumn(&line, 0, kSettingsFieldColumns[i]);
  }
  if (line.size() > kSettingsCommentColumn) line += "\n";
  size_t start = line.rfind('\n') == std::string::npos ? 0 : line.rfind('\n') + 1;
  PadToColumn(&line, start, kSettingsCommentColumn);
  AppendComment(&line, comment ? comment : "");
  return line;
}

// The value an optimisation line writes.
static const char *OptimisationValue(const OptimisationRow &row) {
  bool choice = row.attributes & OptAttrChoice;
  bool byDefault = row.attributes & OptAttrDefaultOn;
  if (choice == byDefault) return "default";
  return choice ? "on" : "off";
}

// The value of one key of the settings table.
static std::string SettingValue(const SettingRow &row) {
  if (row.kind == SettingText) return *row.text;
  return *row.onOff ? "on" : "off";
}

// Returns the whole settings text.
std::string BuildSettingsText() {
  std::string text;
  for (int i = 0; g_optimisationTable[i].name; ++i) {
    const OptimisationRow &row = g_optimisationTable[i];
    text += FormatSettingsLine({"optimisation", row.name, OptimisationValue(row)}, row.description);
  }
  for (int i = 0; g_flagTable[i].name; ++i) {
    const FlagTableRow &row = g_flagTable[i];
    bool keyword = row.label && strncmp(row.label, "Keyword: ", 9) == 0;
    text += FormatSettingsLine({keyword ? "keyword" : "flag", row.name,
                                (row.attributes & FlagAttrChoice) ? "true" : "false"},
                               row.description);
  }
  for (const SettingRow *row = g_settingRows; row->key; ++row)
    text += FormatSettingsLine({row->key, SettingValue(*row)}, row->comment);
  return text;
}

// Writes `text` whole to the open file `descriptor`.
static bool WriteAll(int descriptor, const std::string &text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(descriptor, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// The permissions a new settings file gets: the old file's, else those
// the user's file-creation mask leaves.
static mode_t SettingsFileMode(const char *path) {
  struct stat info;
  if (stat(path, &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Writes the settings file through a temporary file renamed over it.
bool WriteSettingsFile(const char *path) {
  std::string pattern = std::string(path) + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int descriptor = mkstemp(name.data());
  if (descriptor < 0) return false;
  bool ok = WriteAll(descriptor, BuildSettingsText());
  ok = fchmod(descriptor, SettingsFileMode(path)) == 0 && ok;
  ok = fsync(descriptor) == 0 && ok;
  ok = close(descriptor) == 0 && ok;
  ok = ok && rename(name.data(), path) == 0;
  if (!ok) unlink(name.data());
  return ok;
}

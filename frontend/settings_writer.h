// Writing jexqcc.ini: every optimisation, flag and keyword choice, then the
// keys of the settings table, each line in columns with its comment.
// Qt-free, like the reading.
#pragma once

#include <string>
#include <vector>

#include "frontend/settings.h"

// The column each field is padded to, and the comment's column.
inline constexpr size_t kSettingsFieldColumns[] = {14, 28, 40};
inline constexpr size_t kSettingsCommentColumn = 40;

// A comment line is broken at the first blank after this many characters.
inline constexpr size_t kSettingsCommentWidth = 60;

// Returns a field as the file holds it: in double quotes, with \\, \", \n,
// \r and \t standing for those characters, when it holds a blank, a tab, a
// line break, a '#' or a '"'; else as it is.
std::string QuoteSettingsField(const std::string &field);

// Formats one line: each field (quoted as needed) and one blank, padded to
// its column; then "# " and the comment at column 40 (on a line of its own
// when the fields reach past it), broken at its line breaks and at the
// first blank after 60 characters, each continuation indented to column 40.
std::string FormatSettingsLine(const std::vector<std::string> &fields, const char *comment);

// Returns the whole settings text for the current choices and settings.
std::string BuildSettingsText();

// Writes the settings text to a temporary file beside `path` and renames it
// over `path`. False when that failed; the old file is then unchanged.
bool WriteSettingsFile(const char *path = kSettingsFileName);

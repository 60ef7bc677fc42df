// The indentation rules of the typing aids: what Enter inserts and when '}'
// outdents.
#pragma once

#include <string>

// Returns the leading tabs and spaces of a line.
std::string LeadingIndentation(const std::string &line);

// Tells whether a line holds anything other than blanks and its line end.
bool HasContent(const std::string &line);

// Returns what Enter inserts below a line above that has content: its
// indentation, plus one tab when its last character before the line end
// is '{'.
std::string IndentationAfter(const std::string &lineAbove);

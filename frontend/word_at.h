// The words an editor position names: the identifier word and the wider
// expression word (with '.', '[' and ']'), as hover text and completion
// take them.
#pragma once

#include <string>

// Takes the identifier word (letters, digits, '_', ':' and bytes above 0x7F)
// and the expression word (the same plus '.', '[' and ']') around a byte
// column of a line; false (both empty) for lines of 1024 characters or more.
bool WordsAt(const std::string &line, int column, std::string *word,
             std::string *expression);

// Returns the identifier that ends at a byte column of a line.
std::string IdentifierBefore(const std::string &line, int column);

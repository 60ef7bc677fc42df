// Positions in a document's text: lines counted by line feeds, characters
// in UTF-16 code units (the protocol's default), text kept as UTF-8.
#pragma once

#include <string>

// Returns the byte offset of a line and UTF-16 character, clamped to the
// line's end and the text's end.
size_t OffsetOfPosition(const std::string &text, int line, int character);

// Returns a 0-based line's bytes without its line end (empty past the end).
std::string LineOfText(const std::string &text, int line);

// Returns the byte column of a UTF-16 character in one line.
int ByteColumn(const std::string &line, int character);

// Returns the UTF-16 length of one line.
int Utf16Length(const std::string &line);

// Replaces the text between two positions with new text.
void ReplaceRange(std::string *text, int startLine, int startCharacter, int endLine,
                  int endCharacter, const std::string &replacement);

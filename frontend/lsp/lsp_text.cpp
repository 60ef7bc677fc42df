// Protocol positions in UTF-8 text.
#include "frontend/lsp/lsp_text.h"

// Byte length of the UTF-8 sequence led by a byte (1 for stray bytes).
static size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Byte offset where a 0-based line starts, or the text's size past its end.
static size_t LineStart(const std::string &text, int line) {
  size_t at = 0;
  for (int i = 0; i < line; ++i) {
    size_t feed = text.find('\n', at);
    if (feed == std::string::npos) return text.size();
    at = feed + 1;
  }
  return at;
}

// Returns the bytes of one line.
std::string LineOfText(const std::string &text, int line) {
  if (line < 0) return std::string();
  size_t start = LineStart(text, line);
  size_t end = text.find('\n', start);
  if (end == std::string::npos) end = text.size();
  if (end > start && text[end - 1] == '\r') --end;
  return text.substr(start, end - start);
}

// Returns the byte column of a UTF-16 character.
int ByteColumn(const std::string &line, int character) {
  size_t at = 0;
  int units = 0;
  while (at < line.size() && units < character) {
    size_t length = SequenceLength(static_cast<unsigned char>(line[at]));
    if (at + length > line.size()) length = 1;
    units += length == 4 ? 2 : 1;
    at += length;
  }
  return int(at);
}

// Returns the UTF-16 length of a line.
int Utf16Length(const std::string &line) {
  int units = 0;
  for (size_t at = 0; at < line.size();) {
    size_t length = SequenceLength(static_cast<unsigned char>(line[at]));
    if (at + length > line.size()) length = 1;
    units += length == 4 ? 2 : 1;
    at += length;
  }
  return units;
}

// Returns the byte offset of a position.
size_t OffsetOfPosition(const std::string &text, int line, int character) {
  if (line < 0) return 0;
  size_t start = LineStart(text, line);
  if (character <= 0) return start;
  return start + size_t(ByteColumn(LineOfText(text, line), character));
}

// Replaces a range of the text.
void ReplaceRange(std::string *text, int startLine, int startCharacter, int endLine,
                  int endCharacter, const std::string &replacement) {
  size_t start = OffsetOfPosition(*text, startLine, startCharacter);
  size_t end = OffsetOfPosition(*text, endLine, endCharacter);
  if (end < start) end = start;
  text->replace(start, end - start, replacement);
}

// Identifier and expression words around a position of a line.
#include "frontend/word_at.h"

#include <cctype>

enum : size_t { kLongestHoverLine = 1024 };

// Whether a byte belongs to an identifier word.
static bool IsWordByte(unsigned char c) {
  return std::isalnum(c) || c == '_' || c == ':' || c >= 0x80;
}

// Whether a byte belongs to an expression word.
static bool IsExpressionByte(unsigned char c) {
  return IsWordByte(c) || c == '.' || c == '[' || c == ']';
}

// Returns the run of bytes around a column that the predicate accepts.
static std::string RunAround(const std::string &line, size_t column,
                             bool (*accept)(unsigned char)) {
  size_t start = column, end = column;
  while (start > 0 && accept((unsigned char)line[start - 1])) --start;
  while (end < line.size() && accept((unsigned char)line[end])) ++end;
  return line.substr(start, end - start);
}

// Takes the identifier and expression words around a column.
bool WordsAt(const std::string &line, int column, std::string *word,
             std::string *expression) {
  word->clear();
  expression->clear();
  if (line.size() >= kLongestHoverLine || column < 0) return false;
  size_t at = size_t(column) > line.size() ? line.size() : size_t(column);
  *word = RunAround(line, at, IsWordByte);
  *expression = RunAround(line, at, IsExpressionByte);
  return true;
}

// Returns the identifier that ends at a column.
std::string IdentifierBefore(const std::string &line, int column) {
  size_t end = column < 0 ? 0 : size_t(column) > line.size() ? line.size() : size_t(column);
  size_t start = end;
  while (start > 0 && IsWordByte((unsigned char)line[start - 1])) --start;
  return line.substr(start, end - start);
}

// Punctuation: the operator and separator table, tried in order.
#include <cstring>

#include "compiler/language/lexer.h"
#include "compiler/language/lexer_internal.h"

namespace {

// One entry: what the source spells, and the token text it yields.
struct PunctEntry {
  const char *spelling;
  const char *text;
  unsigned char length;
};

// The entries in matching order; longer spellings come before their
// prefixes. Three spellings are aliases of other operators.
constexpr PunctEntry kPunctuation[] = {
    {"&&", "&&", 2},   {"||", "||", 2},   {"<=", "<=", 2},  {">=", ">=", 2},
    {"==", "==", 2},   {"!=", "!=", 2},   {"/=", "/=", 2},  {"*=", "*=", 2},
    {"+=", "+=", 2},   {"-=", "-=", 2},   {"(+)", "|=", 3}, {"(-)", "&~=", 3},
    {"|=", "|=", 2},   {"&~=", "&~=", 3}, {"&=", "&=", 2},  {"++", "++", 2},
    {"--", "--", 2},   {"->", ".", 2},    {"^=", "^=", 2},  {"::", "::", 2},
    {";", ";", 1},     {",", ",", 1},     {"!", "!", 1},    {"*", "*", 1},
    {"/", "/", 1},     {"(", "(", 1},     {")", ")", 1},    {"-", "-", 1},
    {"+", "+", 1},     {"=", "=", 1},     {"[", "[", 1},    {"]", "]", 1},
    {"{", "{", 1},     {"}", "}", 1},     {"...", "...", 3}, {"..", "..", 2},
    {".", ".", 1},     {"<<", "<<", 2},   {"<", "<", 1},    {">>", ">>", 2},
    {">", ">", 1},     {"?", "?", 1},     {"#", "#", 1},    {"@", "@", 1},
    {"&", "&", 1},     {"|", "|", 1},     {"%", "%", 1},    {"^", "^", 1},
    {"~", "~", 1},     {":", ":", 1},
};
constexpr int kPunctCount = sizeof kPunctuation / sizeof kPunctuation[0];
static_assert(kPunctCount == 50);

// For each first byte, the entries starting with it, in table order.
constexpr int kMaxPerFirstByte = 6;
struct PunctIndex {
  signed char entries[256][kMaxPerFirstByte];
  constexpr PunctIndex() : entries() {
    for (auto &row : entries)
      for (auto &slot : row) slot = -1;
    for (int i = 0; i < kPunctCount; ++i) {
      auto &row = entries[static_cast<unsigned char>(kPunctuation[i].spelling[0])];
      int slot = 0;
      while (row[slot] >= 0) ++slot;
      row[slot] = static_cast<signed char>(i);
    }
  }
};
constexpr PunctIndex kPunctIndex{};

}  // namespace

// Matches the first entry spelled at scanPos and makes it the token.
bool LexScanPunctuation() {
  const char *p = g_lexer.scanPos;
  const signed char *row = kPunctIndex.entries[static_cast<unsigned char>(*p)];
  for (int slot = 0; slot < kMaxPerFirstByte && row[slot] >= 0; ++slot) {
    const PunctEntry &entry = kPunctuation[row[slot]];
    if (strncmp(p, entry.spelling, entry.length) != 0) continue;
    g_lexer.scanPos = p + entry.length;
    LexSetTokenText(entry.text, strlen(entry.text));
    g_lexer.tokenKind = TokenPunct;
    if (entry.text[0] == '{') g_lexer.braceDepth++;
    if (entry.text[0] == '}') g_lexer.braceDepth--;
    return true;
  }
  return false;
}

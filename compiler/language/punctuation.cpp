// Punctuation: the operator and separator table, tried in order.
#include <cstring>

#include "compiler/language/lexer.h"
#include "compiler/language/lexer_internal.h"

namespace {

// One entry: what the source spells, and the token text it yields.
struct PunctEntry {
  const char *spelling;
  const char *text;
  unsigned char length;  // of the spelling
};

// Length of a token text, for the table built at compile time.
constexpr unsigned char TextLength(const char *text) {
  unsigned char n = 0;
  while (text[n]) ++n;
  return n;
}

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
  unsigned char textLengths[kPunctCount];
  constexpr PunctIndex() : entries(), textLengths() {
    for (auto &row : entries)
      for (auto &slot : row) slot = -1;
    for (int i = 0; i < kPunctCount; ++i) {
      auto &row = entries[static_cast<unsigned char>(kPunctuation[i].spelling[0])];
      int slot = 0;
      while (row[slot] >= 0) ++slot;
      row[slot] = static_cast<signed char>(i);
      textLengths[i] = TextLength(kPunctuation[i].text);
    }
  }
};
constexpr PunctIndex kPunctIndex{};

// Whether the source at `p` starts with the entry's spelling, whose first
// byte is known to match (the source is terminated, so a short source fails
// at its zero byte).
inline bool SpelledAt(const char *p, const PunctEntry &entry) {
  for (int i = 1; i < entry.length; ++i)
    if (p[i] != entry.spelling[i]) return false;
  return true;
}

}  // namespace

// Matches the first entry spelled at scanPos and makes it the token.
bool LexScanPunctuation() {
  const char *p = g_lexer.scanPos;
  const signed char *row = kPunctIndex.entries[static_cast<unsigned char>(*p)];
  for (int slot = 0; slot < kMaxPerFirstByte && row[slot] >= 0; ++slot) {
    const PunctEntry &entry = kPunctuation[row[slot]];
    if (!SpelledAt(p, entry)) continue;
    g_lexer.scanPos = p + entry.length;
    LexSetTokenText(entry.text, kPunctIndex.textLengths[row[slot]]);
    g_lexer.tokenKind = TokenPunct;
    if (entry.text[0] == '{') g_lexer.braceDepth++;
    if (entry.text[0] == '}') g_lexer.braceDepth--;
    return true;
  }
  return false;
}

// UTF-8 decoding and encoding, and conversion to UTF-16 for the editor.
#include "compiler/language/utf8.h"

#include <cstdlib>
#include <cstring>

#include "compiler/language/text_loading.h"

// True for a continuation byte 10xxxxxx.
static inline bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Decodes one character from at most `available` bytes.
int DecodeUtf8CharN(const char *bytes, size_t available, uint32_t *codepoint) {
  const unsigned char *b = reinterpret_cast<const unsigned char *>(bytes);
  uint32_t cp = 0xFFFD;
  int length = 0;
  if (available >= 1 && b[0] < 0x80) {
    cp = b[0];
    length = 1;
  } else if (available >= 2 && (b[0] & 0xE0) == 0xC0 && IsContinuation(b[1])) {
    uint32_t v = (uint32_t(b[0] & 0x1F) << 6) | (b[1] & 0x3F);
    if (v == 0 || v >= 0x80) cp = v, length = 2;
  } else if (available >= 3 && (b[0] & 0xF0) == 0xE0 && IsContinuation(b[1]) &&
             IsContinuation(b[2])) {
    uint32_t v = (uint32_t(b[0] & 0x0F) << 12) | (uint32_t(b[1] & 0x3F) << 6) |
                 (b[2] & 0x3F);
    if (v >= 0x800) cp = v, length = 3;
  } else if (available >= 4 && (b[0] & 0xF8) == 0xF0 && IsContinuation(b[1]) &&
             IsContinuation(b[2]) && IsContinuation(b[3])) {
    uint32_t v = (uint32_t(b[0] & 0x07) << 18) | (uint32_t(b[1] & 0x3F) << 12) |
                 (uint32_t(b[2] & 0x3F) << 6) | (b[3] & 0x3F);
    if (v >= 0x10000 && v <= 0x10FFFF) cp = v, length = 4;
  }
  *codepoint = cp;
  return length;
}

// Decodes one character of zero-terminated text.
int DecodeUtf8Char(const char *bytes, uint32_t *codepoint) {
  // The byte checks run left to right and stop at the first byte that is not
  // a continuation, so they never read past the terminating zero.
  return DecodeUtf8CharN(bytes, 4, codepoint);
}

// Writes one code point as UTF-8; returns the byte count.
int EncodeUtf8Char(uint32_t cp, char *out) {
  unsigned char *o = reinterpret_cast<unsigned char *>(out);
  if (cp < 0x80) {
    o[0] = static_cast<unsigned char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    o[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
    o[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp > 0x10FFFF) cp = 0xFFFD;
  if (cp < 0x10000) {
    o[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
    o[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
    o[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 3;
  }
  o[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
  o[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
  o[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
  o[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  return 4;
}

// Decodes UTF-8 bytes into UTF-16 units; bad bytes map to U+E000 + byte.
static char16_t *DecodeToUtf16(const char *bytes, int32_t length,
                               int32_t *outChars) {
  size_t count = length > 0 ? size_t(length) : 0;
  // Each byte yields at most one unit (a 4-byte character yields two).
  char16_t *out =
      static_cast<char16_t *>(std::malloc((count + 1) * sizeof(char16_t)));
  if (!out) {
    *outChars = 0;
    return nullptr;
  }
  size_t n = 0;
  for (size_t i = 0; i < count;) {
    uint32_t cp;
    int used = DecodeUtf8CharN(bytes + i, count - i, &cp);
    if (used == 0) {
      out[n++] = char16_t(0xE000 + static_cast<unsigned char>(bytes[i]));
      ++i;
      continue;
    }
    if (cp > 0xFFFF) {
      out[n++] = char16_t(0xD800 + ((cp - 0x10000) >> 10));
      out[n++] = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out[n++] = char16_t(cp);
    }
    i += size_t(used);
  }
  out[n] = 0;
  *outChars = int32_t(n);
  return out;
}

// Converts a loaded file's bytes to heap UTF-16 for the editor.
char16_t *Utf8ToUtf16(const char *bytes, int32_t length, int32_t *outChars) {
  const unsigned char *b = reinterpret_cast<const unsigned char *>(bytes);
  int32_t dummy;
  if (!outChars) outChars = &dummy;
  if (length < 0) length = 0;
  int kind = 0;
  int mark = 0;
  if (length >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0)
    kind = EncodingUtf32LE, mark = 4;
  else if (length >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF)
    kind = EncodingUtf32BE, mark = 4;
  else if (length >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
    // UTF-16LE is already the editor's form: copy it, mark included.
    size_t units = size_t(length) / 2;
    char16_t *out =
        static_cast<char16_t *>(std::malloc((units + 1) * sizeof(char16_t)));
    if (!out) {
      *outChars = 0;
      return nullptr;
    }
    std::memcpy(out, bytes, units * 2);
    out[units] = 0;
    *outChars = int32_t(units);
    return out;
  } else if (length >= 2 && b[0] == 0xFE && b[1] == 0xFF)
    kind = EncodingUtf16BE, mark = 2;
  else if (length >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
    return DecodeToUtf16(bytes + 3, length - 3, outChars);
  if (!kind) return DecodeToUtf16(bytes, length, outChars);
  int32_t utf8Length = 0;
  char *utf8 = WideToUtf8(kind, bytes + mark, length - mark, &utf8Length, true);
  if (!utf8) {
    *outChars = 0;
    return nullptr;
  }
  char16_t *out = DecodeToUtf16(utf8, utf8Length, outChars);
  std::free(utf8);
  return out;
}

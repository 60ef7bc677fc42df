// Bounded string operations and message formatting.
#include "compiler/language/bounded_string.h"

#include <cstdio>
#include <cstring>

// Folds an ASCII capital letter to lower case.
static inline unsigned char FoldAscii(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

// Appends within destSize - 1 characters; returns the old length.
size_t BoundedAppend(char *dest, const char *src, size_t destSize) {
  if (destSize == 0) return 0;
  size_t used = strnlen(dest, destSize);
  if (used >= destSize) {  // not terminated inside the buffer: repair it
    dest[destSize - 1] = 0;
    return used;
  }
  size_t room = destSize - 1 - used;
  size_t n = strnlen(src, room);
  std::memcpy(dest + used, src, n);
  dest[used + n] = 0;
  return used;
}

// Copies at most destSize - 1 characters and terminates.
void BoundedCopy(char *dest, const char *src, size_t destSize) {
  if (destSize == 0) return;
  size_t n = strnlen(src, destSize - 1);
  std::memmove(dest, src, n);
  dest[n] = 0;
}

// Copies at most maxChars and at most destSize - 1 characters.
void BoundedCopyN(char *dest, const char *src, size_t maxChars,
                  size_t destSize) {
  if (destSize == 0) return;
  size_t limit = maxChars < destSize - 1 ? maxChars : destSize - 1;
  size_t n = strnlen(src, limit);
  std::memmove(dest, src, n);
  dest[n] = 0;
}

// 0 when equal ignoring ASCII case, -1 otherwise.
int CompareNoCase(const char *a, const char *b) {
  return CompareNoCaseN(a, b, static_cast<size_t>(-1));
}

// As CompareNoCase over at most `n` characters.
int CompareNoCaseN(const char *a, const char *b, size_t n) {
  const unsigned char *x = reinterpret_cast<const unsigned char *>(a);
  const unsigned char *y = reinterpret_cast<const unsigned char *>(b);
  for (size_t i = 0; i < n; ++i) {
    if (FoldAscii(x[i]) != FoldAscii(y[i])) return -1;
    if (x[i] == 0) return 0;
  }
  return 0;
}

// Cuts the path at the last '.' of its final component.
void StripExtension(char *path) {
  for (size_t i = std::strlen(path); i-- > 0;) {
    if (path[i] == '/') return;
    if (path[i] == '.') {
      path[i] = 0;
      return;
    }
  }
}

// Formats into the shared temporary buffer.
const char *FormatTemp(const char *format, ...) {
  static char buffer[kFormatTempSize];
  va_list args;
  va_start(args, format);
  FormatIntoV(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// Bounded formatting into a caller's buffer.
size_t FormatInto(char *buffer, size_t size, const char *format, ...) {
  va_list args;
  va_start(args, format);
  size_t n = FormatIntoV(buffer, size, format, args);
  va_end(args);
  return n;
}

// Bounded formatting from a va_list; returns the length stored.
size_t FormatIntoV(char *buffer, size_t size, const char *format,
                   va_list args) {
  if (size == 0) return 0;
  int n = std::vsnprintf(buffer, size, format, args);
  if (n < 0) {
    buffer[0] = 0;
    return 0;
  }
  return static_cast<size_t>(n) < size ? static_cast<size_t>(n) : size - 1;
}

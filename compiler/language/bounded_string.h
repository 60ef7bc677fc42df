// Bounded string copies and appends, ASCII case-insensitive comparison,
// path extension stripping and bounded message formatting.
#pragma once

#include <cstdarg>
#include <cstddef>

// Appends `src` to the terminated string in `dest` without letting the
// result exceed destSize - 1 characters; returns the previous length.
size_t BoundedAppend(char *dest, const char *src, size_t destSize);
// Copies at most destSize - 1 characters and terminates (nothing for 0).
void BoundedCopy(char *dest, const char *src, size_t destSize);
// Copies at most maxChars characters and at most destSize - 1; terminates.
void BoundedCopyN(char *dest, const char *src, size_t maxChars,
                  size_t destSize);

// 0 when equal ignoring the case of ASCII letters, -1 otherwise.
int CompareNoCase(const char *a, const char *b);
// As CompareNoCase over at most `n` characters.
int CompareNoCaseN(const char *a, const char *b, size_t n);

// Cuts `path` in place at the last '.' of its final component.
void StripExtension(char *path);

enum : int { kFormatTempSize = 2048 };

// Formats into one shared 2048-byte buffer (truncated); the next call
// overwrites it.
const char *FormatTemp(const char *format, ...)
    __attribute__((format(printf, 1, 2)));
// Bounded formatting into `buffer`; returns the length stored.
size_t FormatInto(char *buffer, size_t size, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
size_t FormatIntoV(char *buffer, size_t size, const char *format,
                   va_list args);

// UTF-8 decoding and conversion of loaded text to UTF-16 for the editor.
#pragma once

#include <cstddef>
#include <cstdint>

// Decodes one character of zero-terminated text; returns its length in
// bytes, or 0 (codepoint U+FFFD) for an invalid sequence.
int DecodeUtf8Char(const char *bytes, uint32_t *codepoint);
// As DecodeUtf8Char, reading no more than `available` bytes.
int DecodeUtf8CharN(const char *bytes, size_t available, uint32_t *codepoint);

// Writes `codepoint` as 1 to 4 bytes of UTF-8 (surrogates encoded as they
// are); returns the byte count. Values above 0x10FFFF are the caller's
// business: they are written as U+FFFD.
int EncodeUtf8Char(uint32_t codepoint, char *out);

// Converts file bytes (UTF-8, or text with a UTF-16/32 mark) to a
// zero-terminated UTF-16 string allocated with std::malloc (free with
// std::free); `outChars` receives the unit count. Bytes that begin no valid
// UTF-8 sequence become U+E000 + byte.
char16_t *Utf8ToUtf16(const char *bytes, int32_t length, int32_t *outChars);

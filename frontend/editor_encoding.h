// The bytes of an editor's file: decoding them on load, encoding the text
// again on save by the encoding the file was loaded in, and replacing the
// file on disk. Qt-free, so the rules can be tested on their own.
#pragma once

#include <string>

#include "compiler/core.h"

// A file's text as UTF-8 with the encoding its bytes were found in.
struct DecodedFile {
  std::string text;
  TextEncoding encoding = EncodingPlain;
};

// Decodes file bytes by their byte-order mark into UTF-8 text.
DecodedFile DecodeFileBytes(const std::string &bytes);

// Encodes a Scintilla editor's UTF-8 text for saving; *savedAs receives the
// encoding the file has from then on (UTF-16 BE and UTF-32 become UTF-16 LE;
// system-code-page text that cannot be represented becomes plain UTF-8).
std::string EncodeForSave(const std::string &text, TextEncoding encoding,
                          TextEncoding *savedAs);

// Encodes a fallback editor's UTF-16 text as UTF-8, led by EF BB BF only
// when some character is above U+007F; a lone surrogate takes three bytes.
std::string EncodeUtf16ForSave(const std::u16string &text);

// Tells whether a file name ends in ".gz" (ignoring case): such files are
// never written.
bool IsCompressedName(const std::string &path);

// Replaces a file by a complete new version: the bytes go to a temporary
// file beside it, which is then renamed over it (a symbolic link's target
// is replaced, the link kept). False (old file kept) on any failure.
bool ReplaceFileContents(const std::string &path, const std::string &bytes);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string &path, std::string *bytes);

// Returns the file's modification time in nanoseconds, or -1 when it does
// not exist.
long long FileModificationTime(const std::string &path);

// Loading of source and data files through the host, byte-order-mark
// detection and conversion of UTF-16/UTF-32 text to UTF-8.
#pragma once

#include <cstdint>

enum TextEncoding : int {
  EncodingPlain = 0,    // no mark; bytes as they are
  EncodingUtf8Bom = 1,  // EF BB BF
  EncodingSystem = 2,   // the system's 8-bit code page (front end only)
  EncodingUtf16LE = 3,  // FF FE
  EncodingUtf16BE = 4,  // FE FF
  EncodingUtf32LE = 5,  // FF FE 00 00
  EncodingUtf32BE = 6,  // 00 00 FE FF
};

enum : int { kLoadedFileNameSize = 128 };

// One file loaded during a compile; record and text share one hunk block,
// except for a source loaded apart, whose text is a heap block of its own.
struct LoadedFile {
  char name[kLoadedFileNameSize];  // the path as given (127 chars at most)
  int32_t length;                  // text length in bytes (UTF-8)
  char *text;        // null once a text loaded apart was released
  int32_t kind;      // 0 source file, 1 data file
  LoadedFile *next;  // the previously loaded file
  void *block;       // the heap block of a text loaded apart, or null
};

// Most recently loaded file first.
extern LoadedFile *g_loadedFiles;

// Loads a source file as UTF-8 ending in a line feed and a zero byte;
// returns the text and stores its length. A missing file is fatal.
char *LoadSourceFile(const char *path, int32_t *length = nullptr);
// LoadSourceFile with the text in a heap block of the hunk's lifetime, so
// that ReleaseSourceText can give it back once the file is compiled.
char *LoadSourceFileApart(const char *path);
// Gives back the text of a source loaded apart (nothing for any other
// text). The record stays: should a later target embed the sources,
// LoadedFileText reads the file again.
void ReleaseSourceText(const char *text);
// The text of a loaded file, read again (without the null-byte warning,
// given once already) when it was released; "" with length 0 when it can
// no longer be read.
const char *LoadedFileText(LoadedFile *file);
// Loads a file unchanged (zero-terminated) as a data file. Missing is fatal.
char *LoadDataFile(const char *path, int32_t *length = nullptr);

// Detects a byte-order mark and returns UTF-8 text, updating `length`.
// With `allocated` given, converted text is taken from the heap (std::malloc)
// and *allocated tells whether the result is a new block (1) or points into
// `buffer` (0); without it, converted text comes from the compile hunk.
// `encoding` (may be null) receives what was found.
char *DetectEncoding(char *buffer, int32_t *length, int *allocated,
                     TextEncoding *encoding);

// Converts UTF-16 or UTF-32 data (sourceKind 3-6) to zero-terminated UTF-8
// from the heap (std::malloc) or the compile hunk; null for other kinds.
char *WideToUtf8(int sourceKind, const void *bytes, int32_t byteLength,
                 int32_t *outLength, bool useHeap);

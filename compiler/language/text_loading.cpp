// Loading of source and data files, byte-order marks and wide-text
// conversion to UTF-8.
#include "compiler/language/text_loading.h"

#include <cstdlib>
#include <cstring>

#include "compiler/driver/session.h"
#include "compiler/language/bounded_string.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/utf8.h"

LoadedFile *g_loadedFiles;

// Reads one UTF-16 unit in the given byte order.
static inline uint32_t ReadUnit16(const unsigned char *p, bool bigEndian) {
  return bigEndian ? (uint32_t(p[0]) << 8) | p[1] : (uint32_t(p[1]) << 8) | p[0];
}

// Reads one UTF-32 unit in the given byte order.
static inline uint32_t ReadUnit32(const unsigned char *p, bool bigEndian) {
  return bigEndian ? (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) |
                         (uint32_t(p[2]) << 8) | p[3]
                   : (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) |
                         (uint32_t(p[1]) << 8) | p[0];
}

// Converts UTF-16 or UTF-32 units to zero-terminated UTF-8.
char *WideToUtf8(int sourceKind, const void *bytes, int32_t byteLength,
                 int32_t *outLength, bool useHeap) {
  int32_t dummy;
  if (!outLength) outLength = &dummy;
  *outLength = 0;
  bool wide32 = sourceKind == EncodingUtf32LE || sourceKind == EncodingUtf32BE;
  bool wide16 = sourceKind == EncodingUtf16LE || sourceKind == EncodingUtf16BE;
  if (!wide16 && !wide32) return nullptr;
  bool bigEndian = sourceKind == EncodingUtf16BE || sourceKind == EncodingUtf32BE;
  size_t unitSize = wide32 ? 4 : 2;
  size_t units = byteLength > 0 ? size_t(byteLength) / unitSize : 0;
  size_t capacity = units * 4 + 3;
  char *out = static_cast<char *>(useHeap ? std::malloc(capacity)
                                          : HunkAlloc(capacity));
  if (!out) return nullptr;
  const unsigned char *in = static_cast<const unsigned char *>(bytes);
  size_t n = 0;
  for (size_t i = 0; i < units; ++i) {
    uint32_t cp;
    if (wide32) {
      cp = ReadUnit32(in + i * 4, bigEndian);
      if (cp >= 0x110000) cp = 0xFFFD;
    } else {
      cp = ReadUnit16(in + i * 2, bigEndian);
      if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units) {
        uint32_t low = ReadUnit16(in + (i + 1) * 2, bigEndian);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          ++i;
        }
      }
    }
    n += size_t(EncodeUtf8Char(cp, out + n));
  }
  out[n] = 0;
  *outLength = int32_t(n);
  return out;
}

// Detects a byte-order mark and returns the text as UTF-8.
char *DetectEncoding(char *buffer, int32_t *length, int *allocated,
                     TextEncoding *encoding) {
  const unsigned char *b = reinterpret_cast<const unsigned char *>(buffer);
  int32_t len = *length;
  TextEncoding found = EncodingPlain;
  int mark = 0;
  if (len >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0)
    found = EncodingUtf32LE, mark = 4;
  else if (len >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF)
    found = EncodingUtf32BE, mark = 4;
  else if (len >= 2 && b[0] == 0xFF && b[1] == 0xFE)
    found = EncodingUtf16LE, mark = 2;
  else if (len >= 2 && b[0] == 0xFE && b[1] == 0xFF)
    found = EncodingUtf16BE, mark = 2;
  else if (len >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
    found = EncodingUtf8Bom;
  if (encoding) *encoding = found;
  if (allocated) *allocated = 0;
  if (found == EncodingPlain) return buffer;
  if (found == EncodingUtf8Bom) {
    *length = len - 3;
    return buffer + 3;
  }
  int32_t converted = 0;
  char *text = WideToUtf8(found, buffer + mark, len - mark, &converted,
                          allocated != nullptr);
  if (!text) return buffer;  // heap exhausted: leave the bytes as they are
  if (allocated) *allocated = 1;
  *length = converted;
  return text;
}

// Fetches a file's size and bytes into a hunk block of `size + extra` bytes
// behind a LoadedFile record; null when the file is missing or unreadable.
static LoadedFile *ReadIntoRecord(const char *path, size_t extra,
                                  int32_t *size) {
  const CompilerHost *host = g_session.host;
  if (!host || !host->fileSize || !host->readFile) return nullptr;
  long found = host->fileSize(path);
  if (found < 0 || found > long(INT32_MAX) - 8) return nullptr;
  LoadedFile *record = static_cast<LoadedFile *>(
      HunkAlloc(sizeof(LoadedFile) + size_t(found) + extra));
  char *text = reinterpret_cast<char *>(record + 1);
  if (found > 0 && !host->readFile(path, text, int(found))) return nullptr;
  record->text = text;
  *size = int32_t(found);
  return record;
}

// Fills the record's name and kind and makes it the head of the list.
static void LinkLoadedFile(LoadedFile *record, const char *path, int kind) {
  BoundedCopy(record->name, path, sizeof record->name);
  record->kind = kind;
  record->next = g_loadedFiles;
  g_loadedFiles = record;
}

// Turns zero bytes into spaces, warning once at the first one.
static void ReplaceNullBytes(char *text, int32_t length, const char *path) {
  int line = 1;
  bool reported = false;
  for (int32_t i = 0; i < length; ++i) {
    if (text[i] == '\n') {
      ++line;
    } else if (text[i] == 0) {
      text[i] = ' ';
      if (!reported) {
        reported = true;
        ReportWarningAt(kWarnMissingPunctuation, path, line,
                        "file contains null bytes %u/%u", unsigned(i),
                        unsigned(length));
      }
    }
  }
}

// Loads a source file as UTF-8 text ending in a line feed.
char *LoadSourceFile(const char *path, int32_t *length) {
  int32_t size = 0;
  LoadedFile *record = ReadIntoRecord(path, 2, &size);
  if (!record) FatalError(kWarnGeneral, "Couldn't open file %s", path);
  char *text = DetectEncoding(record->text, &size, nullptr, nullptr);
  ReplaceNullBytes(text, size, path);
  text[size] = '\n';
  text[size + 1] = 0;
  record->text = text;
  record->length = size;
  LinkLoadedFile(record, path, 0);
  if (length) *length = size;
  return text;
}

// Loads a data file unchanged.
char *LoadDataFile(const char *path, int32_t *length) {
  int32_t size = 0;
  LoadedFile *record = ReadIntoRecord(path, 1, &size);
  if (!record) FatalError(kWarnGeneral, "failed to find file %s", path);
  record->text[size] = 0;
  record->length = size;
  LinkLoadedFile(record, path, 1);
  if (length) *length = size;
  return record->text;
}

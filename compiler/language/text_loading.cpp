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

// Fetches a file's size and bytes into a block of `size + extra` bytes: in
// the hunk behind a LoadedFile record, or a heap block of the hunk's
// lifetime (`apart`). Null when the file is missing or unreadable.
static LoadedFile *ReadIntoRecord(const char *path, size_t extra,
                                  int32_t *size, bool apart = false) {
  const CompilerHost *host = g_session.host;
  if (!host || !host->fileSize || !host->readFile) return nullptr;
  long found = host->fileSize(path);
  if (found < 0 || found > long(INT32_MAX) - 8) return nullptr;
  size_t bytes = size_t(found) + extra;
  LoadedFile *record = static_cast<LoadedFile *>(
      HunkAlloc(sizeof(LoadedFile) + (apart ? 0 : bytes)));
  char *text = apart ? static_cast<char *>(AllocUnclearedHunkHeapBlock(bytes))
                     : reinterpret_cast<char *>(record + 1);
  if (apart) record->block = text;
  if (found > 0 && !host->readFile(path, text, int(found))) {
    if (apart) FreeHunkHeapBlock(text);
    return nullptr;
  }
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

// Turns zero bytes into spaces, warning once at the first one (unless
// `quiet`).
static void ReplaceNullBytes(char *text, int32_t length, const char *path,
                             bool quiet = false) {
  int line = 1;
  bool reported = false;
  for (int32_t i = 0; i < length; ++i) {
    if (text[i] == '\n') {
      ++line;
    } else if (text[i] == 0) {
      text[i] = ' ';
      if (!reported && !quiet) {
        reported = true;
        ReportWarningAt(kWarnMissingPunctuation, path, line,
                        "file contains null bytes %u/%u", unsigned(i),
                        unsigned(length));
      }
    }
  }
}

// Reads a source file into a record as UTF-8 text ending in a line feed;
// null when it cannot be read.
static LoadedFile *ReadSource(const char *path, bool apart, bool quiet) {
  int32_t size = 0;
  LoadedFile *record = ReadIntoRecord(path, 2, &size, apart);
  if (!record) return nullptr;
  TextEncoding encoding = EncodingPlain;
  char *text = DetectEncoding(record->text, &size, nullptr, &encoding);
  if (record->block && encoding != EncodingPlain && encoding != EncodingUtf8Bom) {
    // Wide text was converted into the hunk: the raw bytes are not needed.
    FreeHunkHeapBlock(record->block);
    record->block = nullptr;
  }
  ReplaceNullBytes(text, size, path, quiet);
  text[size] = '\n';
  text[size + 1] = 0;
  record->text = text;
  record->length = size;
  return record;
}

// Loads a source file and links its record, in the hunk or apart.
static char *LoadSource(const char *path, int32_t *length, bool apart) {
  LoadedFile *record = ReadSource(path, apart, false);
  if (!record) FatalError(kWarnGeneral, "Couldn't open file %s", path);
  LinkLoadedFile(record, path, 0);
  if (length) *length = record->length;
  return record->text;
}

// Loads a source file as UTF-8 text ending in a line feed.
char *LoadSourceFile(const char *path, int32_t *length) {
  return LoadSource(path, length, false);
}

// Loads a source file into a heap block of its own. A path too long for
// the record's name could not be read again, so that text stays put.
char *LoadSourceFileApart(const char *path) {
  return LoadSource(path, nullptr, strlen(path) < kLoadedFileNameSize);
}

// Frees the heap block of the loaded-apart file whose text this is.
void ReleaseSourceText(const char *text) {
  for (LoadedFile *f = g_loadedFiles; f; f = f->next) {
    if (f->text != text) continue;
    if (f->block) {
      FreeHunkHeapBlock(f->block);
      f->block = nullptr;
      f->text = nullptr;
    }
    return;
  }
}

// The file's text, read again into the hunk when it was released.
const char *LoadedFileText(LoadedFile *file) {
  if (file->text) return file->text;
  LoadedFile *again = file->kind == 0 ? ReadSource(file->name, false, true) : nullptr;
  if (!again) {
    file->length = 0;
    return "";
  }
  file->text = again->text;
  file->length = again->length;
  return file->text;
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

// Decoding and encoding of editor files and the safe replacement of a file.
#include "frontend/editor_encoding.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "compiler/core.h"

// Decodes file bytes by their byte-order mark into UTF-8 text.
DecodedFile DecodeFileBytes(const std::string &bytes) {
  DecodedFile result;
  std::string copy = bytes;
  int32_t length = int32_t(copy.size());
  int allocated = 0;
  char *text = DetectEncoding(copy.data(), &length, &allocated, &result.encoding);
  result.text.assign(text, size_t(length > 0 ? length : 0));
  if (allocated) std::free(text);
  return result;
}

// Appends one UTF-16 LE code unit.
static void AppendUnit16(std::string &out, uint32_t unit) {
  out.push_back(char(unit & 0xFF));
  out.push_back(char((unit >> 8) & 0xFF));
}

// Converts UTF-8 text to UTF-16 LE units led by FF FE. Bytes that begin no
// valid sequence come back as the U+E000 + byte the loader made of them.
static std::string Utf8ToUtf16LE(const std::string &text) {
  std::string out("\xFF\xFE", 2);
  size_t i = 0;
  while (i < text.size()) {
    uint32_t cp = 0;
    int n = DecodeUtf8CharN(text.data() + i, text.size() - i, &cp);
    if (n <= 0) {
      cp = 0xFFFD;
      n = 1;
    }
    i += size_t(n);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      AppendUnit16(out, 0xD800 + (cp >> 10));
      AppendUnit16(out, 0xDC00 + (cp & 0x3FF));
    } else {
      AppendUnit16(out, cp);
    }
  }
  return out;
}

// Converts UTF-8 text to the system code page (Latin-1 here); false when a
// character cannot be represented.
static bool Utf8ToSystemCodePage(const std::string &text, std::string *out) {
  out->clear();
  size_t i = 0;
  while (i < text.size()) {
    uint32_t cp = 0;
    int n = DecodeUtf8CharN(text.data() + i, text.size() - i, &cp);
    if (n <= 0 || cp > 0xFF) return false;
    out->push_back(char(cp));
    i += size_t(n);
  }
  return true;
}

// Encodes a Scintilla editor's UTF-8 text for saving.
std::string EncodeForSave(const std::string &text, TextEncoding encoding,
                          TextEncoding *savedAs) {
  TextEncoding as = encoding;
  if (as == EncodingUtf16BE || as == EncodingUtf32LE || as == EncodingUtf32BE)
    as = EncodingUtf16LE;
  std::string out;
  if (as == EncodingUtf8Bom) {
    out = "\xEF\xBB\xBF" + text;
  } else if (as == EncodingUtf16LE) {
    out = Utf8ToUtf16LE(text);
  } else if (as == EncodingSystem) {
    if (!Utf8ToSystemCodePage(text, &out)) {
      out = text;
      as = EncodingPlain;
    }
  } else {
    out = text;
  }
  if (savedAs) *savedAs = as;
  return out;
}

// Encodes a fallback editor's UTF-16 text as UTF-8.
std::string EncodeUtf16ForSave(const std::u16string &text) {
  std::string out;
  bool wide = false;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() &&
        text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00);
      ++i;
    }
    if (cp > 0x7F) wide = true;
    char bytes[4];
    out.append(bytes, size_t(EncodeUtf8Char(cp, bytes)));
  }
  return wide ? "\xEF\xBB\xBF" + out : out;
}

// Tells whether a file name ends in ".gz" ignoring case.
bool IsCompressedName(const std::string &path) {
  return path.size() >= 3 && strcasecmp(path.c_str() + path.size() - 3, ".gz") == 0;
}

// Writes all bytes to a descriptor; false on any short or failed write.
static bool WriteAll(int fd, const std::string &bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// Returns the permissions a new file gets under the process's umask.
static mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Returns the file a path names, following symbolic links, so that a save
// replaces the link's target instead of the link.
static std::string ResolvedTarget(const std::string &path) {
  char *real = realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string target = real;
  std::free(real);
  return target;
}

// Replaces a file by a complete new version through a temporary beside it.
bool ReplaceFileContents(const std::string &name, const std::string &bytes) {
  if (name.empty()) return false;
  std::string path = ResolvedTarget(name);
  std::string temporary = path + ".jexsave-XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  struct stat old;
  mode_t mode = NewFileMode();
  if (stat(path.c_str(), &old) == 0) {
    // A file without write permission is read-only even for root.
    bool readOnly = (old.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0;
    if (!S_ISREG(old.st_mode) || readOnly) {
      close(fd);
      unlink(temporary.c_str());
      return false;
    }
    mode = old.st_mode & 07777;
  }
  bool ok = WriteAll(fd, bytes) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (ok) ok = rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temporary.c_str());
  return ok;
}

// Reads a whole file.
bool ReadWholeFile(const std::string &path, std::string *bytes) {
  bytes->clear();
  FILE *file = fopen(path.c_str(), "rb");
  if (!file) return false;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) bytes->append(buffer, n);
  bool ok = !ferror(file);
  fclose(file);
  return ok;
}

// Returns the file's modification time in nanoseconds, or -1.
long long FileModificationTime(const std::string &path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return -1;
  return (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
}

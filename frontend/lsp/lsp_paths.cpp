// File URIs, normalised paths and the project of a document.
#include "frontend/lsp/lsp_paths.h"

#include <strings.h>
#include <sys/stat.h>

#include <vector>

// Value of one hexadecimal digit, or -1.
static int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes percent-escapes; false for a broken escape or a NUL byte.
static bool DecodePercent(const std::string &text, std::string *out) {
  out->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      if (i + 2 >= text.size()) return false;
      int high = HexValue(text[i + 1]);
      int low = HexValue(text[i + 2]);
      if (high < 0 || low < 0) return false;
      c = char(high * 16 + low);
      i += 2;
    }
    if (c == '\0') return false;
    out->push_back(c);
  }
  return true;
}

// Turns a file URI into a path.
bool UriToPath(const std::string &uri, std::string *path) {
  if (uri.size() < 7 || strncasecmp(uri.c_str(), "file://", 7) != 0) return false;
  size_t slash = uri.find('/', 7);
  if (slash == std::string::npos) return false;
  std::string authority = uri.substr(7, slash - 7);
  if (!authority.empty() && strcasecmp(authority.c_str(), "localhost") != 0) return false;
  std::string rest = uri.substr(slash);
  size_t end = rest.find_first_of("?#");
  if (end != std::string::npos) rest.resize(end);
  std::string decoded;
  if (!DecodePercent(rest, &decoded) || decoded.empty() || decoded[0] != '/') return false;
  *path = NormalisePath(decoded);
  return path->size() <= kMaxServerPath;
}

// Whether a byte stands unescaped in a URI path.
static bool IsPlainUriByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
}

// Turns a path into a file URI.
std::string PathToUri(const std::string &path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (unsigned char c : path) {
    if (IsPlainUriByte(c)) {
      uri.push_back(char(c));
    } else {
      uri.push_back('%');
      uri.push_back(kHex[c >> 4]);
      uri.push_back(kHex[c & 15]);
    }
  }
  return uri;
}

// Normalises an absolute path.
std::string NormalisePath(const std::string &path) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (at <= path.size()) {
    size_t next = path.find('/', at);
    if (next == std::string::npos) next = path.size();
    std::string part = path.substr(at, next - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = next + 1;
  }
  std::string out;
  for (const std::string &part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

// Joins a directory and a compiler file name.
std::string JoinPath(const std::string &directory, const std::string &name) {
  std::string slashed = name;
  for (char &c : slashed)
    if (c == '\\') c = '/';
  if (!slashed.empty() && slashed[0] == '/') return NormalisePath(slashed);
  return NormalisePath(directory + "/" + slashed);
}

// Returns the directory part of a path.
std::string DirectoryOf(const std::string &path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

// Whether a path names a regular file on disk.
static bool IsRegularFile(const std::string &path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Finds the project file above a path.
std::string FindProjectFile(const std::string &path, bool (*isOpen)(const std::string &)) {
  std::string directory = DirectoryOf(path);
  for (;;) {
    for (const char *name : {"preprogs.src", "progs.src"}) {
      std::string candidate = JoinPath(directory, name);
      if (IsRegularFile(candidate) || (isOpen && isOpen(candidate))) return candidate;
    }
    if (directory == "/") return std::string();
    directory = DirectoryOf(directory);
  }
}

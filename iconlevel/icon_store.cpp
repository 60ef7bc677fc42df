// Reading and replacing the file-backed store of the shell icon depth.
#include "iconlevel/icon_store.h"

#include <errno.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <vector>

const char kWindowMetricsKey[] = "Control Panel\\desktop\\WindowMetrics";
const char kIconDepthValue[] = "Shell Icon BPP";

static const size_t kMaxStoreBytes = 1 << 20;  // a larger store is not ours
static const size_t kMaxValueLength = 255;     // the value buffer holds 256 bytes

// Returns the user's configuration directory.
static std::string ConfigDirectory() {
  const char *config = getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return config;
  const char *home = getenv("HOME");
  if (!home || !home[0]) {
    struct passwd *user = getpwuid(getuid());
    home = user ? user->pw_dir : ".";
  }
  return std::string(home) + "/.config";
}

// Returns the store of the current user.
std::string DefaultStorePath() { return ConfigDirectory() + "/iconlevel/registry"; }

enum ReadResult { ReadOk, ReadMissing, ReadFailed };

// Reads the whole store into *text.
static ReadResult ReadStoreFile(const std::string &path, std::string *text) {
  FILE *file = fopen(path.c_str(), "rb");
  if (!file) return errno == ENOENT ? ReadMissing : ReadFailed;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, file)) > 0 && text->size() <= kMaxStoreBytes)
    text->append(buffer, n);
  bool failed = ferror(file) || text->size() > kMaxStoreBytes;
  fclose(file);
  return failed ? ReadFailed : ReadOk;
}

// Splits `text` into lines without their line breaks.
static std::vector<std::string> SplitLines(const std::string &text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Tells whether `line` is the section header of `key`.
static bool IsSectionOf(const std::string &line, const char *key) {
  size_t length = strlen(key);
  return line.size() == length + 2 && line.front() == '[' && line.back() == ']' &&
         strncasecmp(line.c_str() + 1, key, length) == 0;
}

// Tells whether `line` is a section header.
static bool IsSection(const std::string &line) { return !line.empty() && line.front() == '['; }

// Tells whether `line` holds value `name`.
static bool IsValueOf(const std::string &line, const char *name) {
  size_t length = strlen(name);
  return line.size() > length && line[length] == '=' &&
         strncasecmp(line.c_str(), name, length) == 0;
}

// Returns the index of the line of value `name` in section `key`, or -1;
// *section gets the index of the section header, or -1.
static int FindValueLine(const std::vector<std::string> &lines, const char *key, const char *name,
                         int *section) {
  *section = -1;
  for (size_t i = 0; i < lines.size(); i++) {
    if (IsSection(lines[i])) {
      if (*section >= 0) return -1;
      if (IsSectionOf(lines[i], key)) *section = static_cast<int>(i);
    } else if (*section >= 0 && IsValueOf(lines[i], name)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Reads value `name` of section `key` into *value.
bool ReadStoreValue(const std::string &path, const char *key, const char *name,
                    std::string *value) {
  std::string text;
  if (ReadStoreFile(path, &text) != ReadOk) return false;
  std::vector<std::string> lines = SplitLines(text);
  int section;
  int line = FindValueLine(lines, key, name, &section);
  if (line < 0) return false;
  std::string found = lines[line].substr(strlen(name) + 1);
  if (found.size() > kMaxValueLength) return false;
  *value = found;
  return true;
}

// Writes `text` to a temporary file beside `path` and renames it over
// `path`; on failure the temporary file is removed.
static bool ReplaceFile(const std::string &path, const std::string &text) {
  std::string pattern = path + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int descriptor = mkstemp(name.data());
  if (descriptor < 0) return false;
  bool ok = true;
  size_t done = 0;
  while (ok && done < text.size()) {
    ssize_t n = write(descriptor, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      done += static_cast<size_t>(n);
  }
  ok = ok && fsync(descriptor) == 0;
  ok = close(descriptor) == 0 && ok;
  ok = ok && rename(name.data(), path.c_str()) == 0;
  if (!ok) unlink(name.data());
  return ok;
}

// Sets value `name` of section `key`, keeping every other line.
bool WriteStoreValue(const std::string &path, const char *key, const char *name,
                     const char *value) {
  if (strchr(value, '\n') || strchr(value, '\r')) return false;
  std::string text;
  ReadResult read = ReadStoreFile(path, &text);
  if (read == ReadFailed) return false;
  std::vector<std::string> lines = SplitLines(text);
  std::string entry = std::string(name) + "=" + value;
  int section;
  int line = FindValueLine(lines, key, name, &section);
  if (line >= 0) {
    lines[line] = entry;
  } else if (section >= 0) {
    lines.insert(lines.begin() + section + 1, entry);
  } else {
    lines.push_back(std::string("[") + key + "]");
    lines.push_back(entry);
  }
  std::string out;
  for (const std::string &each : lines) out += each + "\n";
  std::error_code error;
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  return ReplaceFile(path, out);
}

// Reads a depth as a decimal integer; an empty text gives 4.
int ParseIconDepth(const std::string &text) {
  if (text.empty()) return 4;
  long depth = strtol(text.c_str(), nullptr, 10);
  if (depth > INT_MAX) return INT_MAX;
  if (depth < INT_MIN) return INT_MIN;
  return static_cast<int>(depth);
}

// Reads the shell icon depth from the store.
int ReadIconDepth(const std::string &path) {
  std::string text;
  if (!ReadStoreValue(path, kWindowMetricsKey, kIconDepthValue, &text)) return 4;
  return ParseIconDepth(text);
}

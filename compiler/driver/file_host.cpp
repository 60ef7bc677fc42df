// The compiler host on the real file system.
#include "compiler/driver/file_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "compiler/language/diagnostics.h"

// True when `path` exists (any kind of entry).
static bool PathExists(const std::string &path) {
  struct stat info;
  return stat(path.empty() ? "." : path.c_str(), &info) == 0;
}

// The entry of `directory` whose name equals `component` ignoring case, or
// an empty string when there is none.
static std::string FindIgnoringCase(const std::string &directory,
                                    const std::string &component) {
  DIR *dir = opendir(directory.empty() ? "." : directory.c_str());
  if (!dir) return std::string();
  std::string match;
  // The first letters are compared before the whole names: most entries of
  // a big directory differ there.
  const int first = tolower(static_cast<unsigned char>(component[0]));
  while (struct dirent *entry = readdir(dir)) {
    if (tolower(static_cast<unsigned char>(entry->d_name[0])) == first &&
        strcasecmp(entry->d_name, component.c_str()) == 0) {
      match = entry->d_name;
      break;
    }
  }
  closedir(dir);
  return match;
}

// Maps a name onto the file system.
bool MapHostPath(const char *name, char *out, size_t outSize) {
  std::string path(name ? name : "");
  for (char &c : path)
    if (c == '\\') c = '/';
  bool exists = PathExists(path);
  if (!exists && !path.empty()) {
    // Walk the components, replacing each missing one by a case-insensitive
    // match in the directory reached so far.
    std::string mapped = path[0] == '/' ? "/" : "";
    size_t start = path[0] == '/' ? 1 : 0;
    exists = true;
    while (start <= path.size()) {
      size_t slash = path.find('/', start);
      if (slash == std::string::npos) slash = path.size();
      std::string component = path.substr(start, slash - start);
      std::string directory = mapped;
      if (!component.empty()) {
        std::string candidate = directory + component;
        if (exists && !PathExists(candidate)) {
          std::string match = FindIgnoringCase(directory, component);
          if (match.empty())
            exists = false;
          else
            component = match;
        }
        mapped += component;
      }
      if (slash < path.size()) mapped += '/';
      start = slash + 1;
    }
    path = mapped;
  }
  snprintf(out, outSize, "%s", path.c_str());
  return exists && path.size() < outSize;
}

// Size of a regular file, -1 when it does not exist.
static long FileHostSize(const char *name) {
  char path[4096];
  if (!MapHostPath(name, path, sizeof path)) return -1;
  struct stat info;
  if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return long(info.st_size);
}

// Reads exactly `length` bytes of a file into `buffer`.
static void *FileHostRead(const char *name, void *buffer, int length) {
  char path[4096];
  if (!buffer || length < 0 || !MapHostPath(name, path, sizeof path))
    return nullptr;
  FILE *file = fopen(path, "rb");
  if (!file) return nullptr;
  size_t count = fread(buffer, 1, size_t(length), file);
  fclose(file);
  return count == size_t(length) ? buffer : nullptr;
}

// The process's file-creation mask (mkstemp makes files private).
static mode_t CurrentUmask() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// A file being written: a regular file goes to a temporary beside its name,
// renamed over the name only once every byte is out, so a failed write
// never leaves a half-written file; a device is written in place.
struct FileWrite {
  int fd;
  bool inPlace;
  char path[4096];
  char temporary[4096 + 16];
};

// Starts writing a file, matching existing directories ignoring case.
static void *FileHostBeginWrite(const char *name) {
  FileWrite *write = new FileWrite{};
  MapHostPath(name, write->path, sizeof write->path);
  struct stat info;
  write->inPlace = stat(write->path, &info) == 0 && !S_ISREG(info.st_mode);
  if (write->inPlace) {
    write->fd = open(write->path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  } else {
    snprintf(write->temporary, sizeof write->temporary, "%s.XXXXXX", write->path);
    write->fd = mkstemp(write->temporary);
  }
  if (write->fd < 0) {
    delete write;
    return nullptr;
  }
  return write;
}

// Appends bytes to a file being written; non-zero when all were written.
static int FileHostAppend(void *handle, const void *data, int length) {
  FileWrite *write = static_cast<FileWrite *>(handle);
  const char *from = static_cast<const char *>(data);
  while (length > 0) {
    ssize_t count = ::write(write->fd, from, size_t(length));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return 0;
    from += count;
    length -= int(count);
  }
  return 1;
}

// Drops a file being written: its temporary goes, the previous file stays.
static void FileHostAbandon(void *handle) {
  FileWrite *write = static_cast<FileWrite *>(handle);
  close(write->fd);
  if (!write->inPlace) unlink(write->temporary);
  delete write;
}

// Puts a completely written file in place; non-zero on success.
static int FileHostFinish(void *handle) {
  FileWrite *write = static_cast<FileWrite *>(handle);
  if (!write->inPlace) fchmod(write->fd, 0666 & ~CurrentUmask());
  bool done = close(write->fd) == 0;
  if (!write->inPlace) {
    done = done && rename(write->temporary, write->path) == 0;
    if (!done) unlink(write->temporary);
  }
  delete write;
  return done;
}

// Writes a whole file through the streaming write.
static int FileHostWrite(const char *name, const void *data, int length) {
  if (length < 0) return 0;
  void *write = FileHostBeginWrite(name);
  if (!write) return 0;
  if (!FileHostAppend(write, data, length)) {
    FileHostAbandon(write);
    return 0;
  }
  return FileHostFinish(write);
}

// Prints to standard output.
static void FileHostPrint(const char *format, va_list args) {
  vfprintf(stdout, format, args);
}

// Raises an output routine's unrecoverable condition as a fatal error.
[[noreturn]] static void FileHostFatalError(const char *format, va_list args) {
  char text[2048];
  vsnprintf(text, sizeof text, format, args);
  FatalError(kWarnGeneral, "%s", text);
}

// A data file named by the source is missing: the compile cannot go on.
static void FileHostMissingFile(const char *format, const char *fileName) {
  char text[2048];
  snprintf(text, sizeof text, format, fileName ? fileName : "");
  FatalError(kWarnGeneral, "%s", text);
}

// Modification time in nanoseconds, -1 when the file does not exist.
static long long FileHostTime(const char *name) {
  char path[4096];
  if (!MapHostPath(name, path, sizeof path)) return -1;
  struct stat info;
  if (stat(path, &info) != 0) return -1;
  return (long long)info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
}

// Lists the regular files "*.<extension>" of the current directory.
static int FileHostList(const char *extension,
                        void (*add)(const char *name, void *context),
                        void *context) {
  DIR *dir = opendir(".");
  if (!dir) return 0;
  int count = 0;
  size_t extensionLength = strlen(extension);
  while (struct dirent *entry = readdir(dir)) {
    size_t length = strlen(entry->d_name);
    if (length <= extensionLength + 1) continue;
    const char *dot = entry->d_name + length - extensionLength - 1;
    if (*dot != '.' || strcasecmp(dot + 1, extension) != 0) continue;
    struct stat info;
    if (stat(entry->d_name, &info) != 0 || !S_ISREG(info.st_mode)) continue;
    add(entry->d_name, context);
    ++count;
  }
  closedir(dir);
  return count;
}

static void *FileHostAllocate(size_t size) { return malloc(size); }
static void FileHostRelease(void *block) { free(block); }

// The operation table.
const CompilerHost *FileSystemHost() {
  static const CompilerHost host = [] {
    CompilerHost table{};
    table.readFile = FileHostRead;
    table.fileSize = FileHostSize;
    table.writeFile = FileHostWrite;
    table.beginWrite = FileHostBeginWrite;
    table.appendWrite = FileHostAppend;
    table.finishWrite = FileHostFinish;
    table.abandonWrite = FileHostAbandon;
    table.print = FileHostPrint;
    table.fatalError = FileHostFatalError;
    table.missingFile = FileHostMissingFile;
    table.allocate = FileHostAllocate;
    table.release = FileHostRelease;
    table.fileTime = FileHostTime;
    table.listFiles = FileHostList;
    return table;
  }();
  return &host;
}

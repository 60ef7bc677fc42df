// The in-memory compiler host used by the tests, the fuzz targets and the
// scanner bench.
#include "tests/support/memory_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "compiler/driver/driver.h"
#include "compiler/language/diagnostics.h"

MemoryHostState g_memoryHost;

// Empties the file map and the captured text.
void ResetMemoryHost() { g_memoryHost = MemoryHostState{}; }

// Adds or replaces a file.
void SetMemoryFile(std::string_view name, std::string_view data,
                   int64_t time) {
  if (time < 0) time = ++g_memoryHost.clock;
  if (time > g_memoryHost.clock) g_memoryHost.clock = time;
  g_memoryHost.files[std::string(name)] = MemoryFile{std::string(data), time};
}

// Looks a file up by exact name.
const std::string *FindMemoryFile(std::string_view name) {
  auto found = g_memoryHost.files.find(std::string(name));
  return found == g_memoryHost.files.end() ? nullptr : &found->second.data;
}

// True when reads of `name` are set up to fail.
static bool IsUnreadable(const char *name) {
  const auto &list = g_memoryHost.unreadable;
  return std::find(list.begin(), list.end(), name) != list.end();
}

// Copies up to `length` bytes of a file into `buffer`.
static void *MemoryReadFile(const char *name, void *buffer, int length) {
  const std::string *data = FindMemoryFile(name);
  if (!data || !buffer || length < 0 || IsUnreadable(name)) return nullptr;
  size_t count = std::min(size_t(length), data->size());
  memcpy(buffer, data->data(), count);
  return buffer;
}

// Size of a file, -1 when absent.
static long MemoryFileSize(const char *name) {
  const std::string *data = FindMemoryFile(name);
  return data ? long(data->size()) : -1;
}

// Stores a whole file in the map.
static int MemoryWriteFile(const char *name, const void *data, int length) {
  if (!name || length < 0) return 0;
  SetMemoryFile(name, std::string_view(static_cast<const char *>(data),
                                       size_t(length)));
  g_memoryHost.writtenFiles.push_back(name);
  return 1;
}

// A file being written in pieces: its bytes gather until it is finished.
struct MemoryWrite {
  std::string name;
  std::string data;
};

// Starts a file written in pieces.
static void *MemoryBeginWrite(const char *name) {
  if (!name) return nullptr;
  ++g_memoryHost.openWrites;
  return new MemoryWrite{name, std::string()};
}

// Appends bytes, failing past the write limit.
static int MemoryAppendWrite(void *handle, const void *data, int length) {
  MemoryWrite *write = static_cast<MemoryWrite *>(handle);
  if (length < 0) return 0;
  if (g_memoryHost.writeLimit >= 0 &&
      int64_t(write->data.size()) + length > g_memoryHost.writeLimit)
    return 0;
  write->data.append(static_cast<const char *>(data), size_t(length));
  return 1;
}

// Stores the gathered file in the map.
static int MemoryFinishWrite(void *handle) {
  MemoryWrite *write = static_cast<MemoryWrite *>(handle);
  --g_memoryHost.openWrites;
  SetMemoryFile(write->name, write->data);
  g_memoryHost.writtenFiles.push_back(write->name);
  delete write;
  return 1;
}

// Drops the gathered bytes; the map keeps any previous file.
static void MemoryAbandonWrite(void *handle) {
  --g_memoryHost.openWrites;
  delete static_cast<MemoryWrite *>(handle);
}

// Appends formatted text to the capture.
static void MemoryPrint(const char *format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int length = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return;
  std::string text(size_t(length) + 1, '\0');
  vsnprintf(text.data(), text.size(), format, args);
  text.resize(size_t(length));
  g_memoryHost.printed += text;
}

// Raises an output routine's unrecoverable condition as a fatal error.
[[noreturn]] static void MemoryFatalError(const char *format, va_list args) {
  char text[2048];
  vsnprintf(text, sizeof text, format, args);
  FatalError(kWarnGeneral, "%s", text);
}

// Records a data file the source named but the host lacks; the compile
// cannot go on without it.
static void MemoryMissingFile(const char *format, const char *fileName) {
  g_memoryHost.missingFiles.push_back(fileName ? fileName : "");
  char text[2048];
  snprintf(text, sizeof text, format, fileName ? fileName : "");
  FatalError(kWarnGeneral, "%s", text);
}

// Modification time of a file, -1 when absent.
static long long MemoryFileTime(const char *name) {
  auto found = g_memoryHost.files.find(name);
  return found == g_memoryHost.files.end() ? -1 : found->second.time;
}

static void *MemoryAllocate(size_t size) { return malloc(size); }
static void MemoryRelease(void *block) { free(block); }

// Lists the names matching "*.<extension>" in the top directory.
static int MemoryListFiles(const char *extension,
                           void (*add)(const char *name, void *context),
                           void *context) {
  int count = 0;
  size_t extensionLength = strlen(extension);
  for (const auto &entry : g_memoryHost.files) {
    const std::string &name = entry.first;
    if (name.find('/') != std::string::npos) continue;
    if (name.size() <= extensionLength + 1) continue;
    size_t dot = name.size() - extensionLength - 1;
    if (name[dot] != '.' ||
        strcasecmp(name.c_str() + dot + 1, extension) != 0)
      continue;
    add(name.c_str(), context);
    ++count;
  }
  return count;
}

// The operation table.
const CompilerHost *MemoryHost() {
  static const CompilerHost host = [] {
    CompilerHost table{};
    table.readFile = MemoryReadFile;
    table.fileSize = MemoryFileSize;
    table.writeFile = MemoryWriteFile;
    table.beginWrite = MemoryBeginWrite;
    table.appendWrite = MemoryAppendWrite;
    table.finishWrite = MemoryFinishWrite;
    table.abandonWrite = MemoryAbandonWrite;
    table.print = MemoryPrint;
    table.fatalError = MemoryFatalError;
    table.missingFile = MemoryMissingFile;
    table.allocate = MemoryAllocate;
    table.release = MemoryRelease;
    table.fileTime = MemoryFileTime;
    table.listFiles = MemoryListFiles;
    return table;
  }();
  return &host;
}

// Runs one compile with "jexqcc" and the given arguments.
int RunMemoryCompile(const std::vector<std::string> &arguments) {
  std::vector<const char *> argv;
  argv.push_back("jexqcc");
  for (const std::string &argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  int result = RunCompile(MemoryHost(), int(argv.size() - 1), argv.data(), nullptr);
  // The argument vector dies with this frame: leave no pointer to it.
  g_session.argc = 0;
  g_session.argv = nullptr;
  return result;
}

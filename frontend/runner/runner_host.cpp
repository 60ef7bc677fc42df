// The front end's compiler host: reads prefer the open editors' text,
// output names ending ".gz" are refused, printing goes to the printer.
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "compiler/core.h"
#include "frontend/runner/compile_runner.h"
#include "frontend/runner/output_printer.h"

// Size of a file: an open editor's text, else the file on disk (reported
// to the project tree when found).
static long FrontEndFileSize(const char *name) {
  if (g_runnerLinks.editorTextSize) {
    long size = g_runnerLinks.editorTextSize(name);
    if (size >= 0) return size;
  }
  long size = FileSystemHost()->fileSize(name);
  if (size >= 0 && g_runnerLinks.fileFound) g_runnerLinks.fileFound(name);
  return size;
}

// Reads a file: an open editor's text, else exactly `length` bytes from
// disk.
static void *FrontEndReadFile(const char *name, void *buffer, int length) {
  std::string text;
  if (g_runnerLinks.readEditorText && g_runnerLinks.readEditorText(name, &text)) {
    if (!buffer || length < 0) return nullptr;
    size_t copied = text.size() < size_t(length) ? text.size() : size_t(length);
    memcpy(buffer, text.data(), copied);
    memset(static_cast<char *>(buffer) + copied, 0, size_t(length) - copied);
    return buffer;
  }
  return FileSystemHost()->readFile(name, buffer, length);
}

// Tells whether a name's extension is ".gz", ignoring case.
static bool HasGzExtension(const char *name) {
  size_t length = strlen(name);
  return length >= 3 && strcasecmp(name + length - 3, ".gz") == 0;
}

// Writes a whole file; compressed names cannot be written by this host.
static int FrontEndWriteFile(const char *name, const void *data, int length) {
  if (!name || HasGzExtension(name)) return 0;
  return FileSystemHost()->writeFile(name, data, length);
}

// Starts writing a file in pieces; compressed names are refused as above.
static void *FrontEndBeginWrite(const char *name) {
  if (!name || HasGzExtension(name)) return nullptr;
  return FileSystemHost()->beginWrite(name);
}

// Prints through the printer.
static void FrontEndPrint(const char *format, va_list args) { PrintOutputV(format, args); }

// Prints nothing (parse-only compiles).
static void SilentPrint(const char *, va_list) {}

static void *FrontEndAllocate(size_t size) { return malloc(size); }
static void FrontEndRelease(void *block) { free(block); }

// Fills a host table.
static CompilerHost MakeHost(bool parseOnly) {
  const CompilerHost *disk = FileSystemHost();
  CompilerHost host{};
  host.readFile = FrontEndReadFile;
  host.fileSize = FrontEndFileSize;
  host.writeFile = FrontEndWriteFile;
  host.beginWrite = FrontEndBeginWrite;
  host.appendWrite = disk->appendWrite;
  host.finishWrite = disk->finishWrite;
  host.abandonWrite = disk->abandonWrite;
  host.print = parseOnly ? SilentPrint : FrontEndPrint;
  host.fatalError = disk->fatalError;    // formats, then raises the fatal error
  host.missingFile = disk->missingFile;  // a fatal compile error with the text
  host.allocate = FrontEndAllocate;
  host.release = FrontEndRelease;
  host.fileTime = disk->fileTime;
  host.listFiles = disk->listFiles;
  return host;
}

// The host table of a normal or a parse-only compile.
const CompilerHost *FrontEndHost(bool parseOnly) {
  static const CompilerHost normal = MakeHost(false);
  static const CompilerHost silent = MakeHost(true);
  return parseOnly ? &silent : &normal;
}

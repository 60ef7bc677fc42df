// The server's host table.
#include "frontend/lsp/lsp_host.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "compiler/core.h"
#include "frontend/lsp/lsp_paths.h"
#include "frontend/lsp/lsp_server.h"

enum : size_t { kMaxCompileOutput = size_t(8) << 20 };

static const char kFatalMarker[] = "************ ERROR ************";

// Returns the open document a compiler file name stands for (its own
// spelling, else the file on disk it maps to ignoring case), or null.
static const LspDocument *OpenDocument(const char *name) {
  if (!name || !name[0]) return nullptr;
  auto found = g_lsp.documents.find(JoinPath(g_lsp.compileDirectory, name));
  if (found != g_lsp.documents.end()) return &found->second;
  char mapped[kMaxServerPath + 1];
  if (!MapHostPath(name, mapped, sizeof mapped)) return nullptr;
  found = g_lsp.documents.find(JoinPath(g_lsp.compileDirectory, mapped));
  return found == g_lsp.documents.end() ? nullptr : &found->second;
}

// The disk name of a compiler file name: relative names (qcc.cfg) are
// read from the project's directory, not the scratch directory.
static std::string DiskName(const char *name) {
  return name[0] == '/' ? std::string(name) : JoinPath(g_lsp.compileDirectory, name);
}

// Size of a file: an open document's text, else the file on disk.
static long ServerFileSize(const char *name) {
  if (!name) return -1;
  if (const LspDocument *document = OpenDocument(name)) return long(document->text.size());
  return FileSystemHost()->fileSize(DiskName(name).c_str());
}

// Reads a file: an open document's text (the rest of the buffer zeroed),
// else the file on disk.
static void *ServerReadFile(const char *name, void *buffer, int length) {
  if (const LspDocument *document = OpenDocument(name)) {
    if (!buffer || length < 0) return nullptr;
    size_t copied = document->text.size() < size_t(length) ? document->text.size() : size_t(length);
    memcpy(buffer, document->text.data(), copied);
    memset(static_cast<char *>(buffer) + copied, 0, size_t(length) - copied);
    return buffer;
  }
  if (!name) return nullptr;
  return FileSystemHost()->readFile(DiskName(name).c_str(), buffer, length);
}

// Refuses every write: the server only reads the user's files.
static int ServerWriteFile(const char *, const void *, int) { return 0; }
// Refuses to start a file written in pieces, so a whole check's progs file
// is dropped as it is made instead of being gathered for the refused write.
static void *ServerBeginWrite(const char *) { return nullptr; }
static int ServerAppendWrite(void *, const void *, int) { return 0; }
static int ServerFinishWrite(void *) { return 0; }

// Collects printed text (up to a bound) and notes where a fatal error was
// raised, since its message block carries no location.
static void ServerPrint(const char *format, va_list args) {
  char text[4096];
  vsnprintf(text, sizeof text, format, args);
  if (strstr(text, kFatalMarker) && g_lsp.fatalFile.empty()) {
    g_lsp.fatalFile = ScannedFile();
    g_lsp.fatalLine = ScannedLine();
  }
  if (g_lsp.compileOutput.size() + strlen(text) <= kMaxCompileOutput) g_lsp.compileOutput += text;
}

static void *ServerAllocate(size_t size) { return malloc(size); }
static void ServerRelease(void *block) { free(block); }

// Fills the host table.
static CompilerHost MakeServerHost() {
  const CompilerHost *disk = FileSystemHost();
  CompilerHost host{};
  host.readFile = ServerReadFile;
  host.fileSize = ServerFileSize;
  host.writeFile = ServerWriteFile;
  host.beginWrite = ServerBeginWrite;
  host.appendWrite = ServerAppendWrite;
  host.finishWrite = ServerFinishWrite;
  host.print = ServerPrint;
  host.fatalError = disk->fatalError;
  host.missingFile = disk->missingFile;
  host.allocate = ServerAllocate;
  host.release = ServerRelease;
  host.fileTime = disk->fileTime;
  host.listFiles = disk->listFiles;
  return host;
}

// Returns the server's host table.
const CompilerHost *ServerHost() {
  static const CompilerHost host = MakeServerHost();
  return &host;
}

// The session record, the compile hunk and host printing.
#include "compiler/driver/session.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "compiler/codegen/defs.h"
#include "compiler/driver/populator.h"
#include "compiler/language/diagnostics.h"

CompilerSession g_session;

// Restores the limits to their defaults.
void ResetLimits(CompilerLimits &limits) {
  limits.maxRegs = 131072;
  limits.maxStrings = 1000000;
  limits.maxGlobals = 131072;
  limits.maxFields = 4096;
  limits.maxStatements = 524288;
  limits.maxFunctions = 16384;
  limits.maxTypes = 16384;
  limits.maxTemps = 0;
  limits.constants = 4096;
}

// Where the populator's hunk region begins: the bytes before it (the run
// tables, taken at their full limits) are populated as regions of their own.
static size_t g_hunkServedFrom;

// Releases the current hunk, if any, with its heap blocks; the populator
// stops first, as it may be populating the hunk.
static void ReleaseHunk() {
  StopPopulator();
  for (int region = 0; region < kRegionCount; ++region)
    ServeRegion(region, nullptr, 0);
  ReleaseHeapBlocks();
  if (g_session.hunk) munmap(g_session.hunk, g_session.hunkSize);
  g_session.hunk = nullptr;
  g_session.hunkSize = 0;
  g_session.hunkUsed = 0;
}

// Clears the session's run fields and takes the new run's host and
// arguments.
void ResetSessionRun(const CompilerHost *host, int argc, const char *const *argv) {
  g_session.host = host;
  g_session.argc = argc;
  g_session.argv = argv;
  g_session.sourceListCount = 0;
  g_session.sourceListIndex = 0;
  g_session.compiling = false;
  g_session.wholeFile = false;
  g_session.functionsWithoutBodies = false;
  g_session.asmOpenedThisRun = false;
  ClearAsmListing();
  g_session.prototyping = g_session.parseOnly = g_session.secondPass = false;
  g_session.optres = OptimisationResults{};
}

// Reserves a fresh hunk: 512 MiB, halving down to 8 MiB on failure. The
// block is an anonymous mapping, so pages cost nothing until touched and
// arrive zero-filled.
bool ReserveHunk() {
  ReleaseHunk();
  for (size_t size = size_t(512) << 20; size >= (size_t(8) << 20); size /= 2) {
    void *block = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block != MAP_FAILED) {
      g_session.hunk = static_cast<unsigned char *>(block);
      g_session.hunkSize = size;
      g_session.hunkUsed = 0;
      ++g_session.hunkGeneration;
      g_hunkServedFrom = 0;
      ServeRegion(kRegionHunk, block, size);
      ReserveBlockRegion();
      return true;
    }
  }
  return false;
}

// Takes a zero-filled block of `size` bytes, rounded up to 8, from the hunk.
void *HunkAlloc(size_t size) {
  size_t rounded = (size + 7) & ~size_t(7);
  if (!g_session.hunk || rounded < size ||
      rounded > g_session.hunkSize - g_session.hunkUsed)
    FatalError(kWarnGeneral, "Compile hunk was filled");
  void *block = g_session.hunk + g_session.hunkUsed;
  g_session.hunkUsed += rounded;
  NoteRegionUse(kRegionHunk, g_session.hunkUsed - g_hunkServedFrom);
  return block;
}

// Serves the rest of the hunk, from its present use on, to the populator.
void ServeHunkFromUse() {
  if (!g_session.hunk) return;
  g_hunkServedFrom = g_session.hunkUsed;
  ServeRegion(kRegionHunk, g_session.hunk + g_hunkServedFrom,
              g_session.hunkSize - g_hunkServedFrom);
}

// A reference was asked for a record outside the hunk: a fault of the
// compiler itself.
void ReportRecordOutsideHunk() {
  FatalError(kWarnGeneral, "internal error: record outside the compile hunk");
}

// Copies a terminated string into the hunk.
char *HunkStrdup(const char *text) {
  size_t length = strlen(text);
  char *copy = static_cast<char *>(HunkAlloc(length + 1));
  memcpy(copy, text, length);
  return copy;
}

// Prints through the host's print entry.
void HostPrintV(const char *format, va_list args) {
  if (g_session.host && g_session.host->print) g_session.host->print(format, args);
}

void HostPrint(const char *format, ...) {
  va_list args;
  va_start(args, format);
  HostPrintV(format, args);
  va_end(args);
}

// Stores the first error location of the run.
void RecordErrorLocation(const char *file, int line) {
  if (g_diag.firstErrorFile[0] || !file || !file[0]) return;
  snprintf(g_diag.firstErrorFile, sizeof g_diag.firstErrorFile, "%s", file);
  g_diag.firstErrorLine = line;
}

// Appends a project file to the source-list queue.
void QueueSourceList(const char *name) {
  if (!name || !name[0] || strlen(name) >= kPathSize) return;
  for (int i = 0; i < g_session.sourceListCount; ++i)
    if (strcmp(g_session.sourceLists[i], name) == 0) return;
  if (g_session.sourceListCount >= kMaxSourceLists) return;
  snprintf(g_session.sourceLists[g_session.sourceListCount++], kPathSize, "%s",
           name);
}


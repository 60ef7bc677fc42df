// The session record, the compile hunk and host printing.
#include "compiler/driver/session.h"

#include <sys/mman.h>

#include <algorithm>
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

// The header of a heap block of the hunk: the blocks form a list, so the
// ones still held go with the hunk.
struct HeapBlockHeader {
  HeapBlockHeader *previous;
  HeapBlockHeader *next;
};
static_assert(sizeof(HeapBlockHeader) % 16 == 0, "blocks stay 16-byte aligned");

static HeapBlockHeader *g_heapBlocks;

// Heap blocks of at least kBlockRegionLeast bytes come from the block
// region: address space reserved with the hunk and taken in whole pages,
// never twice, which the populator keeps populated a window ahead; the
// window grows when a growing table gives back its old block right after
// taking one about twice as big, to hold the table's next one. A freed block gives its pages back at once, so the
// region holds no more memory than its live blocks and the window.
// Sanitizer builds keep every block on the heap, where its bounds are
// checked.
enum : size_t {
  kBlockRegionLeast = size_t(64) << 10,
  kBlockRegionSize = size_t(1) << 30,
  kBlockPage = 4096,
};

struct BlockRegion {
  unsigned char *base;
  size_t size;
  size_t used;
  size_t window;
  size_t lastTaken;  // bytes of the block taken last
};
static BlockRegion g_blockRegion;

// The header of a block of the block region: its bytes in whole pages.
struct RegionBlockHeader {
  size_t bytes;
  size_t unused;
};
static_assert(sizeof(RegionBlockHeader) % 16 == 0, "blocks stay 16-byte aligned");
// Where the populator's hunk region begins: the bytes before it (the run
// tables, taken at their full limits) are populated as regions of their own.
static size_t g_hunkServedFrom;

// Links a new heap block to the list; fatal when there was none.
static void *LinkHeapBlock(HeapBlockHeader *header) {
  if (!header) FatalError(kErrorGeneral, "out of memory");
  header->previous = nullptr;
  header->next = g_heapBlocks;
  if (g_heapBlocks) g_heapBlocks->previous = header;
  g_heapBlocks = header;
  return header + 1;
}

// Reserves the block region's address space; without it every block
// comes from the heap.
static void ReserveBlockRegion() {
#ifndef __SANITIZE_ADDRESS__
  void *base = mmap(nullptr, kBlockRegionSize, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (base == MAP_FAILED) return;
  g_blockRegion = BlockRegion{static_cast<unsigned char *>(base), kBlockRegionSize, 0,
                              BlockWindow(0), 0};
  ServeRegion(kRegionBlocks, base, kBlockRegionSize);
#endif
}

// Takes a block of at least kBlockRegionLeast bytes from the block region
// (zero-filled: its pages were never used); null when it is smaller or the
// region cannot hold it.
static void *TakeRegionBlock(size_t size) {
  size_t bytes = (sizeof(RegionBlockHeader) + size + kBlockPage - 1) & ~(kBlockPage - 1);
  if (size < kBlockRegionLeast || !g_blockRegion.base || bytes < size ||
      bytes > g_blockRegion.size - g_blockRegion.used)
    return nullptr;
  auto *header = reinterpret_cast<RegionBlockHeader *>(g_blockRegion.base + g_blockRegion.used);
  g_blockRegion.used += bytes;
  g_blockRegion.lastTaken = bytes;
  PublishRegionWindow(kRegionBlocks, g_blockRegion.used, g_blockRegion.window);
  header->bytes = bytes;
  return header + 1;
}

// Gives back the pages of a block of the block region and, when a table
// grew out of it, widens the window for the table's next block; false for
// a block from the heap.
static bool ReturnRegionBlock(void *block) {
  auto *at = static_cast<unsigned char *>(block);
  if (!g_blockRegion.base || at < g_blockRegion.base ||
      at >= g_blockRegion.base + g_blockRegion.used)
    return false;
  auto *header = static_cast<RegionBlockHeader *>(block) - 1;
  size_t bytes = header->bytes;
  madvise(header, bytes, MADV_DONTNEED);
  if (g_blockRegion.lastTaken / 3 >= bytes / 2) {  // at least 1.5 times as big
    g_blockRegion.window = std::max(g_blockRegion.window, BlockWindow(bytes));
    PublishRegionWindow(kRegionBlocks, g_blockRegion.used, g_blockRegion.window);
  }
  return true;
}

// Takes a zero-filled heap block and links it to the list.
void *AllocHunkHeapBlock(size_t size) {
  if (void *block = TakeRegionBlock(size)) return block;
  return LinkHeapBlock(
      static_cast<HeapBlockHeader *>(calloc(1, sizeof(HeapBlockHeader) + size)));
}

// Takes a heap block without clearing it and links it to the list.
void *AllocUnclearedHunkHeapBlock(size_t size) {
  if (void *block = TakeRegionBlock(size)) return block;
  return LinkHeapBlock(
      static_cast<HeapBlockHeader *>(malloc(sizeof(HeapBlockHeader) + size)));
}

// Unlinks a heap block and frees it.
void FreeHunkHeapBlock(void *block) {
  if (!block || ReturnRegionBlock(block)) return;
  HeapBlockHeader *header = static_cast<HeapBlockHeader *>(block) - 1;
  if (header->previous) header->previous->next = header->next;
  else g_heapBlocks = header->next;
  if (header->next) header->next->previous = header->previous;
  free(header);
}

// Releases the current hunk, if any, with its heap blocks; the populator
// stops first, as it may be populating the hunk.
static void ReleaseHunk() {
  StopPopulator();
  for (int region = 0; region < kRegionCount; ++region)
    ServeRegion(region, nullptr, 0);
  while (g_heapBlocks) FreeHunkHeapBlock(g_heapBlocks + 1);
  if (g_blockRegion.base) munmap(g_blockRegion.base, g_blockRegion.size);
  g_blockRegion = BlockRegion{};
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


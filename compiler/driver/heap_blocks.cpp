// The compile hunk's heap blocks: the list of those from the heap, and the
// block region the big ones come from.
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>

#include "compiler/driver/populator.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"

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
// taking one about twice as big, to hold the table's next one. A freed
// block gives its pages back at once, so the region holds no more memory
// than its live blocks and the window. Sanitizer builds keep every block
// on the heap, where its bounds are checked.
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
void ReserveBlockRegion() {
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

// Frees every heap block still held and unmaps the block region.
void ReleaseHeapBlocks() {
  while (g_heapBlocks) FreeHunkHeapBlock(g_heapBlocks + 1);
  if (g_blockRegion.base) munmap(g_blockRegion.base, g_blockRegion.size);
  g_blockRegion = BlockRegion{};
}

// The populator: a thread of its own that maps the compile's fresh memory
// (the hunk's bump pointer, the run tables filled from the front and the
// big heap blocks) a window ahead of where the compile has got to, so the
// kernel zero-fills those pages on another core instead of in page faults
// of the compile. Population never changes a page's contents, so the
// compile writes the same pages as it likes; the compile thread only
// publishes how far each region is used, once per stride. The thread
// starts once a compile has grown big enough to gain from it.
#pragma once

#include <cstddef>

// The regions the populator keeps ahead of the compile.
enum PopulatedRegion : int {
  kRegionHunk,        // the hunk's bump pointer
  kRegionStatements,  // the statement table
  kRegionStrings,     // the string table
  kRegionFunctions,   // the function records
  kRegionGlobals,     // the global values, filled by storage assignment
  kRegionGlobalDefs,  // the global definition records of the output
  kRegionStringIndex, // the entries of the string table's index
  kRegionBlocks,      // the big heap blocks (growing tables, source texts)
  kRegionCount
};

enum : size_t {
  kPopulationPage = 4096,
  // The compile publishes a region's use each time it has gone a stride
  // further: half its window, at least a step.
  kPopulationStep = size_t(32) << 10,
  // A window is a quarter of what the region has grown by, between these.
  kPopulationLeastWindow = size_t(128) << 10,
  kPopulationMostWindow = size_t(4) << 20,
  // The most one call populates, so a stop request is answered soon.
  kPopulationChunk = size_t(128) << 10,
  // The hunk's use at which an armed populator starts its thread: a
  // smaller compile (Quake's game code takes about 3 MiB) spends more on
  // starting, waking and joining a thread than its faults cost it.
  kPopulatorStartUse = size_t(6) << 20,
};

// A range of a region to populate, in bytes from its start; empty when
// `end <= begin`.
struct PopulationRange {
  size_t begin;
  size_t end;
};

// The compile thread's own marks: the use of each region at which it
// publishes next (the end of the size type while no populator runs; the
// start use for the hunk while one is armed), and the use, growth and
// stride of its last publication.
struct PopulatorMarks {
  size_t next[kRegionCount];
  size_t published[kRegionCount];
  size_t grown[kRegionCount];
  size_t stride[kRegionCount];
  bool armed;
};
extern PopulatorMarks g_populatorMarks;
// The hunk's use at which an armed populator starts (kPopulatorStartUse;
// 0 starts it at the first use).
extern size_t g_populatorStartUse;

// How far ahead of its use a region that has grown by `grown` bytes is
// kept populated.
size_t PopulationWindow(size_t grown);
// How far ahead of a block region's use it is kept populated after a
// block of `freed` bytes was given back: a table that doubles took one
// twice that size and will next take four times it, which must be
// populated before it is taken (the table writes it whole at once, faster
// than pages are populated). Between the least and the most window.
size_t BlockWindow(size_t freed);
// How far a region's use goes before it is published again, with a
// window of `window` bytes: half of it (the populator then has the other
// half to keep ahead), at least a step.
size_t PublicationStride(size_t window);
// The growth after a publication at `used` that follows one at
// `previous` made with a stride of `stride`: an advance of more than two
// strides is a block taken whole (a table reserved at its full capacity),
// which is not filled at once and counts as two strides; going back counts
// nothing.
size_t AddGrowth(size_t grown, size_t previous, size_t used, size_t stride);
// The next range to populate in a region of `size` bytes populated up to
// `done`, whose compile has got to `from` and wants it populated up to
// `reach`: from the page `from` is on (or `done`, when further) up to
// `reach` (not past the region), at most one chunk.
PopulationRange NextPopulationRange(size_t from, size_t reach, size_t done,
                                    size_t size);

// Publishes a region's use to the populator (to be populated up to a
// window past it) and sets the next mark.
void PublishRegionUse(int region, size_t used);
// Publishes a region's use with a window of the caller's (a block
// region's).
void PublishRegionWindow(int region, size_t used, size_t window);
// Notes that `used` bytes of a region are used: costs one comparison
// unless a step was crossed.
inline void NoteRegionUse(int region, size_t used) {
  if (used >= g_populatorMarks.next[region]) PublishRegionUse(region, used);
}

// Names the memory of a region (null or 0 bytes: none), used from its
// start; the populator begins it afresh.
void ServeRegion(int region, void *base, size_t size);

// Arms the populator for a compile: its thread starts once the hunk region
// served next (the hunk past the run tables) is used up to
// g_populatorStartUse.
void ArmPopulator();
// Starts the populator thread; without one (it could not be started, or
// an earlier one failed) the compile goes on as before.
void StartPopulator();
// Disarms the populator, stops its thread and waits for it; harmless when
// none runs.
void StopPopulator();
// Whether a populator thread is running (started and not yet stopped).
bool PopulatorRunning();

// Arms a populator for as long as it lives, so every way out of a compile
// stops its thread.
struct PopulatorScope {
  PopulatorScope() { ArmPopulator(); }
  ~PopulatorScope() { StopPopulator(); }
  PopulatorScope(const PopulatorScope &) = delete;
  PopulatorScope &operator=(const PopulatorScope &) = delete;
};

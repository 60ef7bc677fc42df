// The populator thread, its window rule and the regions it serves.
#include "compiler/driver/populator.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

// Where a region lies: set by the compile thread, read by the populator.
struct RegionSpan {
  unsigned char *base;
  size_t size;
  uint32_t serial;  // changes with every ServeRegion, so the populator
                    // starts the region afresh
};

// What the two threads share. The spans change under the mutex; where
// each region has got to, the wake counter and the flags are atomic.
struct PopulatorState {
  std::mutex mutex;
  RegionSpan spans[kRegionCount];
  std::atomic<size_t> from[kRegionCount];   // where the compile has got to
  std::atomic<size_t> reach[kRegionCount];  // how far it wants population
  std::atomic<uint32_t> wake;  // bumped (and notified) on each publication
  std::atomic<bool> stop;
  std::atomic<bool> failed;       // the running thread gave up
  std::atomic<bool> unsupported;  // the kernel lacks the advice: never again
  std::thread *thread;            // the compile thread's own; never destroyed
                                  // at exit, so a run cut short by exit()
                                  // does not end in std::terminate
};

PopulatorState g_populator;

// Sets every mark past any use, so nothing is published.
void SetMarksIdle() {
  for (size_t &next : g_populatorMarks.next) next = SIZE_MAX;
}

// Copies a region's span under the mutex.
RegionSpan ReadSpan(int region) {
  std::lock_guard<std::mutex> lock(g_populator.mutex);
  return g_populator.spans[region];
}

// Populates a range of a region, rounded out to whole pages; false when
// the kernel refused (the populator then stops).
bool PopulateRange(const RegionSpan &span, PopulationRange range) {
  uintptr_t begin = reinterpret_cast<uintptr_t>(span.base) + range.begin;
  uintptr_t end = reinterpret_cast<uintptr_t>(span.base) + range.end;
  begin &= ~uintptr_t(kPopulationPage - 1);
  end = (end + kPopulationPage - 1) & ~uintptr_t(kPopulationPage - 1);
  if (madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE) == 0)
    return true;
  if (errno == EINVAL) g_populator.unsupported.store(true, std::memory_order_relaxed);
  g_populator.failed.store(true, std::memory_order_relaxed);
  return false;
}

// The populator thread: one chunk of each region that is behind its
// window per pass, then a wait for the next publication when all are
// ahead.
void RunPopulator() {
  size_t done[kRegionCount] = {};
  uint32_t serial[kRegionCount] = {};
  for (;;) {
    uint32_t seen = g_populator.wake.load(std::memory_order_acquire);
    if (g_populator.stop.load(std::memory_order_relaxed)) return;
    bool worked = false;
    for (int region = 0; region < kRegionCount; ++region) {
      RegionSpan span = ReadSpan(region);
      if (span.serial != serial[region]) {
        serial[region] = span.serial;
        done[region] = 0;
      }
      if (!span.base) continue;
      // The two may come from different publications: every mix gives a
      // range inside the region.
      size_t from = g_populator.from[region].load(std::memory_order_relaxed);
      size_t reach = g_populator.reach[region].load(std::memory_order_relaxed);
      PopulationRange range = NextPopulationRange(from, reach, done[region], span.size);
      if (range.end <= range.begin) continue;
      if (!PopulateRange(span, range)) return;
      done[region] = range.end;
      worked = true;
    }
    if (!worked) g_populator.wake.wait(seen, std::memory_order_acquire);
  }
}

// Wakes the populator after a publication or a stop request.
void WakePopulator() {
  g_populator.wake.fetch_add(1, std::memory_order_release);
  g_populator.wake.notify_one();
}

}  // namespace

// The marks while no populator runs: every one past any use.
static constexpr PopulatorMarks IdleMarks() {
  PopulatorMarks marks{};
  for (size_t &next : marks.next) next = SIZE_MAX;
  for (size_t &stride : marks.stride) stride = kPopulationStep;
  return marks;
}

PopulatorMarks g_populatorMarks = IdleMarks();
size_t g_populatorStartUse = kPopulatorStartUse;

// A quarter of the growth, at least the least window and at most the most.
size_t PopulationWindow(size_t grown) {
  return std::clamp(grown / 4, size_t(kPopulationLeastWindow),
                    size_t(kPopulationMostWindow));
}

// Four times the block, at least the least window and at most the most.
size_t BlockWindow(size_t freed) {
  return std::clamp(std::min(freed, SIZE_MAX / 4) * 4, size_t(kPopulationLeastWindow),
                    size_t(kPopulationMostWindow));
}

// Half the window, at least a step.
size_t PublicationStride(size_t window) {
  return std::max(window / 2, size_t(kPopulationStep));
}

// Adds the advance, at most two strides of it.
size_t AddGrowth(size_t grown, size_t previous, size_t used, size_t stride) {
  if (used <= previous) return grown;
  return grown + std::min(used - previous, std::min(stride, SIZE_MAX / 2) * 2);
}

// From the further of `done` and the page of `from`, up to `reach` (not
// past the region), at most one chunk.
PopulationRange NextPopulationRange(size_t from, size_t reach, size_t done,
                                    size_t size) {
  from = std::min(from, size);
  size_t begin = std::max(done, from & ~size_t(kPopulationPage - 1));
  size_t end = std::min(size, reach);
  if (end > begin) end = std::min(end, begin + kPopulationChunk);
  return PopulationRange{begin, end};
}

// Hands the populator where the compile has got to and how far it wants
// population, and wakes it; false when no thread runs (the marks are idle,
// or armed), and false with every mark idle when the thread gave up.
static bool Publish(int region, size_t from, size_t reach) {
  if (!g_populator.thread) return false;
  if (g_populator.failed.load(std::memory_order_relaxed)) {
    SetMarksIdle();
    return false;
  }
  g_populator.from[region].store(from, std::memory_order_relaxed);
  g_populator.reach[region].store(reach, std::memory_order_relaxed);
  WakePopulator();
  return true;
}

// Adds the growth, publishes the use with its window and sets the next
// mark a stride further; an armed populator's thread starts here, when the
// hunk's use reaches the start use.
void PublishRegionUse(int region, size_t used) {
  PopulatorMarks &m = g_populatorMarks;
  if (!g_populator.thread && m.armed && region == kRegionHunk) StartPopulator();
  m.grown[region] = AddGrowth(m.grown[region], m.published[region], used, m.stride[region]);
  m.published[region] = used;
  size_t window = PopulationWindow(m.grown[region]);
  m.stride[region] = PublicationStride(window);
  if (Publish(region, used, used <= SIZE_MAX - window ? used + window : SIZE_MAX))
    m.next[region] = used <= SIZE_MAX - m.stride[region] ? used + m.stride[region] : SIZE_MAX;
}

// Publishes the use and the window past it.
void PublishRegionWindow(int region, size_t used, size_t window) {
  Publish(region, used, used <= SIZE_MAX - window ? used + window : SIZE_MAX);
}

// The published place goes back to 0 before the span changes, so a
// populator that sees the new span never pairs it with the old region's.
void ServeRegion(int region, void *base, size_t size) {
  g_populatorMarks.published[region] = g_populatorMarks.grown[region] = 0;
  g_populatorMarks.stride[region] = kPopulationStep;
  g_populator.from[region].store(0, std::memory_order_relaxed);
  g_populator.reach[region].store(0, std::memory_order_relaxed);
  {
    std::lock_guard<std::mutex> lock(g_populator.mutex);
    RegionSpan &span = g_populator.spans[region];
    span.base = size ? static_cast<unsigned char *>(base) : nullptr;
    span.size = base ? size : 0;
    ++span.serial;
  }
  if (g_populator.thread) PublishRegionUse(region, 0);
  else if (g_populatorMarks.armed && region == kRegionHunk)
    g_populatorMarks.next[region] = g_populatorStartUse;
}

// Arms; the hunk's mark is set when the hunk region is served next.
void ArmPopulator() {
  StopPopulator();
  if (g_populator.unsupported.load(std::memory_order_relaxed)) return;
  g_populatorMarks.armed = true;
}

// Starts the thread with every region's mark at 0, so the next use noted
// is published; a thread that cannot be had means no populator.
void StartPopulator() {
  StopPopulator();
  if (g_populator.unsupported.load(std::memory_order_relaxed)) return;
  g_populator.stop.store(false, std::memory_order_relaxed);
  g_populator.failed.store(false, std::memory_order_relaxed);
  try {
    g_populator.thread = new std::thread(RunPopulator);
  } catch (const std::exception &) {  // std::system_error, std::bad_alloc
    g_populator.thread = nullptr;
    return;
  }
  for (size_t &next : g_populatorMarks.next) next = 0;
}

// Disarms, asks the thread to stop, wakes it and joins it.
void StopPopulator() {
  g_populatorMarks.armed = false;
  if (!g_populator.thread) {
    SetMarksIdle();
    return;
  }
  g_populator.stop.store(true, std::memory_order_relaxed);
  WakePopulator();
  g_populator.thread->join();
  delete g_populator.thread;
  g_populator.thread = nullptr;
  SetMarksIdle();
}

// Whether the thread was started and not yet stopped.
bool PopulatorRunning() { return g_populator.thread != nullptr; }

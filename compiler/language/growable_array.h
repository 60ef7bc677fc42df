// Heap arrays that grow while a compile runs (pending jumps, labels, case
// entries, temporaries): one rule for their growth, their limit and the
// error when either fails.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "compiler/language/diagnostics.h"

// Items a growable array may hold before the compile stops.
enum : int32_t { kMaxGrowableItems = 1 << 24 };

// Makes room for item `count` in `items` (of `capacity` slots): the
// capacity doubles, from 16. Past kMaxGrowableItems, or when memory runs
// out, the compile stops with a fatal error naming the array (`what`).
template <typename T>
void GrowForItem(T *&items, int32_t count, int32_t &capacity, const char *what) {
  if (count < capacity) return;
  if (count >= kMaxGrowableItems)
    FatalError(kErrorGeneral, "Too many %s (limit %d)", what,
               int(kMaxGrowableItems));
  int32_t grown = capacity >= 16 ? capacity * 2 : 16;
  if (grown > kMaxGrowableItems) grown = kMaxGrowableItems;
  T *bigger = static_cast<T *>(realloc(items, sizeof(T) * size_t(grown)));
  if (!bigger) FatalError(kErrorGeneral, "Out of memory for %s", what);
  items = bigger;
  capacity = grown;
}

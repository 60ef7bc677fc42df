// The pool of names taken from the source: one copy per distinct text, so
// a name used a thousand times is stored once.
#pragma once

#include <cstddef>

// The pooled copy of the `length` bytes of `text` (made on first sight).
// The pool belongs to the current compile hunk and starts empty whenever a
// new hunk is reserved.
const char *PoolName(const char *text, size_t length);

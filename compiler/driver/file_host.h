// The compiler host on the real file system. QuakeC projects come from
// Windows, so every name is read with '\' as '/', and when no file has the
// exact name, a case-insensitive match is taken, component by component.
#pragma once

#include <cstddef>

#include "compiler/driver/session.h"

// Maps a project's name onto the file system into `out` (`outSize` bytes).
// True when the mapped name exists; otherwise `out` holds the name with
// every component that could be matched replaced by its match.
bool MapHostPath(const char *name, char *out, size_t outSize);

// The operation table of the file-system host: all printing goes to
// standard output.
const CompilerHost *FileSystemHost();

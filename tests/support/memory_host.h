// An in-memory compiler host for tests: files live in a map, everything the
// compiler prints is captured, writes land back in the map.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/driver/session.h"

struct MemoryFile {
  std::string data;
  int64_t time;  // modification time, larger is newer
};

struct MemoryHostState {
  std::map<std::string, MemoryFile> files;  // by exact name
  std::string printed;                      // all printed text, in order
  std::vector<std::string> missingFiles;    // names given to missing-file
  std::vector<std::string> writtenFiles;    // names written, in order
  std::vector<std::string> unreadable;      // names whose reads fail
  int64_t clock;                            // time stamp for the next write
  // A file written in pieces fails its append once it would grow past this
  // many bytes (negative: never), as a full disk would.
  int64_t writeLimit = -1;
  int openWrites;  // files begun in pieces, not yet finished or abandoned
};

extern MemoryHostState g_memoryHost;

// Empties the file map and the captured text.
void ResetMemoryHost();

// Adds or replaces a file; a negative time takes the next clock tick.
void SetMemoryFile(std::string_view name, std::string_view data,
                   int64_t time = -1);

// The file's content, or nullptr when there is no such file.
const std::string *FindMemoryFile(std::string_view name);

// The operation table of the memory host (all entries filled).
const CompilerHost *MemoryHost();

// Runs one compile through the memory host with the given arguments (the
// program name is supplied); returns RunCompile's result.
int RunMemoryCompile(const std::vector<std::string> &arguments);

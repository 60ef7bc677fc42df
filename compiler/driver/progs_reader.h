// Reading a progs file of any target layout back into plain records, and
// the line-number side file. Every offset and count is checked against the
// data, so a truncated or corrupt file is refused with a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "compiler/driver/progs_format.h"

// One file of the embedded files lump, decoded.
struct ProgsEmbeddedFile {
  std::string name;
  int32_t size, storedSize, method, offset;
  std::vector<uint8_t> data;
};

struct ProgsFile {
  int32_t header[kProgsHeaderFields];  // fields the file lacks are 0
  int32_t headerFields;  // 23, or 15 for a classic version 6 or 3 header
  ProgsLayout layout;
  bool hasBanner;      // the block after the header is a banner block
  std::string banner;  // its text
  std::vector<char> strings;
  std::vector<ProgsStatement> statements;  // line only for the QTest layout
  std::vector<ProgsFunction> functions;
  std::vector<ProgsDef> globalDefs;
  std::vector<ProgsDef> fieldDefs;
  std::vector<uint32_t> globals;
  std::vector<std::string> bodilessNames;
  std::vector<int32_t> lineNumbers;  // in-file line numbers, when present
  std::vector<ProgsEmbeddedFile> embedded;
};

// The line-number side file.
struct LineNumberFile {
  int32_t version;
  int32_t numGlobalDefs, numGlobals, numFieldDefs, numStatements;
  std::vector<int32_t> lines;
};

// Record sizes of a layout.
int ProgsStatementSize(ProgsLayout layout);
int ProgsDefSize(ProgsLayout layout);
int ProgsFunctionSize(ProgsLayout layout);
// The layout a header describes; false for an unknown version.
bool ProgsLayoutOf(int32_t version, int32_t secondaryVersion,
                   ProgsLayout *layout);
// The layout's name ("16-bit", "32-bit", "KK7", "QTest").
const char *ProgsLayoutName(ProgsLayout layout);

// Reads a whole progs file; false with a message in `error` when the data
// is not a readable progs file.
bool ReadProgs(const uint8_t *data, size_t size, ProgsFile *out,
               std::string *error);
// Reads a line-number side file.
bool ReadLineNumberFile(const uint8_t *data, size_t size, LineNumberFile *out,
                        std::string *error);

// The string at an offset of the file's string table, or "" outside it.
const char *ProgsString(const ProgsFile &file, int32_t offset);

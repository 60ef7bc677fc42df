// The line-number side file ("LNOF") and the derivation of its name.
#include <cstring>
#include <string>

#include "compiler/driver/progs_writer.h"

enum : size_t { kMaxLnoBaseName = 1016 };

// Appends a little-endian 32-bit value.
static void PutLnoWord(std::vector<uint8_t> &file, uint32_t value) {
  for (int i = 0; i < 4; ++i) file.push_back(uint8_t(value >> (8 * i)));
}

// The side file: magic, version, the four counts, one line per statement.
void BuildLineNumberFile(const ProgsSections &s, std::vector<uint8_t> &file) {
  file.clear();
  file.reserve(kLnoHeaderSize + size_t(s.numStatements) * 4);
  PutLnoWord(file, kLnoMagic);
  PutLnoWord(file, kLnoVersion);
  PutLnoWord(file, uint32_t(s.numGlobalDefs));
  PutLnoWord(file, uint32_t(s.numGlobals));
  PutLnoWord(file, uint32_t(s.numFieldDefs));
  PutLnoWord(file, uint32_t(s.numStatements));
  for (int32_t i = 0; i < s.numStatements; ++i)
    PutLnoWord(file, uint32_t(SectionStatementLine(s, i)));
}

// Start of the extension of the last path component, or npos.
static size_t ExtensionStart(const std::string &name) {
  size_t dot = name.find_last_of('.');
  size_t slash = name.find_last_of("/\\");
  if (dot == std::string::npos) return dot;
  if (slash != std::string::npos && slash > dot) return std::string::npos;
  return dot;
}

// The side file's name for an output name.
bool LineNumberFileName(const char *output, char *name, int nameSize) {
  std::string base = output ? output : "";
  bool gz = false;
  for (;;) {
    size_t dot = ExtensionStart(base);
    if (dot == std::string::npos) break;
    bool wasGz = base.compare(dot, std::string::npos, ".gz") == 0;
    base.erase(dot);
    if (!wasGz) break;
    gz = true;
  }
  if (base.size() > kMaxLnoBaseName) return false;
  base += gz ? ".lno.gz" : ".lno";
  if (nameSize <= 0 || base.size() >= size_t(nameSize)) return false;
  memcpy(name, base.c_str(), base.size() + 1);
  return true;
}

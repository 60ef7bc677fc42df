// The line-number side file ("LNOF") and the derivation of its name.
#include <cstring>
#include <string>

#include "compiler/driver/output_stream.h"
#include "compiler/driver/progs_writer.h"

enum : size_t { kMaxLnoBaseName = 1016 };

// The side file: magic, version, the four counts, one line per statement.
void StreamLineNumberFile(const ProgsSections &s, OutputStream *out) {
  PutStreamU32(out, kLnoMagic);
  PutStreamU32(out, kLnoVersion);
  PutStreamU32(out, uint32_t(s.numGlobalDefs));
  PutStreamU32(out, uint32_t(s.numGlobals));
  PutStreamU32(out, uint32_t(s.numFieldDefs));
  PutStreamU32(out, uint32_t(s.numStatements));
  PutStatementLines(s, out);
}

// The side file laid out into a vector.
void BuildLineNumberFile(const ProgsSections &s, std::vector<uint8_t> &file) {
  file.clear();
  OutputStream out;
  OpenMemoryStream(&out, &file);
  StreamLineNumberFile(s, &out);
  FinishOutputStream(&out);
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

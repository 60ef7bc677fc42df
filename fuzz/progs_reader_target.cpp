// The progs reader fuzz target: the input is read as a progs file and as a
// line-number side file. A refused file must say why; a file that was read
// must have records whose names resolve without leaving the string table.
#include <string>

#include "compiler/driver/progs_reader.h"
#include "fuzz/fuzz_targets.h"

namespace {

// Resolves every name of the records read (ProgsString bounds each one).
size_t TouchNames(const ProgsFile &file) {
  size_t total = 0;
  for (const ProgsFunction &f : file.functions)
    total += std::string(ProgsString(file, f.name)).size() +
             std::string(ProgsString(file, f.file)).size();
  for (const ProgsDef &d : file.globalDefs)
    total += std::string(ProgsString(file, d.name)).size();
  for (const ProgsDef &d : file.fieldDefs)
    total += std::string(ProgsString(file, d.name)).size();
  return total;
}

}  // namespace

// One input read both ways.
std::string FuzzProgsReader(const uint8_t *data, size_t size) {
  std::string error;
  ProgsFile file;
  if (ReadProgs(data, size, &file, &error)) {
    TouchNames(file);
  } else if (error.empty()) {
    return "a refused progs file said nothing";
  }
  error.clear();
  LineNumberFile lines;
  if (!ReadLineNumberFile(data, size, &lines, &error) && error.empty())
    return "a refused line-number file said nothing";
  return "";
}

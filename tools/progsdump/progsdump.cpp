// progsdump: prints a progs file (or a line-number side file) readably:
// header fields, functions, global and field definitions, statements.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/codegen/opcodes.h"
#include "compiler/driver/progs_reader.h"
#include "compiler/language/types.h"

namespace {

const char *const kHeaderNames[kProgsHeaderFields] = {
    "version",          "crc",               "statements offset",
    "statement count",  "globaldefs offset", "globaldef count",
    "fielddefs offset", "fielddef count",    "functions offset",
    "function count",   "strings offset",    "strings size",
    "globals offset",   "global count",      "entity fields",
    "files offset",     "line numbers offset", "bodiless offset",
    "bodiless count",   "reserved",          "reserved",
    "compressed lumps", "secondary version"};

// The text of an opcode number.
std::string FormatOpcode(int op) {
  if (op < 0 || op >= kOpcodeCount) return "#" + std::to_string(op);
  return OpcodeName(op);
}

// Reads a whole file from disk.
bool ReadWholeFile(const char *path, std::vector<uint8_t> *data) {
  FILE *f = fopen(path, "rb");
  if (!f) return false;
  uint8_t chunk[65536];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, f)) > 0)
    data->insert(data->end(), chunk, chunk + got);
  bool ok = !ferror(f);
  fclose(f);
  return ok;
}

// A definition's type with its saved and shared marks.
std::string DefType(uint32_t type) {
  std::string text = TypeKindName(int(type & DefKindMask));
  if (type & DefSavedBit) text += " saved";
  if (type & DefSharedBit) text += " shared";
  return text;
}

// The header fields the file has and the banner.
void PrintHeader(const ProgsFile &p) {
  printf("layout: %s\n", ProgsLayoutName(p.layout));
  for (int i = 0; i < p.headerFields; ++i)
    printf("%-20s %d\n", kHeaderNames[i], p.header[i]);
  if (p.hasBanner) printf("banner: %s\n", p.banner.c_str());
}

// The function records.
void PrintFunctions(const ProgsFile &p) {
  printf("\nfunctions (%zu):\n", p.functions.size());
  for (size_t i = 0; i < p.functions.size(); ++i) {
    const ProgsFunction &f = p.functions[i];
    printf("%5zu %-24s %-16s first %d parms %d@%d locals %d sizes", i,
           ProgsString(p, f.name), ProgsString(p, f.file), f.firstStatement,
           f.numParms, f.parmStart, f.locals);
    for (int k = 0; k < kMaxParmSizes; ++k) printf(" %u", f.parmSize[k]);
    printf("\n");
  }
}

// One definition table.
void PrintDefs(const ProgsFile &p, const std::vector<ProgsDef> &defs,
               const char *title) {
  printf("\n%s (%zu):\n", title, defs.size());
  for (size_t i = 0; i < defs.size(); ++i)
    printf("%5zu %6u %-16s %s\n", i, defs[i].offset, DefType(defs[i].type).c_str(),
           ProgsString(p, defs[i].name));
}

// The statements, with their line numbers when the file has them.
void PrintStatements(const ProgsFile &p) {
  printf("\nstatements (%zu):\n", p.statements.size());
  for (size_t i = 0; i < p.statements.size(); ++i) {
    const ProgsStatement &s = p.statements[i];
    int line = p.layout == LayoutQtest ? s.line
               : i < p.lineNumbers.size() ? p.lineNumbers[i]
                                          : -1;
    printf("%6zu %-16s %6d %6d %6d", i, FormatOpcode(int(s.op)).c_str(),
           int32_t(s.a), int32_t(s.b), int32_t(s.c));
    if (line >= 0) printf("  ; line %d", line);
    printf("\n");
  }
}

// The bodiless names and the embedded files.
void PrintExtras(const ProgsFile &p) {
  if (!p.bodilessNames.empty()) {
    printf("\nbodiless functions:\n");
    for (const std::string &name : p.bodilessNames) printf("  %s\n", name.c_str());
  }
  if (!p.embedded.empty()) {
    printf("\nembedded files:\n");
    for (const ProgsEmbeddedFile &f : p.embedded)
      printf("  %-32s %d bytes, method %d, at %d\n", f.name.c_str(), f.size,
             f.method, f.offset);
  }
}

// Prints a line-number side file.
int DumpLineNumbers(const std::vector<uint8_t> &data) {
  LineNumberFile lines;
  std::string error;
  if (!ReadLineNumberFile(data.data(), data.size(), &lines, &error)) {
    fprintf(stderr, "progsdump: %s\n", error.c_str());
    return 1;
  }
  printf("line-number file version %d\nglobaldefs %d, globals %d, fielddefs "
         "%d, statements %d\n",
         lines.version, lines.numGlobalDefs, lines.numGlobals,
         lines.numFieldDefs, lines.numStatements);
  for (size_t i = 0; i < lines.lines.size(); ++i)
    printf("%6zu line %d\n", i, lines.lines[i]);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: progsdump <progs.dat | file.lno>\n");
    return 2;
  }
  std::vector<uint8_t> data;
  if (!ReadWholeFile(argv[1], &data)) {
    fprintf(stderr, "progsdump: cannot read %s\n", argv[1]);
    return 1;
  }
  if (data.size() >= 4 && memcmp(data.data(), "LNOF", 4) == 0)
    return DumpLineNumbers(data);
  ProgsFile progs;
  std::string error;
  if (!ReadProgs(data.data(), data.size(), &progs, &error)) {
    fprintf(stderr, "progsdump: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  PrintHeader(progs);
  PrintFunctions(progs);
  PrintDefs(progs, progs.globalDefs, "global definitions");
  PrintDefs(progs, progs.fieldDefs, "field definitions");
  PrintStatements(progs);
  PrintExtras(progs);
  return 0;
}

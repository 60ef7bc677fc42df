// progsdump: prints a progs file (or a line-number side file) readably:
// header fields, functions, global and field definitions, and statements
// with their operands as the assembler listing (qc.asm) shows them.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/operand_list.h"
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

// One statement of the file with what its operands name.
struct DumpedStatement {
  const ProgsFile *file;
  const ProgsStatement *statement;
};

// The raw word of operand `slot`.
uint32_t RawOperand(const ProgsStatement &s, int slot) {
  return slot == 0 ? s.a : slot == 1 ? s.b : s.c;
}

// The global definition at `offset`, preferring one of the operand's basic
// type `kind`; null when none starts there.
const ProgsDef *DefAt(const ProgsFile &p, uint32_t offset, int kind) {
  const ProgsDef *found = nullptr;
  for (size_t i = 1; i < p.globalDefs.size(); ++i) {
    const ProgsDef &d = p.globalDefs[i];
    if (d.offset != offset) continue;
    if (int(d.type & DefKindMask) == kind) return &d;
    if (!found) found = &d;
  }
  return found;
}

// The named vector whose three words hold `offset`, or null.
const ProgsDef *VectorCovering(const ProgsFile &p, uint32_t offset) {
  for (size_t i = 1; i < p.globalDefs.size(); ++i) {
    const ProgsDef &d = p.globalDefs[i];
    if (int(d.type & DefKindMask) == kTypeVector && d.offset <= offset &&
        offset < d.offset + 3 && strcmp(ProgsString(p, d.name), "IMMEDIATE") != 0)
      return &d;
  }
  return nullptr;
}

// The basic type the row gives operand `slot`, or -1.
int OperandTypeKind(int op, int slot) {
  if (op < 0 || op >= kOpcodeCount) return -1;
  OperandKind kind = slot == 0   ? g_opcodes[op].kindA
                     : slot == 1 ? g_opcodes[op].kindB
                                 : g_opcodes[op].kindC;
  switch (kind) {
    case OperandString: return kTypeString;
    case OperandFloat: return kTypeFloat;
    case OperandVector: return kTypeVector;
    case OperandEntity: return kTypeEntity;
    case OperandField: return kTypeField;
    case OperandFunction: return kTypeFunction;
    case OperandInteger: return kTypeInteger;
    case OperandVariant: return kTypeVariant;
    case OperandPointer:
    case OperandFloatPointer:
    case OperandIntegerPointer: return kTypePointer;
    default: return -1;
  }
}

// An operand as the listing names it: the definition's name, a constant's
// value for an IMMEDIATE, else "offset_%u".
const char *DumpOperandText(const void *context, int slot, char *buffer) {
  const DumpedStatement &d = *static_cast<const DumpedStatement *>(context);
  const ProgsFile &p = *d.file;
  uint32_t offset = RawOperand(*d.statement, slot);
  int kind = OperandTypeKind(int(d.statement->op), slot);
  const ProgsDef *def = DefAt(p, offset, kind);
  const char *name = def ? ProgsString(p, def->name) : "";
  const ProgsDef *vector = kind == kTypeFloat ? VectorCovering(p, offset) : nullptr;
  if ((!def || int(def->type & DefKindMask) != kTypeFloat) && vector &&
      ProgsString(p, vector->name)[0]) {
    // a component of a vector, named as the compiler names it
    snprintf(buffer, kOperandTextSize, "%s_%c", ProgsString(p, vector->name),
             "xyz"[offset - vector->offset]);
  } else if ((!def || !name[0]) && offset >= 1 && offset < 28) {
    // the return and parameter slots of the calling convention
    const char *slot = offset < 4 ? "return" : nullptr;
    char parm[16];
    if (!slot) {
      snprintf(parm, sizeof parm, "parm%u", (offset - 4) / 3);
      slot = parm;
    }
    uint32_t word = (offset - 1) % 3;
    if (word) snprintf(buffer, kOperandTextSize, "%s+%u", slot, word);
    else snprintf(buffer, kOperandTextSize, "%s", slot);
  } else if (!def || !name[0]) {
    snprintf(buffer, kOperandTextSize, "offset_%u", offset);
  } else if (strcmp(name, "IMMEDIATE") == 0) {
    int kind = int(def->type & DefKindMask);
    uint32_t words = kind == kTypeVector ? 3 : 1;
    const uint32_t *value = offset + words <= p.globals.size() ? &p.globals[offset] : nullptr;
    const char *text = value && kind == kTypeString ? ProgsString(p, int32_t(value[0])) : "";
    const char *function = nullptr;
    if (value && kind == kTypeFunction && value[0] < p.functions.size())
      function = ProgsString(p, p.functions[value[0]].name);
    FormatConstantText(kind, value, text, function, buffer);
  } else {
    snprintf(buffer, kOperandTextSize, "%s", name);
  }
  return buffer;
}

// An operand as a jump distance (16-bit layouts hold it in 16 bits).
int32_t DumpOperandNumber(const void *context, int slot) {
  const DumpedStatement &d = *static_cast<const DumpedStatement *>(context);
  uint32_t raw = RawOperand(*d.statement, slot);
  bool narrow = d.file->layout == Layout16 || d.file->layout == LayoutQtest;
  return narrow ? int32_t(int16_t(raw)) : int32_t(raw);
}

// Whether an operand names a global (word 0 is none).
bool DumpOperandNamed(const void *context, int slot) {
  const DumpedStatement &d = *static_cast<const DumpedStatement *>(context);
  return RawOperand(*d.statement, slot) != 0;
}

// The statements as the assembler listing shows them, with their line
// numbers when the file has them.
void PrintStatements(const ProgsFile &p) {
  printf("\nstatements (%zu):\n", p.statements.size());
  char text[8 * kOperandTextSize];
  for (size_t i = 0; i < p.statements.size(); ++i) {
    const ProgsStatement &s = p.statements[i];
    int line = p.layout == LayoutQtest ? s.line
               : i < p.lineNumbers.size() ? p.lineNumbers[i]
                                          : -1;
    DumpedStatement context{&p, &s};
    OperandSource source{DumpOperandText, DumpOperandNumber, DumpOperandNamed, &context};
    if (int(s.op) < kOpcodeCount)
      FormatAsmStatement(int(s.op), source, text, sizeof text);
    else
      snprintf(text, sizeof text, "\t%s\t%u, %u, %u", FormatOpcode(int(s.op)).c_str(), s.a, s.b, s.c);
    printf("%6zu%s", i, text);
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

// Laying out a progs file: the header, the banner block and every section
// in file order, in the record layout of the resolved target.
#include <cstring>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/driver/progs_writer.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"

namespace {

// Appends a little-endian 32-bit value.
void PutU32(std::vector<uint8_t> &file, uint32_t value) {
  const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8),
                            uint8_t(value >> 16), uint8_t(value >> 24)};
  file.insert(file.end(), bytes, bytes + 4);
}

// Adds `bytes` zero bytes to the file and returns where they start, for
// records of known total size filled by StoreU16 and StoreU32.
uint8_t *Extend(std::vector<uint8_t> &file, size_t bytes) {
  size_t at = file.size();
  file.resize(at + bytes);
  return file.data() + at;
}

// Stores a little-endian 16-bit value at *p and advances it.
void StoreU16(uint8_t *&p, uint32_t value) {
  p[0] = uint8_t(value);
  p[1] = uint8_t(value >> 8);
  p += 2;
}

// Stores a little-endian 32-bit value at *p and advances it.
void StoreU32(uint8_t *&p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(value >> (8 * i));
  p += 4;
}

// Stores a little-endian 32-bit value at `at`.
void PatchU32(std::vector<uint8_t> &file, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) file[at + i] = uint8_t(value >> (8 * i));
}

// Appends zero bytes up to the next multiple of 4.
void PadTo4(std::vector<uint8_t> &file) {
  while (file.size() & 3) file.push_back(0);
}

// The current offset as a header value.
int32_t Here(const std::vector<uint8_t> &file) { return int32_t(file.size()); }

// A lump stored compressed: the stored-size word, then the method, which
// this build does not provide.
void WriteCompressedLump(std::vector<uint8_t> &file) {
  PutU32(file, 0);
  WriteLump(0, LumpZlib, nullptr, file);
}

// The text at a string offset of the sections, or "".
const char *SectionString(const ProgsSections &s, int32_t offset) {
  if (!s.strings || offset < 0 || offset >= s.stringsSize) return "";
  return s.strings + offset;
}

// The global offset operand `slot` of a statement stands for.
inline uint32_t OperandGlobal(const QccStatement &st, int slot) {
  const QccDef *def = OperandDef(StatementOperand(st, slot));
  return (def ? def->offset : 0u) + uint32_t(OperandOffset(st, slot));
}

// Statement record `index`: from the table, or made from the compiler's
// statement; the reserved statement 0 keeps only its line.
inline ProgsStatement StatementRecord(const ProgsSections &s, int32_t index) {
  if (!s.compiledStatements) return s.statements[index];
  const QccStatement &st = s.compiledStatements[index];
  if (index == 0) return ProgsStatement{0, 0, 0, 0, st.line};
  return ProgsStatement{uint32_t(st.op), OperandGlobal(st, 0),
                        OperandGlobal(st, 1), OperandGlobal(st, 2), st.line};
}

// The opcode as written: the Hexen II targets number their calls CALL1..8.
uint32_t WrittenOpcode(const ProgsSections &s, uint32_t op) {
  if (!TargetIsHexen2(s.format.target)) return op;
  if (op >= uint32_t(OP_CALL1) && op <= uint32_t(OP_CALL8))
    FatalError(kWarnGeneral,
               "Target switching produced incompatible instructions");
  if (op >= uint32_t(OP_CALL1H) && op <= uint32_t(OP_CALL8H))
    return op - uint32_t(OP_CALL1H) + uint32_t(OP_CALL1);
  return op;
}

// The banner block: CR LF CR LF, the text, CR LF CR LF, zero padding.
void WriteBanner(const ProgsSections &s, std::vector<uint8_t> &file) {
  static const char kBreak[] = "\r\n\r\n";
  file.insert(file.end(), kBreak, kBreak + 4);
  const char *banner = s.banner ? s.banner : "";
  file.insert(file.end(), banner, banner + strnlen(banner, kCopyrightSize - 1));
  file.insert(file.end(), kBreak, kBreak + 4);
  PadTo4(file);
}

// The string table, rounded up to a multiple of 4.
void WriteStrings(const ProgsSections &s, std::vector<uint8_t> &file,
                  int32_t *header) {
  header[HdrStringsOffset] = Here(file);
  int32_t size = s.stringsSize < 0 ? 0 : s.stringsSize;
  header[HdrStringsSize] = (size + 3) & ~3;
  if (s.format.compressedLumps & LumpBitStrings) WriteCompressedLump(file);
  if (s.strings) file.insert(file.end(), s.strings, s.strings + size);
  else file.insert(file.end(), size_t(size), 0);
  PadTo4(file);
}

// The statement records.
void WriteStatements(const ProgsSections &s, std::vector<uint8_t> &file,
                     int32_t *header) {
  header[HdrStatementsOffset] = Here(file);
  header[HdrStatementCount] = s.numStatements;
  if (s.format.compressedLumps & LumpBitStatements) WriteCompressedLump(file);
  size_t recordSize = s.format.layout == Layout32 || s.format.layout == LayoutKk7 ? 16
                      : s.format.layout == LayoutQtest                           ? 12
                                                                                 : 8;
  uint8_t *p = Extend(file, recordSize * size_t(s.numStatements > 0 ? s.numStatements : 0));
  for (int32_t i = 0; i < s.numStatements; ++i) {
    const ProgsStatement st = StatementRecord(s, i);
    uint32_t op = WrittenOpcode(s, st.op);
    switch (s.format.layout) {
      case Layout32:
      case LayoutKk7:
        StoreU32(p, op), StoreU32(p, st.a), StoreU32(p, st.b), StoreU32(p, st.c);
        break;
      case LayoutQtest:
        StoreU32(p, uint32_t(st.line));
        [[fallthrough]];
      default:
        StoreU16(p, op), StoreU16(p, st.a), StoreU16(p, st.b), StoreU16(p, st.c);
        break;
    }
  }
}

// The function records.
void WriteFunctions(const ProgsSections &s, std::vector<uint8_t> &file,
                    int32_t *header) {
  header[HdrFunctionsOffset] = Here(file);
  header[HdrFunctionCount] = s.numFunctions;
  if (s.format.compressedLumps & LumpBitFunctions) WriteCompressedLump(file);
  for (int32_t i = 0; i < s.numFunctions; ++i) {
    const ProgsFunction &f = s.functions[i];
    PutU32(file, uint32_t(f.firstStatement));
    if (s.format.layout == LayoutQtest) {
      // The 64-byte record: the words of the classic record, with each
      // parameter size widened to a word and one reserved word at the end,
      // so that an executor can copy the arguments into the callee.
      PutU32(file, uint32_t(f.parmStart));
      PutU32(file, uint32_t(f.locals));
      PutU32(file, 0);
      PutU32(file, uint32_t(f.name));
      PutU32(file, uint32_t(f.file));
      PutU32(file, uint32_t(f.numParms));
      for (int k = 0; k < kMaxParmSizes; ++k) PutU32(file, f.parmSize[k]);
      PutU32(file, 0);
      continue;
    }
    PutU32(file, uint32_t(f.parmStart));
    PutU32(file, uint32_t(f.locals));
    PutU32(file, uint32_t(f.profile));
    PutU32(file, uint32_t(f.name));
    PutU32(file, uint32_t(f.file));
    PutU32(file, uint32_t(f.numParms));
    file.insert(file.end(), f.parmSize, f.parmSize + kMaxParmSizes);
  }
}

// One definition table; `fields` selects the overflow report of fields.
void WriteDefs(const ProgsSections &s, const ProgsDef *defs, int32_t count,
               bool fields, std::vector<uint8_t> &file) {
  size_t recordSize = s.format.layout == Layout32 || s.format.layout == LayoutQtest ? 12 : 8;
  uint8_t *p = Extend(file, recordSize * size_t(count > 0 ? count : 0));
  for (int32_t i = 0; i < count; ++i) {
    const ProgsDef &d = defs[i];
    switch (s.format.layout) {
      case Layout32:
        StoreU32(p, d.type), StoreU32(p, d.offset), StoreU32(p, uint32_t(d.name));
        break;
      case LayoutQtest:
        StoreU32(p, d.type), StoreU32(p, uint32_t(d.name)), StoreU32(p, d.offset);
        break;
      default: {
        uint32_t offset = d.offset;
        if (fields && offset > 65535) {
          HostPrint("Offset for field %s overflowed 16 bits.\n",
                    SectionString(s, d.name));
          offset = 0;
        }
        StoreU16(p, d.type), StoreU16(p, offset), StoreU32(p, uint32_t(d.name));
        break;
      }
    }
  }
}

// The global values.
void WriteGlobals(const ProgsSections &s, std::vector<uint8_t> &file,
                  int32_t *header) {
  header[HdrGlobalsOffset] = Here(file);
  header[HdrGlobalCount] = s.numGlobals;
  if (s.format.compressedLumps & LumpBitGlobals) WriteCompressedLump(file);
  uint8_t *p = Extend(file, 4 * size_t(s.numGlobals > 0 ? s.numGlobals : 0));
  for (int32_t i = 0; i < s.numGlobals; ++i) StoreU32(p, s.globals[i]);
}

// The embedded files: their scrambled bytes, the count word, the records.
void WriteEmbeddedFiles(const ProgsSections &s, std::vector<uint8_t> &file,
                        int32_t *header) {
  if (!TargetIsExtended(s.format.target) || s.numEmbedded <= 0) return;
  std::vector<int32_t> offsets(size_t(s.numEmbedded));
  for (int32_t i = 0; i < s.numEmbedded; ++i) {
    offsets[size_t(i)] = Here(file);
    WriteLump(s.embedded[i].size, LumpScrambled, s.embedded[i].data, file);
  }
  header[HdrFilesOffset] = Here(file);
  PutU32(file, uint32_t(s.numEmbedded));
  for (int32_t i = 0; i < s.numEmbedded; ++i) {
    const EmbeddedFile &e = s.embedded[i];
    char name[kEmbeddedNameSize] = {};
    if (e.name) strncpy(name, e.name, kEmbeddedNameSize - 1);
    file.insert(file.end(), name, name + kEmbeddedNameSize);
    PutU32(file, uint32_t(e.size));
    PutU32(file, uint32_t(e.size));
    PutU32(file, LumpScrambled);
    PutU32(file, uint32_t(offsets[size_t(i)]));
  }
}

// At least the bytes the file will take (records at their widest, every
// embedded file whole), so the buffer is taken once and never copied while
// it grows; pages reserved beyond the end are never touched.
size_t EstimateFileSize(const ProgsSections &s) {
  size_t bytes = size_t(kProgsHeaderSize) + 4096;
  if (s.banner) bytes += strlen(s.banner) + 1;
  bytes += size_t(s.stringsSize > 0 ? s.stringsSize : 0);
  bytes += size_t(s.numStatements > 0 ? s.numStatements : 0) * (20 + 4);
  bytes += size_t(s.numFunctions > 0 ? s.numFunctions : 0) * 64;
  bytes += size_t(s.numGlobalDefs > 0 ? s.numGlobalDefs : 0) * 16;
  bytes += size_t(s.numFieldDefs > 0 ? s.numFieldDefs : 0) * 16;
  bytes += size_t(s.numGlobals > 0 ? s.numGlobals : 0) * 4;
  bytes += size_t(s.bodilessBytes > 0 ? s.bodilessBytes : 0);
  for (int32_t i = 0; s.embedded && i < s.numEmbedded; ++i)
    bytes += size_t(kEmbeddedNameSize) + 16 + size_t(s.embedded[i].size > 0 ? s.embedded[i].size : 0);
  return bytes;
}

}  // namespace

// The line of a statement record.
int32_t SectionStatementLine(const ProgsSections &s, int32_t index) {
  return s.compiledStatements ? s.compiledStatements[index].line
                              : s.statements[index].line;
}

// Lays out the whole file.
void SerializeProgs(const ProgsSections &s, std::vector<uint8_t> &file) {
  int32_t header[kProgsHeaderFields] = {};
  file.assign(kProgsHeaderSize, 0);
  file.reserve(EstimateFileSize(s));
  WriteBanner(s, file);
  WriteStrings(s, file, header);
  WriteStatements(s, file, header);
  WriteFunctions(s, file, header);

  header[HdrGlobalDefsOffset] = Here(file);
  header[HdrGlobalDefCount] = s.numGlobalDefs;
  if (s.format.compressedLumps & LumpBitGlobalDefs) WriteCompressedLump(file);
  WriteDefs(s, s.globalDefs, s.numGlobalDefs, false, file);
  header[HdrFieldDefsOffset] = Here(file);
  header[HdrFieldDefCount] = s.numFieldDefs;
  if (s.format.compressedLumps & LumpBitFieldDefs) WriteCompressedLump(file);
  WriteDefs(s, s.fieldDefs, s.numFieldDefs, true, file);
  WriteGlobals(s, file, header);

  header[HdrBodilessOffset] = Here(file);
  header[HdrBodilessCount] = s.bodilessCount;
  if (s.bodilessNames && s.bodilessBytes > 0)
    file.insert(file.end(), s.bodilessNames, s.bodilessNames + s.bodilessBytes);
  if (s.bodilessCount && s.format.version != kProgsVersionExtended)
    HostPrint("WARNING: progs format cannot handle extern functions\n");

  if (s.lineNumbersInFile) {
    header[HdrLineNumbersOffset] = Here(file);
    if (s.format.compressedLumps & LumpBitLineNumbers)
      WriteCompressedLump(file);
    for (int32_t i = 0; i < s.numStatements; ++i)
      PutU32(file, uint32_t(SectionStatementLine(s, i)));
  }
  WriteEmbeddedFiles(s, file, header);

  header[HdrVersion] = s.format.version;
  header[HdrCrc] = s.crc;
  header[HdrEntityFields] = s.entityFields;
  header[HdrCompressedLumps] = s.format.compressedLumps;
  header[HdrSecondaryVersion] = int32_t(s.format.secondaryVersion);
  for (int i = 0; i < kProgsHeaderFields; ++i)
    PatchU32(file, size_t(i) * 4, uint32_t(header[i]));
}

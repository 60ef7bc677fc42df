// Laying out a progs file: the header, the banner block and every section
// in file order, in the record layout of the resolved target.
#include <bit>
#include <cstddef>
#include <cstring>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/driver/output_stream.h"
#include "compiler/driver/progs_writer.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"

namespace {

// Stores a little-endian 16-bit value at *p and advances it. On a
// little-endian host the value's own bytes are copied in one store (byte
// by byte, the compiler builds each byte apart, several steps for each).
inline void StoreU16(uint8_t *&p, uint32_t value) {
  if constexpr (std::endian::native == std::endian::little) {
    const uint16_t half = uint16_t(value);
    memcpy(p, &half, 2);
  } else {
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
  }
  p += 2;
}

// Stores a little-endian 32-bit value at *p and advances it, in one store
// on a little-endian host.
inline void StoreU32(uint8_t *&p, uint32_t value) {
  if constexpr (std::endian::native == std::endian::little) {
    memcpy(p, &value, 4);
  } else {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(value >> (8 * i));
  }
  p += 4;
}

// Appends zero bytes up to the next multiple of 4.
void PadTo4(OutputStream *out) {
  static const uint8_t kZeros[4] = {};
  size_t over = size_t(StreamOffset(out) & 3);
  if (over) PutStreamBytes(out, kZeros, 4 - over);
}

// Appends `count` zero bytes.
void PutZeros(OutputStream *out, size_t count) {
  while (count > 0) {
    size_t piece = count < kOutputStreamChunk ? count : kOutputStreamChunk;
    memset(StreamRoom(out, piece), 0, piece);
    AdvanceStream(out, piece);
    count -= piece;
  }
}

// The current offset as a header value.
int32_t Here(const OutputStream *out) { return int32_t(StreamOffset(out)); }

// A count that is never below zero, as a size.
size_t Count(int32_t count) { return count > 0 ? size_t(count) : 0; }

// Bytes of one statement record in `layout`.
size_t StatementRecordSize(ProgsLayout layout) {
  return layout == Layout32 || layout == LayoutKk7 ? 16 : layout == LayoutQtest ? 12 : 8;
}

// Bytes of one function record in `layout`.
size_t FunctionRecordSize(ProgsLayout layout) {
  return layout == LayoutQtest ? 64 : 28 + kMaxParmSizes;
}

// Bytes of one global or field definition record in `layout`.
size_t DefRecordSize(ProgsLayout layout) {
  return layout == Layout32 || layout == LayoutQtest ? 12 : 8;
}

// A lump stored compressed: the stored-size word, then the method, which
// this build does not provide.
void WriteCompressedLump(OutputStream *out) {
  PutStreamU32(out, 0);
  WriteLump(0, LumpZlib, nullptr, out);
}

// The text at a string offset of the sections, or "".
const char *SectionString(const ProgsSections &s, int32_t offset) {
  if (!s.strings || offset < 0 || offset >= s.stringsSize) return "";
  return s.strings + offset;
}

// The global offset of a listed operand (its offset or value kept in the
// side table; a listed value names no definition).
[[gnu::noinline]] uint32_t ListedOperandGlobal(const QccStatement &st, int slot) {
  const QccDef *def = OperandDef(StatementOperand(st, slot));
  return (def ? def->offset : 0u) + uint32_t(ListedOperandOffset(st, slot));
}

// The global offset operand `slot` of a statement stands for. The operand
// word is decoded once: a plain value, or a definition's offset plus the
// offset inside it; a definition the word holds with its offset is never
// null. `hunk` is the compile hunk's base, read once by the caller: the
// records are stored through a byte pointer, which may alias any global.
[[gnu::always_inline]] inline uint32_t OperandGlobal(const unsigned char *hunk,
                                                     const QccStatement &st, int slot) {
  const uint32_t w = StatementOperand(st, slot).word;
  if (!(w & 4)) return uint32_t(int32_t(w) >> 3);
  const uint32_t code = (w >> 3) & 7;
  if (code == kListedOffsetCode) [[unlikely]]
    return ListedOperandGlobal(st, slot);
  const QccDef *def = reinterpret_cast<const QccDef *>(hunk + size_t((w >> 6) - 1) * 8);
  return def->offset + code;
}

// Statement record `index` made from the compiler's statements (`hunk` as
// for OperandGlobal); the reserved statement 0 keeps only its line.
// Inlined into each layout's loop, so a layout without lines never works
// one out.
[[gnu::always_inline]] inline ProgsStatement CompiledRecord(const unsigned char *hunk,
                                                            const QccStatement *statements,
                                                            int32_t index) {
  const QccStatement &st = statements[index];
  if (index == 0) [[unlikely]]
    return ProgsStatement{0, 0, 0, 0, StatementLine(st)};
  return ProgsStatement{uint32_t(st.op), OperandGlobal(hunk, st, 0),
                        OperandGlobal(hunk, st, 1), OperandGlobal(hunk, st, 2),
                        StatementLine(st)};
}

// The opcode as written; `hexen2`: the Hexen II targets number their
// calls CALL1..8.
inline uint32_t WrittenOpcode(bool hexen2, uint32_t op) {
  if (!hexen2) return op;
  if (op >= uint32_t(OP_CALL1) && op <= uint32_t(OP_CALL8))
    FatalError(kWarnGeneral,
               "Target switching produced incompatible instructions");
  if (op >= uint32_t(OP_CALL1H) && op <= uint32_t(OP_CALL8H))
    return op - uint32_t(OP_CALL1H) + uint32_t(OP_CALL1);
  return op;
}

// The banner block: CR LF CR LF, the text, CR LF CR LF, zero padding.
void WriteBanner(const ProgsSections &s, OutputStream *out) {
  static const char kBreak[] = "\r\n\r\n";
  PutStreamBytes(out, kBreak, 4);
  const char *banner = s.banner ? s.banner : "";
  PutStreamBytes(out, banner, strnlen(banner, kCopyrightSize - 1));
  PutStreamBytes(out, kBreak, 4);
  PadTo4(out);
}

// The string table, rounded up to a multiple of 4.
void WriteStrings(const ProgsSections &s, OutputStream *out, int32_t *header) {
  header[HdrStringsOffset] = Here(out);
  size_t size = Count(s.stringsSize);
  header[HdrStringsSize] = int32_t((size + 3) & ~size_t(3));
  if (s.format.compressedLumps & LumpBitStrings) WriteCompressedLump(out);
  if (s.strings) PutStreamBytes(out, s.strings, size);
  else PutZeros(out, size);
  PadTo4(out);
}

// Lays statement records `first` to `end` out at `p` in `layout`, each
// made by `record(index)`.
template <typename MakeRecord>
[[gnu::always_inline]] inline void FillRecords(ProgsLayout layout, bool hexen2, int32_t first,
                                               int32_t end, uint8_t *p, MakeRecord record) {
  switch (layout) {
    case Layout32:
    case LayoutKk7:
      for (int32_t i = first; i < end; ++i) {
        const ProgsStatement st = record(i);
        StoreU32(p, WrittenOpcode(hexen2, st.op));
        StoreU32(p, st.a), StoreU32(p, st.b), StoreU32(p, st.c);
      }
      break;
    case LayoutQtest:
      for (int32_t i = first; i < end; ++i) {
        const ProgsStatement st = record(i);
        StoreU32(p, uint32_t(st.line));
        StoreU16(p, WrittenOpcode(hexen2, st.op));
        StoreU16(p, st.a), StoreU16(p, st.b), StoreU16(p, st.c);
      }
      break;
    default:
      for (int32_t i = first; i < end; ++i) {
        const ProgsStatement st = record(i);
        StoreU16(p, WrittenOpcode(hexen2, st.op));
        StoreU16(p, st.a), StoreU16(p, st.b), StoreU16(p, st.c);
      }
      break;
  }
}

// Lays statement records `first` to `end` out at `p` in `layout`: made
// from the compiler's statements, or taken from the table.
void FillStatementRecords(const ProgsSections &s, ProgsLayout layout, bool hexen2,
                          int32_t first, int32_t end, uint8_t *p) {
  if (const QccStatement *statements = s.compiledStatements) {
    const unsigned char *hunk = g_session.hunk;
    FillRecords(layout, hexen2, first, end, p, [hunk, statements](int32_t i) {
      return CompiledRecord(hunk, statements, i);
    });
  } else {
    const ProgsStatement *records = s.statements;
    FillRecords(layout, hexen2, first, end, p,
                [records](int32_t i) { return records[i]; });
  }
}

// The statement records, as many at a time as the stream's buffer holds.
void WriteStatements(const ProgsSections &s, OutputStream *out, int32_t *header) {
  header[HdrStatementsOffset] = Here(out);
  header[HdrStatementCount] = s.numStatements;
  if (s.format.compressedLumps & LumpBitStatements) WriteCompressedLump(out);
  const ProgsLayout layout = s.format.layout;
  const size_t recordSize = StatementRecordSize(layout);
  const int32_t piece = int32_t(kOutputStreamChunk / recordSize);
  const bool hexen2 = TargetIsHexen2(s.format.target);
  for (int32_t first = 0; first < s.numStatements; first += piece) {
    int32_t end = s.numStatements - first < piece ? s.numStatements : first + piece;
    uint8_t *p = StreamRoom(out, recordSize * size_t(end - first));
    FillStatementRecords(s, layout, hexen2, first, end, p);
    AdvanceStream(out, recordSize * size_t(end - first));
  }
}

// The function records.
void WriteFunctions(const ProgsSections &s, OutputStream *out, int32_t *header) {
  header[HdrFunctionsOffset] = Here(out);
  header[HdrFunctionCount] = s.numFunctions;
  if (s.format.compressedLumps & LumpBitFunctions) WriteCompressedLump(out);
  size_t recordSize = FunctionRecordSize(s.format.layout);
  for (int32_t i = 0; i < s.numFunctions; ++i) {
    const ProgsFunction &f = s.functions[i];
    uint8_t *p = StreamRoom(out, recordSize);
    StoreU32(p, uint32_t(f.firstStatement));
    StoreU32(p, uint32_t(f.parmStart));
    StoreU32(p, uint32_t(f.locals));
    if (s.format.layout == LayoutQtest) {
      // The 64-byte record: the words of the classic record, with each
      // parameter size widened to a word and one reserved word at the end,
      // so that an executor can copy the arguments into the callee.
      StoreU32(p, 0);
      StoreU32(p, uint32_t(f.name));
      StoreU32(p, uint32_t(f.file));
      StoreU32(p, uint32_t(f.numParms));
      for (int k = 0; k < kMaxParmSizes; ++k) StoreU32(p, f.parmSize[k]);
      StoreU32(p, 0);
    } else {
      StoreU32(p, uint32_t(f.profile));
      StoreU32(p, uint32_t(f.name));
      StoreU32(p, uint32_t(f.file));
      StoreU32(p, uint32_t(f.numParms));
      memcpy(p, f.parmSize, kMaxParmSizes);
    }
    AdvanceStream(out, recordSize);
  }
}

// One definition table; `fields` selects the overflow report of fields.
void WriteDefs(const ProgsSections &s, const ProgsDef *defs, int32_t count,
               bool fields, OutputStream *out) {
  // The 32-bit records hold the words of ProgsDef in its own order.
  static_assert(sizeof(ProgsDef) == 12 && offsetof(ProgsDef, offset) == 4 &&
                offsetof(ProgsDef, name) == 8);
  if (s.format.layout == Layout32) {
    if (count > 0) PutStreamWords(out, &defs[0].type, 3 * size_t(count));
    return;
  }
  // The other layouts, as many records at a time as the stream's buffer
  // holds.
  const bool qtest = s.format.layout == LayoutQtest;
  const size_t recordSize = DefRecordSize(s.format.layout);
  const int32_t piece = int32_t(kOutputStreamChunk / recordSize);
  for (int32_t first = 0; first < count; first += piece) {
    int32_t end = count - first < piece ? count : first + piece;
    uint8_t *p = StreamRoom(out, recordSize * size_t(end - first));
    for (int32_t i = first; i < end; ++i) {
      const ProgsDef &d = defs[i];
      if (qtest) {
        StoreU32(p, d.type), StoreU32(p, uint32_t(d.name)), StoreU32(p, d.offset);
        continue;
      }
      uint32_t offset = d.offset;
      if (fields && offset > 65535) {
        HostPrint("Offset for field %s overflowed 16 bits.\n", SectionString(s, d.name));
        offset = 0;
      }
      StoreU16(p, d.type), StoreU16(p, offset), StoreU32(p, uint32_t(d.name));
    }
    AdvanceStream(out, recordSize * size_t(end - first));
  }
}

// The global values.
void WriteGlobals(const ProgsSections &s, OutputStream *out, int32_t *header) {
  header[HdrGlobalsOffset] = Here(out);
  header[HdrGlobalCount] = s.numGlobals;
  if (s.format.compressedLumps & LumpBitGlobals) WriteCompressedLump(out);
  PutStreamWords(out, s.globals, Count(s.numGlobals));
}

// The embedded files: their scrambled bytes, the count word, the records.
void WriteEmbeddedFiles(const ProgsSections &s, OutputStream *out, int32_t *header) {
  if (!TargetIsExtended(s.format.target) || s.numEmbedded <= 0) return;
  std::vector<int32_t> offsets(size_t(s.numEmbedded));
  for (int32_t i = 0; i < s.numEmbedded; ++i) {
    offsets[size_t(i)] = Here(out);
    WriteLump(s.embedded[i].size, LumpScrambled, s.embedded[i].data, out);
  }
  header[HdrFilesOffset] = Here(out);
  PutStreamU32(out, uint32_t(s.numEmbedded));
  for (int32_t i = 0; i < s.numEmbedded; ++i) {
    const EmbeddedFile &e = s.embedded[i];
    char name[kEmbeddedNameSize] = {};
    if (e.name) strncpy(name, e.name, kEmbeddedNameSize - 1);
    PutStreamBytes(out, name, kEmbeddedNameSize);
    PutStreamU32(out, uint32_t(e.size));
    PutStreamU32(out, uint32_t(e.size));
    PutStreamU32(out, LumpScrambled);
    PutStreamU32(out, uint32_t(offsets[size_t(i)]));
  }
}

// The fields of the header that are not offsets or counts.
void SetHeaderFormat(const ProgsSections &s, int32_t *header) {
  header[HdrVersion] = s.format.version;
  header[HdrCrc] = s.crc;
  header[HdrEntityFields] = s.entityFields;
  header[HdrCompressedLumps] = s.format.compressedLumps;
  header[HdrSecondaryVersion] = int32_t(s.format.secondaryVersion);
}

// Records a section of `count` records of `recordSize` bytes at *at in the
// header's offset and count fields and moves *at past it.
void PlanSection(int32_t *header, int offsetField, int countField,
                 int32_t count, size_t recordSize, size_t *at) {
  header[offsetField] = int32_t(*at);
  header[countField] = count;
  *at += recordSize * Count(count);
}

// The header of the file the sections make, worked out before any of it
// is written (every offset follows from the sizes), so the file can go out
// front to back. A compressed lump is fatal while it is written, so the
// plan needs no room for one.
void PlanHeader(const ProgsSections &s, int32_t *header) {
  const ProgsLayout layout = s.format.layout;
  size_t at = kProgsHeaderSize;
  const char *banner = s.banner ? s.banner : "";
  at += (8 + strnlen(banner, kCopyrightSize - 1) + 3) & ~size_t(3);
  header[HdrStringsOffset] = int32_t(at);
  header[HdrStringsSize] = int32_t((Count(s.stringsSize) + 3) & ~size_t(3));
  at += size_t(header[HdrStringsSize]);
  PlanSection(header, HdrStatementsOffset, HdrStatementCount, s.numStatements,
              StatementRecordSize(layout), &at);
  PlanSection(header, HdrFunctionsOffset, HdrFunctionCount, s.numFunctions,
              FunctionRecordSize(layout), &at);
  PlanSection(header, HdrGlobalDefsOffset, HdrGlobalDefCount, s.numGlobalDefs,
              DefRecordSize(layout), &at);
  PlanSection(header, HdrFieldDefsOffset, HdrFieldDefCount, s.numFieldDefs,
              DefRecordSize(layout), &at);
  PlanSection(header, HdrGlobalsOffset, HdrGlobalCount, s.numGlobals, 4, &at);
  header[HdrBodilessOffset] = int32_t(at);
  header[HdrBodilessCount] = s.bodilessCount;
  if (s.bodilessNames) at += Count(s.bodilessBytes);
  if (s.lineNumbersInFile) {
    header[HdrLineNumbersOffset] = int32_t(at);
    at += 4 * Count(s.numStatements);
  }
  if (TargetIsExtended(s.format.target) && s.numEmbedded > 0) {
    for (int32_t i = 0; i < s.numEmbedded; ++i) at += Count(s.embedded[i].size);
    header[HdrFilesOffset] = int32_t(at);
  }
  SetHeaderFormat(s, header);
}

}  // namespace

// The line of a statement record.
int32_t SectionStatementLine(const ProgsSections &s, int32_t index) {
  return s.compiledStatements ? StatementLine(s.compiledStatements[index])
                              : s.statements[index].line;
}

// Appends the line of every statement record, a word each.
void PutStatementLines(const ProgsSections &s, OutputStream *out) {
  enum : int32_t { kPiece = int32_t(kOutputStreamChunk / 4) };
  const QccStatement *statements = s.compiledStatements;
  const ProgsStatement *records = s.statements;
  for (int32_t start = 0; start < s.numStatements; start += kPiece) {
    int32_t end = s.numStatements - start < kPiece ? s.numStatements : start + kPiece;
    uint8_t *p = StreamRoom(out, size_t(end - start) * 4);
    if (statements) {
      for (int32_t i = start; i < end; ++i) StoreU32(p, uint32_t(StatementLine(statements[i])));
    } else {
      for (int32_t i = start; i < end; ++i) StoreU32(p, uint32_t(records[i].line));
    }
    AdvanceStream(out, size_t(end - start) * 4);
  }
}

// Writes the whole file front to back: the planned header, then every
// section, each of which notes where it went; a section that did not land
// where the plan put it is fatal, so no file with a wrong header is kept.
void StreamProgs(const ProgsSections &s, OutputStream *out) {
  int32_t planned[kProgsHeaderFields] = {};
  PlanHeader(s, planned);
  uint8_t *p = StreamRoom(out, kProgsHeaderSize);
  for (int i = 0; i < kProgsHeaderFields; ++i) StoreU32(p, uint32_t(planned[i]));
  AdvanceStream(out, kProgsHeaderSize);

  int32_t header[kProgsHeaderFields] = {};
  WriteBanner(s, out);
  WriteStrings(s, out, header);
  WriteStatements(s, out, header);
  WriteFunctions(s, out, header);

  header[HdrGlobalDefsOffset] = Here(out);
  header[HdrGlobalDefCount] = s.numGlobalDefs;
  if (s.format.compressedLumps & LumpBitGlobalDefs) WriteCompressedLump(out);
  WriteDefs(s, s.globalDefs, s.numGlobalDefs, false, out);
  header[HdrFieldDefsOffset] = Here(out);
  header[HdrFieldDefCount] = s.numFieldDefs;
  if (s.format.compressedLumps & LumpBitFieldDefs) WriteCompressedLump(out);
  WriteDefs(s, s.fieldDefs, s.numFieldDefs, true, out);
  WriteGlobals(s, out, header);

  header[HdrBodilessOffset] = Here(out);
  header[HdrBodilessCount] = s.bodilessCount;
  if (s.bodilessNames && s.bodilessBytes > 0)
    PutStreamBytes(out, s.bodilessNames, size_t(s.bodilessBytes));
  if (s.bodilessCount && s.format.version != kProgsVersionExtended)
    HostPrint("WARNING: progs format cannot handle extern functions\n");

  if (s.lineNumbersInFile) {
    header[HdrLineNumbersOffset] = Here(out);
    if (s.format.compressedLumps & LumpBitLineNumbers)
      WriteCompressedLump(out);
    PutStatementLines(s, out);
  }
  WriteEmbeddedFiles(s, out, header);
  SetHeaderFormat(s, header);
  if (memcmp(header, planned, sizeof header) != 0)
    OutputFatalError("The progs file's sections are not where its header puts them");
}

// Lays the whole file out into a vector.
void SerializeProgs(const ProgsSections &s, std::vector<uint8_t> &file) {
  file.clear();
  OutputStream out;
  OpenMemoryStream(&out, &file);
  try {
    StreamProgs(s, &out);
  } catch (...) {
    AbandonOutputStream(&out);  // keeps what was laid out before the failure
    throw;
  }
  FinishOutputStream(&out);
}

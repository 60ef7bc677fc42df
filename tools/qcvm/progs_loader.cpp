// Reads a progs file of any layout into QcvmProgs, checking every offset, count and operand.
#include <cstdio>
#include <cstring>

#include "tools/qcvm/ops.h"
#include "tools/qcvm/progs.h"

namespace {

// Header field numbers.
enum {
  HdrVersion = 0, HdrCrc, HdrStatements, HdrNumStatements, HdrGlobalDefs, HdrNumGlobalDefs,
  HdrFieldDefs, HdrNumFieldDefs, HdrFunctions, HdrNumFunctions, HdrStrings, HdrNumStrings,
  HdrGlobals, HdrNumGlobals, HdrEntityFields, HdrFiles, HdrLines, HdrBodiless, HdrNumBodiless,
  HdrReserved1, HdrReserved2, HdrCompressed, HdrSecondary, HdrFieldCount
};

// The secondary version values of the two extended layouts.
constexpr uint32_t FourCc(const char* s) {
  return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
         uint32_t(uint8_t(s[3])) << 24;
}
constexpr uint32_t kSecondary16 = FourCc("1JEX") ^ FourCc("PROG");
constexpr uint32_t kSecondary32 = FourCc("1JEX") ^ FourCc("32B ");

// Entity field words above this are refused: no real program comes near it.
constexpr uint32_t kMaxEntityFields = 1u << 20;

// A bounded view of the file.
struct Reader {
  const uint8_t* data;
  size_t size;
};

// Little-endian 16-bit value at a byte offset already known to be in range.
uint32_t ReadU16(const Reader& r, size_t at) { return uint32_t(r.data[at]) | uint32_t(r.data[at + 1]) << 8; }

// Little-endian 32-bit value at a byte offset already known to be in range.
uint32_t ReadU32(const Reader& r, size_t at) {
  return uint32_t(r.data[at]) | uint32_t(r.data[at + 1]) << 8 | uint32_t(r.data[at + 2]) << 16 |
         uint32_t(r.data[at + 3]) << 24;
}

// Formats a loader message.
template <typename... Args>
bool Fail(std::string* error, const char* fmt, Args... args) {
  char buf[256];
  std::snprintf(buf, sizeof buf, fmt, args...);
  *error = buf;
  return false;
}

// Checks that count records of recordSize bytes at offset lie inside the file.
bool SectionFits(const Reader& r, int32_t offset, int32_t count, size_t recordSize) {
  if (offset < 0 || count < 0) return false;
  return uint64_t(offset) + uint64_t(count) * recordSize <= r.size;
}

// Bytes of one statement record in a layout.
size_t StatementRecordSize(QcvmLayout layout) {
  return layout == QcvmLayout16 ? 8 : layout == QcvmLayoutQtest ? 12 : 16;
}

// The opcode and the three operands of the statement record at a byte offset known to be in range.
void ReadStatementWords(const Reader& r, QcvmLayout layout, size_t at, uint32_t f[4]) {
  if (layout == QcvmLayoutQtest) at += 4;  // the source line comes first
  const bool narrow = layout == QcvmLayout16 || layout == QcvmLayoutQtest;
  for (int k = 0; k < 4; k++) f[k] = narrow ? ReadU16(r, at + size_t(k) * 2) : ReadU32(r, at + size_t(k) * 4);
}

// True when a call statement carries an argument in operand b or c (other than the parameter slot
// that the call reads anyway): only a Hexen II numbered call passes arguments there, a Quake call
// reads operand a alone, so the program numbers its calls the Hexen II way whatever its CRC.
bool CallsCarryArguments(const Reader& r, const int32_t* h, QcvmLayout layout) {
  const size_t recordSize = StatementRecordSize(layout);
  if (!SectionFits(r, h[HdrStatements], h[HdrNumStatements], recordSize)) return false;
  for (int32_t i = 0; i < h[HdrNumStatements]; i++) {
    uint32_t f[4];
    ReadStatementWords(r, layout, size_t(h[HdrStatements]) + size_t(i) * recordSize, f);
    if (f[0] < kQcvmOpCall1 || f[0] > kQcvmOpCall8) continue;
    if ((f[2] != 0 && f[2] != kQcvmOfsParm0) || (f[3] != 0 && f[3] != kQcvmOfsParm0 + 3)) return true;
  }
  return false;
}

// Reads the statements of any layout, renumbering Hexen II calls and checking operands.
bool ReadStatements(const Reader& r, const int32_t* h, QcvmProgs* p, std::string* error) {
  const size_t recordSize = StatementRecordSize(p->layout);
  const int32_t count = h[HdrNumStatements];
  if (!SectionFits(r, h[HdrStatements], count, recordSize))
    return Fail(error, "the statements (%d at offset %d) lie outside the file", count, h[HdrStatements]);
  p->statements.resize(size_t(count));
  if (p->layout == QcvmLayoutQtest) p->lines.resize(size_t(count));
  const bool narrow = p->layout == QcvmLayout16 || p->layout == QcvmLayoutQtest;
  const uint64_t numGlobals = p->globals.size();
  for (int32_t i = 0; i < count; i++) {
    size_t at = size_t(h[HdrStatements]) + size_t(i) * recordSize;
    uint32_t f[4];
    if (p->layout == QcvmLayoutQtest) p->lines[size_t(i)] = int32_t(ReadU32(r, at));
    ReadStatementWords(r, p->layout, at, f);
    uint32_t op = f[0];
    if (p->hexen2Calls && op >= kQcvmOpCall1 && op <= kQcvmOpCall8) op += kQcvmOpCall1H - kQcvmOpCall1;
    if (op >= kQcvmOpCount) return Fail(error, "statement %d: unknown instruction %u", i, op);
    const QcvmOperand kinds[3] = {g_qcvmOps[op].a, g_qcvmOps[op].b, g_qcvmOps[op].c};
    static const char* const names = "abc";
    for (int k = 0; k < 3; k++) {
      uint32_t v = f[k + 1];
      switch (kinds[k]) {
        case OpdR1: case OpdW1: case OpdM1: case OpdRUpTo3: case OpdAddr:
          if (v >= numGlobals)
            return Fail(error, "statement %d (%s): operand %c (%u) is outside the %u globals", i,
                        g_qcvmOps[op].name, names[k], v, unsigned(numGlobals));
          break;
        case OpdR3: case OpdW3: case OpdM3:
          if (uint64_t(v) + 3 > numGlobals)
            return Fail(error, "statement %d (%s): vector operand %c (%u) is outside the %u globals", i,
                        g_qcvmOps[op].name, names[k], v, unsigned(numGlobals));
          break;
        case OpdJump:
          if (narrow) v = uint32_t(int32_t(int16_t(uint16_t(v))));
          break;
        default:
          break;
      }
      f[k + 1] = v;
    }
    p->statements[size_t(i)] = QcvmStatement{op, f[1], f[2], f[3]};
  }
  return true;
}

// A 64-byte QTest record: the classic words with the parameter sizes
// widened to words. Parameter words that do not describe locals inside the
// globals (a record of another compiler that keeps them reserved, or uses
// them otherwise) are taken as none, so such a file still loads.
void ReadQtestFunction(const Reader& r, size_t at, int64_t globals, QcvmFunction* fn) {
  fn->name = int32_t(ReadU32(r, at + 16));
  fn->file = int32_t(ReadU32(r, at + 20));
  const int32_t parmStart = int32_t(ReadU32(r, at + 4)), locals = int32_t(ReadU32(r, at + 8));
  const int32_t numParms = int32_t(ReadU32(r, at + 24));
  if (parmStart < 0 || locals < 0 || int64_t(parmStart) + locals > globals || numParms < 0 || numParms > 8) return;
  uint8_t sizes[8] = {};
  int64_t words = 0;
  for (int k = 0; k < 8; k++) {
    const uint32_t size = ReadU32(r, at + 28 + size_t(k) * 4);
    if (size > 255) return;
    sizes[k] = uint8_t(size);
    if (k < numParms) words += size;
  }
  if (words > locals) return;
  fn->parmStart = parmStart;
  fn->locals = locals;
  fn->numParms = numParms;
  std::memcpy(fn->parmSize, sizes, sizeof sizes);
}

// Reads and checks the function records.
bool ReadFunctions(const Reader& r, const int32_t* h, QcvmProgs* p, std::string* error) {
  const bool qtest = p->layout == QcvmLayoutQtest;
  const size_t recordSize = qtest ? 64 : 36;
  const int32_t count = h[HdrNumFunctions];
  if (!SectionFits(r, h[HdrFunctions], count, recordSize))
    return Fail(error, "the functions (%d at offset %d) lie outside the file", count, h[HdrFunctions]);
  p->functions.resize(size_t(count));
  for (int32_t i = 0; i < count; i++) {
    const size_t at = size_t(h[HdrFunctions]) + size_t(i) * recordSize;
    QcvmFunction fn{};
    fn.firstStatement = int32_t(ReadU32(r, at));
    if (qtest) {
      ReadQtestFunction(r, at, int64_t(p->globals.size()), &fn);
    } else {
      fn.parmStart = int32_t(ReadU32(r, at + 4));
      fn.locals = int32_t(ReadU32(r, at + 8));
      fn.name = int32_t(ReadU32(r, at + 16));
      fn.file = int32_t(ReadU32(r, at + 20));
      fn.numParms = int32_t(ReadU32(r, at + 24));
      std::memcpy(fn.parmSize, r.data + at + 28, 8);
    }
    p->functions[size_t(i)] = fn;
    if (fn.firstStatement <= 0) continue;  // builtin (or the reserved record)
    if (fn.firstStatement >= int32_t(p->statements.size()))
      return Fail(error, "function %d starts at statement %d, beyond the %d statements", i, fn.firstStatement,
                  int32_t(p->statements.size()));
    if (fn.parmStart < 0 || fn.locals < 0 || int64_t(fn.parmStart) + fn.locals > int64_t(p->globals.size()))
      return Fail(error, "function %d: locals %d+%d are outside the %u globals", i, fn.parmStart, fn.locals,
                  unsigned(p->globals.size()));
    if (fn.numParms < 0 || fn.numParms > 8)
      return Fail(error, "function %d: bad parameter count %d", i, fn.numParms);
    int32_t words = 0;
    for (int k = 0; k < fn.numParms; k++) words += fn.parmSize[k];
    if (words > fn.locals) return Fail(error, "function %d: parameters (%d words) exceed its locals", i, words);
  }
  return true;
}

// Reads one table of definitions.
bool ReadDefs(const Reader& r, int32_t offset, int32_t count, QcvmLayout layout, std::vector<QcvmDef>* defs,
              const char* what, std::string* error) {
  const size_t recordSize = layout == QcvmLayout16 || layout == QcvmLayoutKk7 ? 8 : 12;
  if (!SectionFits(r, offset, count, recordSize))
    return Fail(error, "the %s (%d at offset %d) lie outside the file", what, count, offset);
  defs->resize(size_t(count));
  for (int32_t i = 0; i < count; i++) {
    const size_t at = size_t(offset) + size_t(i) * recordSize;
    QcvmDef d{};
    if (recordSize == 8) {
      d.type = ReadU16(r, at);
      d.offset = ReadU16(r, at + 2);
      d.name = int32_t(ReadU32(r, at + 4));
    } else if (layout == QcvmLayoutQtest) {
      d.type = ReadU32(r, at);
      d.name = int32_t(ReadU32(r, at + 4));
      d.offset = ReadU32(r, at + 8);
    } else {
      d.type = ReadU32(r, at);
      d.offset = ReadU32(r, at + 4);
      d.name = int32_t(ReadU32(r, at + 8));
    }
    (*defs)[size_t(i)] = d;
  }
  return true;
}

// Works out the layout from the version and the secondary version.
bool ChooseLayout(const int32_t* h, QcvmProgs* p, std::string* error) {
  p->version = h[HdrVersion];
  if (p->version == 6) {
    p->layout = QcvmLayout16;
  } else if (p->version == 3) {
    p->layout = QcvmLayoutQtest;
  } else if (p->version == 7) {
    const uint32_t secondary = uint32_t(h[HdrSecondary]);
    if (secondary == kSecondary16) p->layout = QcvmLayout16;
    else if (secondary == kSecondary32) p->layout = QcvmLayout32;
    else if (secondary == 0) p->layout = QcvmLayoutKk7;
    else return Fail(error, "unknown secondary version 0x%08x", secondary);
  } else {
    return Fail(error, "unknown progs version %d", p->version);
  }
  return true;
}

// Refuses tables that share bytes with each other or with the header (an empty table shares none); a table that
// does not fit the file is left to its reader, which says so.
bool CheckNoOverlap(const int32_t* h, QcvmLayout layout, int64_t headerBytes, size_t size, std::string* error) {
  struct Extent {
    int64_t begin, end;
    const char* what;
  };
  const int64_t statementSize = layout == QcvmLayout16 ? 8 : layout == QcvmLayoutQtest ? 12 : 16;
  const int64_t functionSize = layout == QcvmLayoutQtest ? 64 : 36;
  const int64_t defSize = layout == QcvmLayout16 || layout == QcvmLayoutKk7 ? 8 : 12;
  auto table = [h](int field, int countField, int64_t size, const char* what) {
    return Extent{h[field], h[field] + int64_t(h[countField]) * size, what};
  };
  const Extent extents[] = {{0, headerBytes, "header"},
                            table(HdrStatements, HdrNumStatements, statementSize, "statements"),
                            table(HdrFunctions, HdrNumFunctions, functionSize, "functions"),
                            table(HdrGlobalDefs, HdrNumGlobalDefs, defSize, "global definitions"),
                            table(HdrFieldDefs, HdrNumFieldDefs, defSize, "field definitions"),
                            table(HdrStrings, HdrNumStrings, 1, "strings"),
                            table(HdrGlobals, HdrNumGlobals, 4, "globals")};
  auto inside = [size](const Extent& e) { return e.begin >= 0 && e.begin < e.end && e.end <= int64_t(size); };
  for (const Extent& a : extents)
    for (const Extent& b : extents)
      if (&a < &b && inside(a) && inside(b) && a.begin < b.end && b.begin < a.end)
        return Fail(error, "the %s and the %s overlap", a.what, b.what);
  return true;
}

// The lowest offset at which a section of the classic header has content.
int64_t FirstSectionOffset(const Reader& r, const int32_t* h) {
  static const int kSections[][2] = {{HdrStatements, HdrNumStatements}, {HdrGlobalDefs, HdrNumGlobalDefs},
                                     {HdrFieldDefs, HdrNumFieldDefs},   {HdrFunctions, HdrNumFunctions},
                                     {HdrStrings, HdrNumStrings},       {HdrGlobals, HdrNumGlobals}};
  int64_t first = int64_t(r.size);
  for (const auto& section : kSections)
    if (h[section[1]] > 0 && h[section[0]] >= 0 && h[section[0]] < first) first = h[section[0]];
  return first;
}

// Reads the 15 classic header fields, then the extended ones where the file has them: always for
// version 7; for versions 6 and 3 only when the sections leave room for them and the words there
// read as a jexqcc file of those versions has them (reserved, compression and secondary version
// 0). Other compilers' files start their first section at offset 60. True when extended.
bool ReadHeader(const Reader& r, int32_t* h) {
  for (int i = 0; i < kQcvmClassicHeaderFields; i++) h[i] = int32_t(ReadU32(r, size_t(i) * 4));
  if (r.size < size_t(kQcvmHeaderBytes)) return false;
  int32_t extended[HdrFieldCount] = {};
  for (int i = kQcvmClassicHeaderFields; i < HdrFieldCount; i++) extended[i] = int32_t(ReadU32(r, size_t(i) * 4));
  if (h[HdrVersion] != 7) {
    if (FirstSectionOffset(r, h) < kQcvmHeaderBytes) return false;
    for (int i = HdrReserved1; i < HdrFieldCount; i++)
      if (extended[i] != 0) return false;
  }
  for (int i = kQcvmClassicHeaderFields; i < HdrFieldCount; i++) h[i] = extended[i];
  return true;
}

}  // namespace

// Loads a progs image from memory; on failure returns false with a message in *error.
bool LoadProgs(const uint8_t* data, size_t size, QcvmCallNumbering numbering, QcvmProgs* progs,
               std::string* error) {
  *progs = QcvmProgs{};
  const Reader r{data, size};
  if (size < size_t(kQcvmClassicHeaderBytes))
    return Fail(error, "file too short for a progs header (%u bytes)", unsigned(size));
  int32_t h[HdrFieldCount] = {};
  const bool extended = ReadHeader(r, h);
  if (h[HdrVersion] == 7 && !extended)
    return Fail(error, "file too short for a progs header (%u bytes)", unsigned(size));
  if (!ChooseLayout(h, progs, error)) return false;
  if (!CheckNoOverlap(h, progs->layout, extended ? kQcvmHeaderBytes : kQcvmClassicHeaderBytes, size, error))
    return false;
  if (h[HdrCompressed] != 0) return Fail(error, "compressed lumps (0x%x) are not supported", unsigned(h[HdrCompressed]));
  progs->crc = h[HdrCrc];
  const int crc = h[HdrCrc] & 0xffff;
  progs->hexen2Calls = numbering == QcvmCallsHexen2 ||
                       (numbering == QcvmCallsAuto && (crc == 38488 || crc == 26905 || crc == 14046 ||
                                                       CallsCarryArguments(r, h, progs->layout)));

  // Globals first: the statements are checked against them.
  if (!SectionFits(r, h[HdrGlobals], h[HdrNumGlobals], 4))
    return Fail(error, "the globals (%d at offset %d) lie outside the file", h[HdrNumGlobals], h[HdrGlobals]);
  if (uint32_t(h[HdrNumGlobals]) < kQcvmReservedGlobals)
    return Fail(error, "only %d globals: the %u reserved ones are missing", h[HdrNumGlobals], kQcvmReservedGlobals);
  progs->globals.resize(size_t(h[HdrNumGlobals]));
  for (size_t i = 0; i < progs->globals.size(); i++) progs->globals[i] = ReadU32(r, size_t(h[HdrGlobals]) + i * 4);

  if (!SectionFits(r, h[HdrStrings], h[HdrNumStrings], 1))
    return Fail(error, "the strings (%d bytes at offset %d) lie outside the file", h[HdrNumStrings], h[HdrStrings]);
  progs->strings.assign(data + h[HdrStrings], data + h[HdrStrings] + h[HdrNumStrings]);
  if (progs->strings.empty() || progs->strings.back() != '\0') progs->strings.push_back('\0');

  if (uint32_t(h[HdrEntityFields]) > kMaxEntityFields)
    return Fail(error, "bad entity field count %d", h[HdrEntityFields]);
  progs->entityFields = uint32_t(h[HdrEntityFields]);

  if (!ReadStatements(r, h, progs, error)) return false;
  if (!ReadFunctions(r, h, progs, error)) return false;
  if (!ReadDefs(r, h[HdrGlobalDefs], h[HdrNumGlobalDefs], progs->layout, &progs->globalDefs, "global definitions", error))
    return false;
  if (!ReadDefs(r, h[HdrFieldDefs], h[HdrNumFieldDefs], progs->layout, &progs->fieldDefs, "field definitions", error))
    return false;

  // In-file line numbers (debug builds): used for messages when present and whole.
  if (h[HdrLines] != 0 && SectionFits(r, h[HdrLines], int32_t(progs->statements.size()), 4)) {
    progs->lines.resize(progs->statements.size());
    for (size_t i = 0; i < progs->lines.size(); i++) progs->lines[i] = int32_t(ReadU32(r, size_t(h[HdrLines]) + i * 4));
  }
  // Embedded files are not needed to run: only their count is noted, when it can be read.
  if (h[HdrFiles] > 0 && SectionFits(r, h[HdrFiles], 1, 4)) {
    const int32_t n = int32_t(ReadU32(r, size_t(h[HdrFiles])));
    if (n > 0 && SectionFits(r, h[HdrFiles] + 4, n, 144)) progs->embeddedFiles = n;
  }
  return true;
}

// The string at a string-table offset of the program, or nullptr when the offset is invalid.
const char* ProgsString(const QcvmProgs& progs, int32_t offset) {
  if (offset < 0 || size_t(offset) >= progs.strings.size()) return nullptr;
  return progs.strings.data() + offset;
}

// The name of a function for messages ("?" when its name is unusable).
const char* ProgsFunctionName(const QcvmProgs& progs, int32_t function) {
  if (function < 0 || size_t(function) >= progs.functions.size()) return "?";
  const char* name = ProgsString(progs, progs.functions[size_t(function)].name);
  return name && *name ? name : "?";
}

// Index of the function with this name, or -1.
int32_t FindProgsFunction(const QcvmProgs& progs, const char* name) {
  for (size_t i = 1; i < progs.functions.size(); i++) {
    const char* n = ProgsString(progs, progs.functions[i].name);
    if (n && std::strcmp(n, name) == 0) return int32_t(i);
  }
  return -1;
}

// The definition with this name in a table, or nullptr.
const QcvmDef* FindProgsDef(const QcvmProgs& progs, const std::vector<QcvmDef>& defs, const char* name) {
  for (const QcvmDef& d : defs) {
    const char* n = ProgsString(progs, d.name);
    if (n && std::strcmp(n, name) == 0) return &d;
  }
  return nullptr;
}

// Takes source lines from a line-number side file ("LNOF", version 1) when it matches the program.
bool LoadLineNumbers(const uint8_t* data, size_t size, QcvmProgs* progs) {
  const Reader r{data, size};
  if (size < 24 || std::memcmp(data, "LNOF", 4) != 0 || ReadU32(r, 4) != 1) return false;
  if (ReadU32(r, 8) != progs->globalDefs.size() || ReadU32(r, 12) != progs->globals.size() ||
      ReadU32(r, 16) != progs->fieldDefs.size() || ReadU32(r, 20) != progs->statements.size())
    return false;
  if (!SectionFits(r, 24, int32_t(progs->statements.size()), 4)) return false;
  progs->lines.resize(progs->statements.size());
  for (size_t i = 0; i < progs->lines.size(); i++) progs->lines[i] = int32_t(ReadU32(r, 24 + i * 4));
  return true;
}

// The side file name for a progs file name: the extension replaced by ".lno" (".lno.gz" for ".gz" names).
std::string LineNumberFileName(const std::string& progsName) {
  std::string base = progsName;
  bool gz = false;
  auto strip = [&base]() {
    const size_t dot = base.rfind('.');
    const size_t slash = base.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    std::string ext = base.substr(dot);
    base.resize(dot);
    return ext;
  };
  if (strip() == ".gz") {
    gz = true;
    strip();
  }
  return base + ".lno" + (gz ? ".gz" : "");
}

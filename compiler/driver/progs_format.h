// The compiled program file ("progs" file) on disk: the header, the record
// layouts of every target, the line-number side file and the embedded
// files lump. All multi-byte values are little-endian.
#pragma once

#include <cstdint>

// Record layouts of the file.
enum ProgsLayout : int {
  Layout16 = 0,     // statements and definitions with 16-bit fields
  Layout32 = 1,     // all 32-bit
  LayoutKk7 = 2,    // 32-bit statements, 16-bit definitions
  LayoutQtest = 3,  // line-numbered statements, other definition order
  LayoutCount = 4
};

// The 23 signed 32-bit header fields, by index.
enum ProgsHeaderField : int {
  HdrVersion = 0,
  HdrCrc = 1,
  HdrStatementsOffset = 2,
  HdrStatementCount = 3,
  HdrGlobalDefsOffset = 4,
  HdrGlobalDefCount = 5,
  HdrFieldDefsOffset = 6,
  HdrFieldDefCount = 7,
  HdrFunctionsOffset = 8,
  HdrFunctionCount = 9,
  HdrStringsOffset = 10,
  HdrStringsSize = 11,
  HdrGlobalsOffset = 12,
  HdrGlobalCount = 13,
  HdrEntityFields = 14,
  HdrFilesOffset = 15,
  HdrLineNumbersOffset = 16,
  HdrBodilessOffset = 17,
  HdrBodilessCount = 18,
  HdrReserved19 = 19,
  HdrReserved20 = 20,
  HdrCompressedLumps = 21,
  HdrSecondaryVersion = 22,
  kProgsHeaderFields = 23,
  kProgsClassicHeaderFields = 15  // all a version 6 or 3 file needs to have
};

enum : int {
  kProgsHeaderSize = kProgsHeaderFields * 4,  // 92 bytes
  kProgsClassicHeaderSize = kProgsClassicHeaderFields * 4,  // 60 bytes
  kProgsVersionQtest = 3,
  kProgsVersionId = 6,
  kProgsVersionExtended = 7,
  kFunctionRecordSize = 36,
  kQtestFunctionRecordSize = 64,
  kMaxParmSizes = 8,
  kEmbeddedRecordSize = 144,
  kEmbeddedNameSize = 128,
  kAllLumpsCompressed = 255
};

// Bits of header field 21, one per lump stored compressed.
enum : int32_t {
  LumpBitStatements = 1,
  LumpBitGlobalDefs = 2,
  LumpBitFieldDefs = 4,
  LumpBitFunctions = 8,
  LumpBitStrings = 16,
  LumpBitGlobals = 32,
  LumpBitLineNumbers = 64
};

// Little-endian value of four bytes.
constexpr uint32_t FourBytes(const char (&text)[5]) {
  return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 |
         uint32_t(uint8_t(text[2])) << 16 | uint32_t(uint8_t(text[3])) << 24;
}

// Secondary versions (header field 22) of the extended targets.
constexpr uint32_t kSecondaryVersion16 = FourBytes("1JEX") ^ FourBytes("PROG");
constexpr uint32_t kSecondaryVersion32 = FourBytes("1JEX") ^ FourBytes("32B ");

// Lump storage methods.
enum LumpMethod : int {
  LumpStored = 0,     // as is
  LumpScrambled = 1,  // every byte combined with kLumpScrambleByte
  LumpZlib = 2        // not provided by this build
};

// The fixed byte of the scramble method.
constexpr uint8_t kLumpScrambleByte = 0xA5;

// Global definition type bits.
enum : uint32_t {
  DefSavedBit = 0x8000,   // a global the engine saves
  DefSharedBit = 0x4000,  // declared `shared`
  DefKindMask = 0x3FFF
};

// The line-number side file.
constexpr uint32_t kLnoMagic = FourBytes("LNOF");
enum : int { kLnoVersion = 1, kLnoHeaderSize = 24 };

// One statement with operands as final global offsets (all layouts).
struct ProgsStatement {
  uint32_t op, a, b, c;
  int32_t line;  // stored only by the QTest layout and the line tables
};

// One function record (both record sizes use the same fields; the QTest
// record has no parameter data).
struct ProgsFunction {
  int32_t firstStatement;  // minus the builtin number for builtins
  int32_t parmStart;
  int32_t locals;
  int32_t profile;  // reserved, 0
  int32_t name;     // string offset
  int32_t file;     // string offset
  int32_t numParms;
  uint8_t parmSize[kMaxParmSizes];
};

// One global or field definition record.
struct ProgsDef {
  uint32_t type;  // basic kind, plus the saved and shared bits
  uint32_t offset;
  int32_t name;  // string offset
};

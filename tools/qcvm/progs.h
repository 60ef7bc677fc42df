// The in-memory form of a loaded progs file, and the bounds-checked loader that builds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// On-disk record layouts a progs file can use.
enum QcvmLayout : int {
  QcvmLayout16 = 0,   // 16-bit statements and definitions (version 6, or 7 with the "PROG" secondary version)
  QcvmLayout32 = 1,   // 32-bit statements and definitions (version 7, "32B " secondary version)
  QcvmLayoutKk7 = 2,  // 32-bit statements, 16-bit definitions (version 7, no secondary version)
  QcvmLayoutQtest = 3 // version 3: line numbers in statements, 64-byte function records
};

// How calls with parameters are numbered: decided by the CRC unless forced.
enum QcvmCallNumbering : int { QcvmCallsAuto = 0, QcvmCallsQuake = 1, QcvmCallsHexen2 = 2 };

// The fixed global slots of the calling convention.
constexpr uint32_t kQcvmOfsReturn = 1;
constexpr uint32_t kQcvmOfsParm0 = 4;
constexpr uint32_t kQcvmReservedGlobals = 28;
constexpr int kQcvmHeaderBytes = 92;
// A version 6 or 3 file of another compiler has only the classic fields.
constexpr int kQcvmClassicHeaderFields = 15;
constexpr int kQcvmClassicHeaderBytes = kQcvmClassicHeaderFields * 4;

// One statement with its operands widened to 32 bits; jump operands are sign-extended.
struct QcvmStatement {
  uint32_t op;
  uint32_t a, b, c;
};

// One function record; builtins have firstStatement <= 0 (minus the builtin number).
struct QcvmFunction {
  int32_t firstStatement;
  int32_t parmStart;
  int32_t locals;
  int32_t name;
  int32_t file;
  int32_t numParms;
  uint8_t parmSize[8];
};

// One global or field definition.
struct QcvmDef {
  uint32_t type;
  uint32_t offset;
  int32_t name;
};

// A whole program as loaded.
struct QcvmProgs {
  int32_t version = 0;
  int32_t crc = 0;
  QcvmLayout layout = QcvmLayout16;
  bool hexen2Calls = false;
  std::vector<QcvmStatement> statements;
  std::vector<int32_t> lines;  // source line per statement, empty when the file has none
  std::vector<QcvmFunction> functions;
  std::vector<QcvmDef> globalDefs;
  std::vector<QcvmDef> fieldDefs;
  std::vector<char> strings;   // always ends with a NUL byte
  std::vector<uint32_t> globals;
  uint32_t entityFields = 0;
  int32_t embeddedFiles = 0;   // count of embedded files found (their contents are skipped)
};

// Loads a progs image from memory; on failure returns false with a message in *error.
bool LoadProgs(const uint8_t* data, size_t size, QcvmCallNumbering numbering, QcvmProgs* progs,
               std::string* error);

// Takes source lines from a line-number side file when it matches the program; false otherwise.
bool LoadLineNumbers(const uint8_t* data, size_t size, QcvmProgs* progs);

// The side file name for a progs file name: the extension replaced by ".lno" (".lno.gz" for ".gz" names).
std::string LineNumberFileName(const std::string& progsName);

// The string at a string-table offset of the program, or nullptr when the offset is invalid.
const char* ProgsString(const QcvmProgs& progs, int32_t offset);

// The name of a function for messages ("?" when its name is unusable).
const char* ProgsFunctionName(const QcvmProgs& progs, int32_t function);

// Index of the function with this name, or -1.
int32_t FindProgsFunction(const QcvmProgs& progs, const char* name);

// The definition with this name in a table, or nullptr.
const QcvmDef* FindProgsDef(const QcvmProgs& progs, const std::vector<QcvmDef>& defs, const char* name);

// A tiny assembler for tests: builds progs files of every layout statement by statement.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tools/qcvm/progs.h"

struct ProgsBuilder {
  std::vector<char> strings{'\0', '\0'};
  std::vector<uint32_t> globals = std::vector<uint32_t>(kQcvmReservedGlobals, 0);
  std::vector<QcvmStatement> statements{QcvmStatement{0, 0, 0, 0}};
  std::vector<QcvmFunction> functions{QcvmFunction{}};
  std::vector<QcvmDef> globalDefs{QcvmDef{}};
  std::vector<QcvmDef> fieldDefs{QcvmDef{}};
  uint32_t entityFields = 0;
  int32_t crc = 0;

  // Interns a string and returns its offset.
  int32_t Str(const std::string& s) {
    const int32_t at = int32_t(strings.size());
    strings.insert(strings.end(), s.begin(), s.end());
    strings.push_back('\0');
    return at;
  }
  // New globals holding a float, an integer, a vector, a string, or zeros.
  uint32_t Words(uint32_t n) {
    const uint32_t at = uint32_t(globals.size());
    globals.resize(globals.size() + n, 0);
    return at;
  }
  uint32_t Float(float f) {
    const uint32_t at = Words(1);
    globals[at] = std::bit_cast<uint32_t>(f);
    return at;
  }
  uint32_t Int(int32_t i) {
    const uint32_t at = Words(1);
    globals[at] = uint32_t(i);
    return at;
  }
  uint32_t Vec(float x, float y, float z) {
    const uint32_t at = Words(3);
    globals[at] = std::bit_cast<uint32_t>(x);
    globals[at + 1] = std::bit_cast<uint32_t>(y);
    globals[at + 2] = std::bit_cast<uint32_t>(z);
    return at;
  }
  uint32_t String(const std::string& s) { return Int(Str(s)); }
  // A named global of the given type and size.
  uint32_t Named(const std::string& name, uint32_t type, uint32_t words = 1) {
    const uint32_t at = Words(words);
    globalDefs.push_back(QcvmDef{type, at, Str(name)});
    return at;
  }
  // A named entity field; returns a global holding its offset.
  uint32_t Field(const std::string& name, uint32_t type, uint32_t words = 1) {
    const uint32_t ofs = entityFields;
    entityFields += words;
    fieldDefs.push_back(QcvmDef{type, ofs, Str(name)});
    return Int(int32_t(ofs));
  }
  // A builtin function; returns a global holding its function number.
  uint32_t Builtin(const std::string& name, int32_t number) {
    QcvmFunction f{};
    f.firstStatement = -number;
    f.name = Str(name);
    functions.push_back(f);
    return Int(int32_t(functions.size() - 1));
  }
  // Starts a compiled function at the next statement; returns its function number.
  int32_t Function(const std::string& name, uint32_t parmStart = 0, int32_t locals = 0,
                   std::vector<uint8_t> parmSizes = {}) {
    QcvmFunction f{};
    f.firstStatement = int32_t(statements.size());
    f.parmStart = int32_t(parmStart);
    f.locals = locals;
    f.name = Str(name);
    f.numParms = int32_t(parmSizes.size());
    for (size_t i = 0; i < parmSizes.size() && i < 8; i++) f.parmSize[i] = parmSizes[i];
    functions.push_back(f);
    return int32_t(functions.size() - 1);
  }
  // A global holding a function number.
  uint32_t FunctionRef(int32_t function) { return Int(function); }
  // Appends a statement; returns its index.
  int32_t Op(uint32_t op, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0) {
    statements.push_back(QcvmStatement{op, a, b, c});
    return int32_t(statements.size() - 1);
  }

  // Writes the file in a layout; version 7 16-bit files need sixteenBitV7. With `classic` (versions 6
  // and 3) the header has only its 15 classic fields and the tables follow it at offset 60, as other
  // compilers write them.
  std::vector<uint8_t> Write(QcvmLayout layout, bool sixteenBitV7 = false, bool classic = false) const {
    std::vector<uint8_t> out(classic ? kQcvmClassicHeaderBytes : kQcvmHeaderBytes, 0);
    int32_t h[23] = {};
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; i++) out.push_back(uint8_t(v >> (8 * i))); };
    auto put16 = [&](uint32_t v) { out.push_back(uint8_t(v)); out.push_back(uint8_t(v >> 8)); };
    const bool narrowStatements = layout == QcvmLayout16 || layout == QcvmLayoutQtest;
    const bool narrowDefs = layout == QcvmLayout16 || layout == QcvmLayoutKk7;
    h[0] = layout == QcvmLayoutQtest ? 3 : (layout == QcvmLayout16 && !sixteenBitV7) ? 6 : 7;
    h[1] = crc;
    auto fourcc = [](const char* s) { uint32_t v; std::memcpy(&v, s, 4); return v; };
    if (layout == QcvmLayout16 && sixteenBitV7) h[22] = int32_t(fourcc("1JEX") ^ fourcc("PROG"));
    if (layout == QcvmLayout32) h[22] = int32_t(fourcc("1JEX") ^ fourcc("32B "));
    h[10] = int32_t(out.size());
    std::vector<char> padded = strings;
    while (padded.size() % 4) padded.push_back('\0');
    out.insert(out.end(), padded.begin(), padded.end());
    h[11] = int32_t(padded.size());
    h[2] = int32_t(out.size());
    h[3] = int32_t(statements.size());
    for (size_t i = 0; i < statements.size(); i++) {
      const QcvmStatement& s = statements[i];
      if (layout == QcvmLayoutQtest) put32(uint32_t(i) * 10);
      if (narrowStatements) { put16(s.op); put16(s.a); put16(s.b); put16(s.c); }
      else { put32(s.op); put32(s.a); put32(s.b); put32(s.c); }
    }
    h[8] = int32_t(out.size());
    h[9] = int32_t(functions.size());
    for (const QcvmFunction& f : functions) {
      if (layout == QcvmLayoutQtest) {
        put32(uint32_t(f.firstStatement)); put32(uint32_t(f.parmStart)); put32(uint32_t(f.locals)); put32(0);
        put32(uint32_t(f.name)); put32(uint32_t(f.file)); put32(uint32_t(f.numParms));
        for (int i = 0; i < 8; i++) put32(f.parmSize[i]);
        put32(0);
      } else {
        put32(uint32_t(f.firstStatement)); put32(uint32_t(f.parmStart)); put32(uint32_t(f.locals)); put32(0);
        put32(uint32_t(f.name)); put32(uint32_t(f.file)); put32(uint32_t(f.numParms));
        out.insert(out.end(), f.parmSize, f.parmSize + 8);
      }
    }
    auto defs = [&](const std::vector<QcvmDef>& table) {
      for (const QcvmDef& d : table) {
        if (narrowDefs) { put16(d.type); put16(d.offset); put32(uint32_t(d.name)); }
        else if (layout == QcvmLayoutQtest) { put32(d.type); put32(uint32_t(d.name)); put32(d.offset); }
        else { put32(d.type); put32(d.offset); put32(uint32_t(d.name)); }
      }
    };
    h[4] = int32_t(out.size());
    h[5] = int32_t(globalDefs.size());
    defs(globalDefs);
    h[6] = int32_t(out.size());
    h[7] = int32_t(fieldDefs.size());
    defs(fieldDefs);
    h[12] = int32_t(out.size());
    h[13] = int32_t(globals.size());
    for (uint32_t g : globals) put32(g);
    h[14] = int32_t(entityFields);
    if (!classic) h[17] = int32_t(out.size());
    for (int i = 0; i < (classic ? kQcvmClassicHeaderFields : 23); i++) std::memcpy(out.data() + i * 4, &h[i], 4);
    return out;
  }
};

#include "tools/qcvm/vm.h"

// One finished test run: the loaded program stays alive with the VM that ran it.
struct QcvmTestRun {
  QcvmProgs progs;
  QcvmVm vm;
  std::string output;
  std::string loadError;
  QcvmResult result = QcvmFault;
  bool loaded = false;

  // Float, integer and string value of a global after the run.
  float F(uint32_t g) const { return std::bit_cast<float>(vm.mem[g]); }
  int32_t I(uint32_t g) const { return int32_t(vm.mem[g]); }
};

// Writes, loads and runs function "main" of a built program.
inline void RunBuilt(QcvmTestRun& run, const ProgsBuilder& b, QcvmLayout layout = QcvmLayout32,
                     QcvmOptions options = QcvmOptions{}, QcvmCallNumbering numbering = QcvmCallsAuto,
                     const char* entry = "main") {
  const std::vector<uint8_t> bytes = b.Write(layout);
  run.loaded = LoadProgs(bytes.data(), bytes.size(), numbering, &run.progs, &run.loadError);
  if (!run.loaded) return;
  InitVm(run.vm, run.progs, options);
  run.vm.capture = &run.output;
  run.result = RunVmFunction(run.vm, FindProgsFunction(run.progs, entry));
}

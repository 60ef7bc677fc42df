// Shared helpers of the progs writer and reader tests: a small set of
// sections laid out for any target, and a captured-output host.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "compiler/driver/driver.h"
#include "compiler/driver/progs_reader.h"
#include "compiler/driver/progs_writer.h"
#include "compiler/driver/session.h"
#include "tests/support/memory_run.h"

// A tiny program: strings, three statements, two functions, definitions,
// globals, one bodiless name and an embedded file.
struct SectionsFixture {
  std::vector<char> strings;
  ProgsStatement statements[3];
  ProgsFunction functions[2];
  ProgsDef globalDefs[3];
  ProgsDef fieldDefs[2];
  uint32_t globals[30];
  std::string bodiless{"ext1\0ext2\0", 10};
  std::string embeddedText{"datafile contents\n"};
  EmbeddedFile embedded[1];
  ProgsSections sections{};

  // Fills the sections for `format`.
  explicit SectionsFixture(const TargetResolution &format) {
    static const char kStrings[] = "\0\0main\0defs.qc\0health\0self";
    strings.assign(kStrings, kStrings + sizeof kStrings);
    statements[0] = ProgsStatement{0, 0, 0, 0, 0};
    statements[1] = ProgsStatement{6, 28, 29, 30, 12};
    statements[2] = ProgsStatement{0, 0, 0, 0, 13};
    functions[0] = ProgsFunction{};
    functions[1] = ProgsFunction{1, 28, 2, 0, 2, 7, 1, {1, 0, 0, 0, 0, 0, 0, 0}};
    globalDefs[0] = ProgsDef{};
    globalDefs[1] = ProgsDef{6, 28, 2};
    globalDefs[2] = ProgsDef{4 | DefSavedBit, 29, 22};
    fieldDefs[0] = ProgsDef{};
    fieldDefs[1] = ProgsDef{2, 0, 15};
    for (int i = 0; i < 30; ++i) globals[i] = uint32_t(i * 7);
    embedded[0] = EmbeddedFile{
        "maps/data.txt", reinterpret_cast<const uint8_t *>(embeddedText.data()),
        int32_t(embeddedText.size())};
    sections.format = format;
    sections.crc = 5927;
    sections.entityFields = 1;
    sections.banner = "Compiled [2026/01/01]. JEXQCC: Dec 28 2015";
    sections.strings = strings.data();
    sections.stringsSize = int32_t(strings.size());
    sections.statements = statements;
    sections.numStatements = 3;
    sections.functions = functions;
    sections.numFunctions = 2;
    sections.globalDefs = globalDefs;
    sections.numGlobalDefs = 3;
    sections.fieldDefs = fieldDefs;
    sections.numFieldDefs = 2;
    sections.globals = globals;
    sections.numGlobals = 30;
    sections.bodilessNames = bodiless.data();
    sections.bodilessBytes = int32_t(bodiless.size());
    sections.bodilessCount = 2;
    sections.lineNumbersInFile = format.target == TargetJexDbg;
    sections.embedded = embedded;
    sections.numEmbedded = 1;
  }
};

// The resolution a target gets for a small program.
inline TargetResolution SmallFormat(int target, bool layout32 = false) {
  TargetResolution r{target, Layout16, TargetHeaderVersion(target), 0, 0};
  if (target == TargetKk7) r.layout = LayoutKk7;
  if (target == TargetQtest) r.layout = LayoutQtest;
  if (TargetIsExtended(target)) {
    r.layout = layout32 ? Layout32 : Layout16;
    r.secondaryVersion = layout32 ? kSecondaryVersion32 : kSecondaryVersion16;
  }
  return r;
}

// Points the session at the memory host with empty captured output.
inline void UseMemoryHost() {
  ResetMemoryHost();
  ResetRun(MemoryHost(), 0, nullptr);
}

// Runs `body`, expecting a fatal compile error; returns the printed text.
template <typename Body>
std::string ExpectFatal(Body body) {
  g_memoryHost.printed.clear();
  bool thrown = false;
  try {
    body();
  } catch (const FatalCompileError &) {
    thrown = true;
  }
  EXPECT_TRUE(thrown) << "no fatal error";
  return g_memoryHost.printed;
}

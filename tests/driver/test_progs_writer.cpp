// The progs writer: target resolution, string interning, the layout of
// every target, lumps, the side file and whole programs written through
// the memory host and checked with the reader.
#include <gtest/gtest.h>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/codegen/values.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/options.h"
#include "compiler/driver/string_table.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/hash.h"
#include "compiler/language/lexer.h"
#include "compiler/language/text_loading.h"
#include "compiler/language/types.h"
#include "tests/driver/progs_test_fixture.h"

namespace {

// ---- Target resolution ----

TEST(ProgsWriterTargets, ResolvesEveryTarget) {
  struct Case {
    int target;
    int32_t globals;
    bool bodiless;
    int32_t compress;
    int verbosity;
    int finalTarget;
    ProgsLayout layout;
    int32_t version;
    uint32_t secondary;
    int32_t compressed;
    const char *printed;
  } cases[] = {
      {TargetId, 100, false, 0, 1, TargetId, Layout16, 6, 0, 0,
       "Progs should run on any QuakeC VM\n"},
      {TargetId, 100, false, 0, 0, TargetId, Layout16, 6, 0, 0, ""},
      {TargetId, 40000, false, 0, 0, TargetId, Layout16, 6, 0, 0,
       "Globals exceeds 32k - an enhanced QCVM will be required\n"},
      {TargetId, 70000, false, 0, 0, TargetJex, Layout32, 7,
       kSecondaryVersion32, 0,
       "Forcing target to JEX32 due to numpr_globals\n"
       "Using 32 bit target due to numpr_globals\n"},
      {TargetHexen2, 70000, false, 0, 0, TargetJexH2, Layout32, 7,
       kSecondaryVersion32, 0,
       "Forcing target to JEX32 due to numpr_globals\n"
       "Using 32 bit target due to numpr_globals\n"},
      {TargetHexen2, 100, true, 0, 0, TargetHexen2, Layout16, 6, 0, 0,
       "Warning: There are some functions without bodies.\n"
       "Progs execution requires a Hexen2 compatible HCVM\n"},
      {TargetDp, 100, false, 5, 1, TargetDp, Layout16, 7, kSecondaryVersion16,
       0, "DarkPlaces or JEX will be required\n"},
      {TargetJex, 100, false, 5, 1, TargetJex, Layout16, 7,
       kSecondaryVersion16, 255, "An JEX executor will be required\n"},
      {TargetJexDbg, 70000, false, 0, 0, TargetJexDbg, Layout32, 7,
       kSecondaryVersion32, 0, "Using 32 bit target due to numpr_globals\n"},
      {TargetJexH2, 100, false, 0, 0, TargetJexH2, Layout16, 7,
       kSecondaryVersion16, 0, ""},
      {TargetKk7, 70000, true, 0, 0, TargetKk7, LayoutKk7, 7, 0, 0,
       "Warning: There are some functions without bodies.\n"
       "Warning: Saving is not supported. Ensure all engine read fields and "
       "globals are defined early on.\n"
       "A KK compatible executor will be required (JEX/KK)\n"},
      {TargetQtest, 100, false, 0, 0, TargetQtest, LayoutQtest, 3, 0, 0,
       "Compiled QTest progs will most likely not work at all. YOU'VE BEEN "
       "WARNED!\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(TargetName(c.target)) + " " +
                 std::to_string(c.globals));
    UseMemoryHost();
    TargetResolution r;
    ResolveTarget({c.target, c.globals, c.bodiless, c.compress, c.verbosity},
                  &r);
    EXPECT_EQ(r.target, c.finalTarget);
    EXPECT_EQ(r.layout, c.layout);
    EXPECT_EQ(r.version, c.version);
    EXPECT_EQ(r.secondaryVersion, c.secondary);
    EXPECT_EQ(r.compressedLumps, c.compressed);
    EXPECT_EQ(g_memoryHost.printed, c.printed);
  }
}

TEST(ProgsWriterTargets, RefusesUnknownTarget) {
  UseMemoryHost();
  TargetResolution r;
  std::string printed =
      ExpectFatal([&] { ResolveTarget({8, 100, false, 0, 0}, &r); });
  EXPECT_NE(printed.find("invalid progs type chosen!"), std::string::npos);
}

// ---- Layout of every target ----

// Reads a file image, failing the test when it is refused.
ProgsFile ReadBack(const std::vector<uint8_t> &file) {
  ProgsFile progs;
  std::string error;
  EXPECT_TRUE(ReadProgs(file.data(), file.size(), &progs, &error)) << error;
  return progs;
}

TEST(ProgsWriterLayout, HeaderBannerAndSectionOrderForEveryTarget) {
  for (int target = 0; target < TargetCount; ++target) {
    for (bool wide : {false, true}) {
      if (wide && !TargetIsExtended(target)) continue;
      SCOPED_TRACE(std::string(TargetName(target)) + (wide ? " 32" : ""));
      UseMemoryHost();
      SectionsFixture fx(SmallFormat(target, wide));
      std::vector<uint8_t> file;
      SerializeProgs(fx.sections, file);
      ProgsFile p = ReadBack(file);
      const int32_t *h = p.header;
      ProgsLayout layout = fx.sections.format.layout;

      EXPECT_EQ(h[HdrVersion], TargetHeaderVersion(target));
      EXPECT_EQ(uint32_t(h[HdrSecondaryVersion]),
                fx.sections.format.secondaryVersion);
      EXPECT_EQ(h[HdrCrc], 5927);
      EXPECT_EQ(h[HdrEntityFields], 1);
      EXPECT_EQ(h[HdrReserved19], 0);
      EXPECT_EQ(h[HdrReserved20], 0);
      EXPECT_EQ(h[HdrCompressedLumps], 0);

      // Banner block: CR LF CR LF, the text, CR LF CR LF, zeros to 4.
      std::string banner = fx.sections.banner;
      std::string block = "\r\n\r\n" + banner + "\r\n\r\n";
      ASSERT_GE(file.size(), 92 + block.size());
      EXPECT_EQ(std::string(file.begin() + 92, file.begin() + 92 + block.size()),
                block);
      EXPECT_TRUE(p.hasBanner);
      EXPECT_EQ(p.banner, banner);
      int32_t bannerEnd = int32_t((92 + block.size() + 3) & ~size_t(3));
      for (int32_t i = 92 + int32_t(block.size()); i < bannerEnd; ++i)
        EXPECT_EQ(file[size_t(i)], 0);

      // Sections follow each other in file order without gaps.
      int32_t stringsSize = (fx.sections.stringsSize + 3) & ~3;
      EXPECT_EQ(h[HdrStringsOffset], bannerEnd);
      EXPECT_EQ(h[HdrStringsSize], stringsSize);
      EXPECT_EQ(h[HdrStatementsOffset], bannerEnd + stringsSize);
      EXPECT_EQ(h[HdrStatementCount], 3);
      EXPECT_EQ(h[HdrFunctionsOffset],
                h[HdrStatementsOffset] + 3 * ProgsStatementSize(layout));
      EXPECT_EQ(h[HdrFunctionCount], 2);
      EXPECT_EQ(h[HdrGlobalDefsOffset],
                h[HdrFunctionsOffset] + 2 * ProgsFunctionSize(layout));
      EXPECT_EQ(h[HdrGlobalDefCount], 3);
      EXPECT_EQ(h[HdrFieldDefsOffset],
                h[HdrGlobalDefsOffset] + 3 * ProgsDefSize(layout));
      EXPECT_EQ(h[HdrFieldDefCount], 2);
      EXPECT_EQ(h[HdrGlobalsOffset],
                h[HdrFieldDefsOffset] + 2 * ProgsDefSize(layout));
      EXPECT_EQ(h[HdrGlobalCount], 30);
      EXPECT_EQ(h[HdrBodilessOffset], h[HdrGlobalsOffset] + 30 * 4);
      EXPECT_EQ(h[HdrBodilessCount], 2);
      int32_t end = h[HdrBodilessOffset] + fx.sections.bodilessBytes;
      if (target == TargetJexDbg) {
        EXPECT_EQ(h[HdrLineNumbersOffset], end);
        EXPECT_EQ(p.lineNumbers, (std::vector<int32_t>{0, 12, 13}));
        end += 3 * 4;
      } else {
        EXPECT_EQ(h[HdrLineNumbersOffset], 0);
      }
      if (TargetIsExtended(target)) {
        // The embedded file's bytes, then the count word and its record.
        size_t size = fx.embeddedText.size();
        EXPECT_EQ(h[HdrFilesOffset], end + int32_t(size));
        ASSERT_EQ(p.embedded.size(), 1u);
        EXPECT_EQ(p.embedded[0].name, "maps/data.txt");
        EXPECT_EQ(p.embedded[0].method, 1);
        EXPECT_EQ(p.embedded[0].offset, end);
        EXPECT_EQ(std::string(p.embedded[0].data.begin(),
                              p.embedded[0].data.end()),
                  fx.embeddedText);
        EXPECT_NE(std::string(file.begin() + end, file.begin() + end + size),
                  fx.embeddedText);
        EXPECT_EQ(fx.embeddedText, "datafile contents\n");  // caller's copy
        end += int32_t(size) + 4 + kEmbeddedRecordSize;
      } else {
        EXPECT_EQ(h[HdrFilesOffset], 0);
      }
      EXPECT_EQ(int32_t(file.size()), end);
      bool warned = g_memoryHost.printed.find(
                        "WARNING: progs format cannot handle extern "
                        "functions\n") != std::string::npos;
      EXPECT_EQ(warned, TargetHeaderVersion(target) != 7);
    }
  }
}

TEST(ProgsWriterLayout, Hexen2CallNumbering) {
  struct Case {
    int target;
    uint32_t op, written;
  } cases[] = {{TargetHexen2, OP_CALL2H, OP_CALL2},
               {TargetJexH2, OP_CALL8H, OP_CALL8},
               {TargetJex, OP_CALL2H, OP_CALL2H},
               {TargetId, OP_CALL3, OP_CALL3}};
  for (const Case &c : cases) {
    UseMemoryHost();
    SectionsFixture fx(SmallFormat(c.target));
    fx.statements[1].op = c.op;
    std::vector<uint8_t> file;
    SerializeProgs(fx.sections, file);
    EXPECT_EQ(ReadBack(file).statements[1].op, c.written) << c.target;
  }
  for (int target : {TargetHexen2, TargetJexH2}) {
    UseMemoryHost();
    SectionsFixture fx(SmallFormat(target));
    fx.statements[1].op = OP_CALL1;
    std::vector<uint8_t> file;
    std::string printed = ExpectFatal([&] { SerializeProgs(fx.sections, file); });
    EXPECT_NE(printed.find("Target switching produced incompatible instructions"),
              std::string::npos);
  }
}

TEST(ProgsWriterLayout, FieldOffsetOverflowsOnlyIn16BitDefinitions) {
  for (ProgsLayout layout : {Layout16, LayoutKk7, Layout32}) {
    UseMemoryHost();
    TargetResolution format = SmallFormat(
        layout == LayoutKk7 ? TargetKk7 : TargetJex, layout == Layout32);
    SectionsFixture fx(format);
    fx.fieldDefs[1].offset = 70000;
    std::vector<uint8_t> file;
    SerializeProgs(fx.sections, file);
    ProgsFile p = ReadBack(file);
    bool narrow = layout != Layout32;
    EXPECT_EQ(p.fieldDefs[1].offset, narrow ? 0u : 70000u);
    EXPECT_EQ(g_memoryHost.printed.find(
                  "Offset for field health overflowed 16 bits.\n") !=
                  std::string::npos,
              narrow);
  }
}

TEST(ProgsWriterLayout, CompressedLumpsFailWithTheMissingMethod) {
  UseMemoryHost();
  TargetResolution format = SmallFormat(TargetJex);
  format.compressedLumps = kAllLumpsCompressed;
  SectionsFixture fx(format);
  std::vector<uint8_t> file;
  std::string printed = ExpectFatal([&] { SerializeProgs(fx.sections, file); });
  EXPECT_NE(printed.find("ZLIB compression not supported in this build"),
            std::string::npos);
  // The failure comes at the string table, the first lump: only the header,
  // the banner and the stored-size placeholder were written.
  size_t bannerEnd = (92 + 8 + strlen(fx.sections.banner) + 3) & ~size_t(3);
  EXPECT_EQ(file.size(), bannerEnd + 4);
}

TEST(ProgsWriterLayout, LumpMethods) {
  UseMemoryHost();
  const uint8_t text[] = {'a', 'b', 0, 0xFF};
  std::vector<uint8_t> out;
  EXPECT_EQ(WriteLump(4, LumpStored, text, out), 4);
  EXPECT_EQ(WriteLump(4, LumpScrambled, text, out), 4);
  ASSERT_EQ(out.size(), 8u);
  EXPECT_TRUE(std::equal(text, text + 4, out.begin()));
  EXPECT_FALSE(std::equal(text, text + 4, out.begin() + 4));
  uint8_t decoded[4];
  const char *error = nullptr;
  ASSERT_TRUE(DecodeLump(out.data() + 4, 4, 4, LumpScrambled, decoded, &error));
  EXPECT_TRUE(std::equal(text, text + 4, decoded));
  EXPECT_FALSE(DecodeLump(out.data(), 3, 4, LumpStored, decoded, &error));
  EXPECT_STREQ(error, "lengths do not match");
  EXPECT_FALSE(DecodeLump(out.data(), 4, 4, 2, decoded, &error));
  EXPECT_STREQ(error, "Bad file encryption routine\n");
  std::string printed = ExpectFatal([&] { WriteLump(4, 2, text, out); });
  EXPECT_NE(printed.find("ZLIB compression not supported in this build"),
            std::string::npos);
  printed = ExpectFatal([&] { WriteLump(4, 3, text, out); });
  EXPECT_NE(printed.find("Wierd method"), std::string::npos);
}

// ---- Side file ----

TEST(ProgsWriterSideFile, NameDerivation) {
  struct Case {
    const char *output, *expected;
  } cases[] = {{"progs.dat", "progs.lno"},
               {"progs.dat.gz", "progs.lno.gz"},
               {"progs", "progs.lno"},
               {"progs.gz", "progs.lno.gz"},
               {"dir.v2/progs", "dir.v2/progs.lno"},
               {"dir.v2\\progs", "dir.v2\\progs.lno"},
               {"../out/qwprogs.dat", "../out/qwprogs.lno"}};
  for (const Case &c : cases) {
    char name[1100];
    ASSERT_TRUE(LineNumberFileName(c.output, name, sizeof name)) << c.output;
    EXPECT_STREQ(name, c.expected);
  }
  char name[1100];
  std::string longest(1016, 'a'), tooLong(1017, 'a');
  EXPECT_TRUE(LineNumberFileName((longest + ".dat").c_str(), name, sizeof name));
  EXPECT_FALSE(LineNumberFileName((tooLong + ".dat").c_str(), name, sizeof name));
  EXPECT_FALSE(LineNumberFileName("progs.dat", name, 5));
}

// ---- Whole programs ----

// A compile's tables set up by hand, with the system definitions.
class ProgsWriterProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    UseMemoryHost();
    ASSERT_TRUE(ReserveHunk());
    ResetLimits(g_session.limits);
    g_session.verbosity = 0;
    g_session.functionsWithoutBodies = false;
    g_session.optres = OptimisationResults{};
    ResetFlagDefaults();
    ResetOptimisationDefaults();
    ResetWarningDefaults(false);
    g_diag.errorCount = 0;
    SelectHashOps(false);
    const CompilerLimits &l = g_session.limits;
    g_program = ProgramTables{};
    g_program.strings = static_cast<char *>(HunkAlloc(size_t(l.maxStrings)));
    g_program.statements = static_cast<QccStatement *>(
        HunkAlloc(sizeof(QccStatement) * size_t(l.maxStatements)));
    g_program.functions = static_cast<QccFunction *>(
        HunkAlloc(sizeof(QccFunction) * size_t(l.maxFunctions)));
    g_program.globals = static_cast<uint32_t *>(
        HunkAlloc(sizeof(uint32_t) * (size_t(l.maxRegs) + 131072)));
    g_program.stringsSize = 2;
    g_program.numStatements = 1;
    g_program.numFunctions = 1;
    g_program.numGlobals = 1;
    ResetStringTable();
    InitTypes(l.maxTypes);
    InitDefinitions(1024);
    ResetTemps();
    g_loadedFiles = nullptr;
    g_compressLevel = 0;
    snprintf(g_copyrightText, sizeof g_copyrightText, "test banner");
    g_targetOption = TargetId;
    snprintf(g_session.outputFile, sizeof g_session.outputFile, "progs.dat");
    g_lexer.fileName = "defs.qc";
    g_lexer.fileNameOffset = InternString("defs.qc");
    g_lexer.line = 1;
  }

  // The system definitions: return and parm0 ... parm7.
  void MakeSystemDefs() {
    MakeDef(type_vector, "return", nullptr, 0, nullptr, 0, true, 0);
    for (int i = 0; i < 8; ++i) {
      char name[8];
      snprintf(name, sizeof name, "parm%i", i);
      MakeDef(type_vector, name, nullptr, 0, nullptr, 0, true, 0);
    }
  }

  // Appends a statement.
  void Emit(int op, QccDef *a, QccDef *b, QccDef *c) {
    QccStatement &st = g_program.statements[g_program.numStatements++];
    st = QccStatement{op, {a, 0, nullptr}, {b, 0, nullptr}, {c, 0, nullptr},
                      g_program.numStatements * 10};
  }

  // The written file, read back.
  ProgsFile Written(const char *name = "progs.dat") {
    const std::string *data = FindMemoryFile(name);
    EXPECT_NE(data, nullptr) << name;
    ProgsFile p{};
    if (!data) return p;
    std::string error;
    EXPECT_TRUE(ReadProgs(reinterpret_cast<const uint8_t *>(data->data()),
                          data->size(), &p, &error))
        << error;
    return p;
  }

  // The global definition named `name`, or null.
  static const ProgsDef *GlobalDef(const ProgsFile &p, const char *name) {
    for (const ProgsDef &d : p.globalDefs)
      if (!strcmp(ProgsString(p, d.name), name)) return &d;
    return nullptr;
  }

  bool Printed(const std::string &text) {
    return g_memoryHost.printed.find(text) != std::string::npos;
  }
};

TEST_F(ProgsWriterProgram, SystemDefinitionsOnlyForEveryTarget) {
  for (int target = 0; target < TargetCount; ++target) {
    SCOPED_TRACE(TargetName(target));
    SetUp();
    MakeSystemDefs();
    g_targetOption = TargetFormat(target);
    ASSERT_TRUE(WriteProgs(4321));
    ProgsFile p = Written();
    EXPECT_EQ(p.header[HdrVersion], TargetHeaderVersion(target));
    EXPECT_EQ(p.header[HdrCrc], 4321);
    EXPECT_EQ(p.header[HdrGlobalCount], 28);
    EXPECT_EQ(p.header[HdrStatementCount], 1);
    EXPECT_EQ(p.header[HdrFunctionCount], 1);
    EXPECT_EQ(p.header[HdrGlobalDefCount], 10);
    EXPECT_EQ(p.header[HdrFieldDefCount], 1);
    EXPECT_EQ(p.banner, "test banner");
    const char *names[] = {"return", "parm0", "parm1", "parm2", "parm3",
                           "parm4", "parm5", "parm6", "parm7"};
    for (int k = 0; k < 9; ++k) {
      const ProgsDef *d = GlobalDef(p, names[k]);
      ASSERT_NE(d, nullptr) << names[k];
      EXPECT_EQ(d->offset, uint32_t(1 + 3 * k));
      EXPECT_EQ(d->type & DefKindMask, uint32_t(kTypeVector));
    }
    EXPECT_TRUE(Printed(std::string("Compile finished: progs.dat (") +
                        TargetName(target) + " format)\n"));
    const std::string *lno = FindMemoryFile("progs.lno");
    if (target == TargetJexDbg) {
      EXPECT_EQ(lno, nullptr);
      EXPECT_NE(p.header[HdrLineNumbersOffset], 0);
      EXPECT_EQ(p.lineNumbers.size(), 1u);
      continue;
    }
    ASSERT_NE(lno, nullptr);
    LineNumberFile lines;
    std::string error;
    ASSERT_TRUE(ReadLineNumberFile(reinterpret_cast<const uint8_t *>(lno->data()),
                                   lno->size(), &lines, &error));
    EXPECT_EQ(lines.numGlobalDefs, 10);
    EXPECT_EQ(lines.numGlobals, 28);
    EXPECT_EQ(lines.numFieldDefs, 1);
    EXPECT_EQ(lines.numStatements, 1);
  }
}

TEST_F(ProgsWriterProgram, NothingToWrite) {
  EXPECT_FALSE(WriteProgs(0));
  EXPECT_EQ(g_memoryHost.printed, "nothing to write\n");
  EXPECT_TRUE(g_memoryHost.writtenFiles.empty());
}

TEST_F(ProgsWriterProgram, SideFileFollowsOutputNameAndFilenamesOption) {
  MakeSystemDefs();
  snprintf(g_session.outputFile, sizeof g_session.outputFile, "out/qw.dat.gz");
  ASSERT_TRUE(WriteProgs(0));
  EXPECT_NE(FindMemoryFile("out/qw.lno.gz"), nullptr);

  SetUp();
  MakeSystemDefs();
  SetOptimisation(OptFilenames, true);
  ASSERT_TRUE(WriteProgs(0));
  EXPECT_EQ(g_memoryHost.writtenFiles, std::vector<std::string>{"progs.dat"});
}

TEST_F(ProgsWriterProgram, StorageOfGlobalsArraysAndFields) {
  MakeSystemDefs();
  MakeDef(type_float, "lonely", nullptr, 0, nullptr, 0, true, kDefSaved);
  MakeDef(type_vector, "lonelyv", nullptr, 0, nullptr, 0, true, kDefSaved);
  QccDef *array = MakeDef(type_float, "table", nullptr, 3, nullptr, 0, true, 0);
  array->value[1] = 0x40000000;  // 2.0f in table[1]
  QccDef *vec = MakeDef(type_vector, "origin", nullptr, 0, nullptr, 0, true,
                        kDefSaved);
  QccDef *health = MakeDef(FieldOf(type_float), "health", nullptr, 0, nullptr,
                           0, true, kDefConstant);
  health->initialised = 1;
  health->value[0] = 5;
  g_program.numFields = 6;
  QccDef *table1 = array->next->next;  // table[1]
  QccDef *originY = vec->next->next;   // origin_y
  Emit(OP_ADD_F, table1, originY, originY);
  vec->referenced = true;
  array->referenced = true;
  ASSERT_TRUE(WriteProgs(0));
  ProgsFile p = Written();

  // table: a length word (3 - 1), then three words, from word 28.
  EXPECT_EQ(p.globals[28], 2u);
  const ProgsDef *t1 = GlobalDef(p, "table[1]");
  ASSERT_NE(t1, nullptr);
  EXPECT_EQ(t1->offset, 30u);
  EXPECT_EQ(p.globals[30], 0x40000000u);
  EXPECT_EQ(GlobalDef(p, "table"), nullptr);  // its elements are written
  const ProgsDef *origin = GlobalDef(p, "origin");
  ASSERT_NE(origin, nullptr);
  EXPECT_EQ(origin->offset, 32u);
  EXPECT_EQ(origin->type, uint32_t(kTypeVector) | DefSavedBit);
  EXPECT_EQ(p.statements[1].a, 30u);
  EXPECT_EQ(p.statements[1].b, 33u);  // origin_y
  // The field constant: a field definition with its value, and a global.
  ASSERT_EQ(p.fieldDefs.size(), 2u);
  EXPECT_STREQ(ProgsString(p, p.fieldDefs[1].name), "health");
  EXPECT_EQ(p.fieldDefs[1].offset, 5u);
  EXPECT_EQ(p.fieldDefs[1].type, uint32_t(kTypeFloat));
  EXPECT_EQ(p.header[HdrEntityFields], 6);
  EXPECT_NE(GlobalDef(p, "health"), nullptr);
  EXPECT_EQ(GlobalDef(p, "lonely"), nullptr);
  EXPECT_EQ(GlobalDef(p, "lonelyv"), nullptr);
  // Unreferenced globals got no storage and were reported once each (the
  // vector's components are not reported apart from it).
  EXPECT_TRUE(Printed("float lonely  no references."));
  EXPECT_TRUE(Printed("vector lonelyv  no references."));
  size_t reports = 0;
  for (size_t at = g_memoryHost.printed.find("no references.");
       at != std::string::npos;
       at = g_memoryHost.printed.find("no references.", at + 1))
    ++reports;
  EXPECT_EQ(reports, 2u);
  EXPECT_EQ(p.header[HdrGlobalCount], 36);  // health's word ends it
}

TEST_F(ProgsWriterProgram, SavedUnionKeepsBitOnFirstOnly) {
  MakeSystemDefs();
  QccDef *v = MakeDef(type_vector, "pos", nullptr, 0, nullptr, 0, true,
                      kDefSaved);
  QccDef *f = MakeDef(type_float, "posx", nullptr, 0, v, 0, true, kDefSaved);
  QccDef *e = MakeDef(type_entity, "owner", nullptr, 0, v, 1, true, kDefSaved);
  v->referenced = f->referenced = e->referenced = true;
  Emit(OP_ADD_F, f, f, f);
  ASSERT_TRUE(WriteProgs(0));
  ProgsFile p = Written();
  const ProgsDef *pos = GlobalDef(p, "pos"), *posx = GlobalDef(p, "posx");
  ASSERT_TRUE(pos && posx);
  EXPECT_EQ(pos->offset, posx->offset);
  EXPECT_NE(pos->type & DefSavedBit, 0u);
  EXPECT_EQ(posx->type & DefSavedBit, 0u);
  EXPECT_FALSE(Printed("Mismatched union global types (pos and posx)"));
  EXPECT_FALSE(Printed("Mismatched union global types (pos and owner)"));
}

TEST_F(ProgsWriterProgram, MismatchedUnionOfSavedGlobals) {
  MakeSystemDefs();
  QccDef *a = MakeDef(type_float, "speed", nullptr, 0, nullptr, 0, true,
                      kDefSaved);
  QccDef *b = MakeDef(type_entity, "target", nullptr, 0, a, 0, true, kDefSaved);
  a->referenced = b->referenced = true;
  Emit(OP_ADD_F, a, a, a);
  // Fields sharing a word: kinds differ, neither a vector.
  const char *names[] = {"frags", "enemy", "angles"};
  QccType *types[] = {FieldOf(type_float), FieldOf(type_entity),
                      FieldOf(type_vector)};
  for (int i = 0; i < 3; ++i) {
    QccDef *field = MakeDef(types[i], names[i], nullptr, 0, nullptr, 0, true,
                            kDefConstant);
    field->referenced = true;
    for (uint32_t w = 0; w < field->storageSize; ++w) field->value[w] = 3 + w;
  }
  ASSERT_TRUE(WriteProgs(0));
  EXPECT_TRUE(Printed("Mismatched union global types (speed and target)"));
  EXPECT_TRUE(Printed("Mismatched union field types (frags and enemy @3)"));
  EXPECT_TRUE(Printed("Mismatched union field types (enemy and frags @3)"));
  EXPECT_FALSE(Printed("(frags and angles"));
  EXPECT_FALSE(Printed("(angles and frags"));
  // angles_x is a float at word 3 too: same kind as frags, so no report.
  EXPECT_TRUE(Printed("(enemy and angles_x @3)"));
}

TEST_F(ProgsWriterProgram, FunctionRecords) {
  MakeSystemDefs();
  QccType *fnType = NewType("", kTypeFunction, false);
  fnType->target = type_void;
  fnType->paramCount = 2;
  fnType->params = static_cast<QccParam *>(HunkAlloc(2 * sizeof(QccParam)));
  fnType->params[0].type = type_vector;
  fnType->params[1].type = type_float;
  QccDef *fn = MakeDef(fnType, "think", nullptr, 0, nullptr, 0, true,
                       kDefConstant);
  QccDef *builtinDef = MakeDef(fnType, "sound", nullptr, 0, nullptr, 0, true,
                               kDefConstant);
  QccFunction &body = g_program.functions[g_program.numFunctions++];
  QccFunction &builtin = g_program.functions[g_program.numFunctions++];
  fn->value[0] = 1;
  builtinDef->value[0] = 2;
  fn->initialised = builtinDef->initialised = 1;
  body = QccFunction{0, 1, 0, "world.qc", 7, "think", nullptr, fnType, fn,
                     nullptr, 0};
  builtin = QccFunction{8, -1, 0, "defs.qc", 3, "sound", nullptr, fnType,
                        builtinDef, nullptr, 0};
  QccDef *dir = MakeDef(type_vector, "dir", &body, 0, nullptr, 0, true, kDefUsed);
  QccDef *speed = MakeDef(type_float, "speed", &body, 0, nullptr, 0, true,
                          kDefUsed);
  QccDef *tmp = MakeDef(type_float, "tmp", &body, 0, nullptr, 0, true, 0);
  body.parameters = dir;
  Emit(OP_ADD_F, speed, tmp, tmp);
  Emit(OP_DONE, nullptr, nullptr, nullptr);
  ASSERT_TRUE(WriteProgs(0));
  ProgsFile p = Written();
  ASSERT_EQ(p.functions.size(), 3u);
  const ProgsFunction &r = p.functions[1];
  EXPECT_EQ(r.firstStatement, 1);
  EXPECT_STREQ(ProgsString(p, r.name), "think");
  EXPECT_STREQ(ProgsString(p, r.file), "world.qc");
  EXPECT_EQ(r.numParms, 2);
  EXPECT_EQ(r.parmSize[0], 3);
  EXPECT_EQ(r.parmSize[1], 1);
  EXPECT_EQ(r.locals, 5);
  const ProgsDef *dirDef = GlobalDef(p, "dir");
  ASSERT_NE(dirDef, nullptr);
  EXPECT_EQ(r.parmStart, int32_t(dirDef->offset));
  EXPECT_EQ(p.functions[2].firstStatement, -8);
  EXPECT_EQ(p.functions[2].numParms, 2);
  EXPECT_EQ(p.functions[2].locals, 0);
  EXPECT_STREQ(ProgsString(p, p.functions[2].name), "sound");
}

TEST_F(ProgsWriterProgram, LargeProgramsAndTheLayoutTheyGet) {
  struct Case {
    int target;
    int32_t words;
    ProgsLayout layout;
    const char *finished;
  } cases[] = {
      {TargetId, 40000, Layout16, "Compile finished: progs.dat (id format)\n"},
      {TargetId, 70000, Layout32, "Compile finished: progs.dat (jex format)\n"},
      {TargetHexen2, 70000, Layout32,
       "Compile finished: progs.dat (jexh2 format)\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.finished);
    SetUp();
    MakeSystemDefs();
    g_targetOption = TargetFormat(c.target);
    QccDef *big = MakeDef(type_float, "big", nullptr, c.words, nullptr, 0,
                          true, 0);
    QccDef *last = g_program.defTail;  // the last element
    Emit(OP_ADD_F, last, last, last);
    big->referenced = true;
    ASSERT_TRUE(WriteProgs(0));
    EXPECT_TRUE(Printed(c.finished));
    ProgsFile p = Written();
    EXPECT_EQ(p.layout, c.layout);
    uint32_t lastWord = 28u + 1 + uint32_t(c.words) - 1;
    EXPECT_EQ(p.statements[1].a, lastWord);
    EXPECT_EQ(p.header[HdrGlobalCount], int32_t(lastWord + 1));
    if (c.layout == Layout32) {
      EXPECT_EQ(p.header[HdrVersion], 7);
      EXPECT_EQ(uint32_t(p.header[HdrSecondaryVersion]), kSecondaryVersion32);
    } else {
      EXPECT_TRUE(Printed(
          "Globals exceeds 32k - an enhanced QCVM will be required\n"));
    }
  }
}

TEST_F(ProgsWriterProgram, CompressionPragmaFailsOnJexOnly) {
  MakeSystemDefs();
  g_compressLevel = 9;
  g_targetOption = TargetDp;
  EXPECT_TRUE(WriteProgs(0));
  SetUp();
  MakeSystemDefs();
  g_compressLevel = 9;
  g_targetOption = TargetJex;
  std::string printed = ExpectFatal([] { WriteProgs(0); });
  EXPECT_NE(printed.find("ZLIB compression not supported in this build"),
            std::string::npos);
}

// ---- String interning ----

TEST_F(ProgsWriterProgram, StringInterningSharesTails) {
  SetOptimisation(OptNoduplicatestrings, true);
  int32_t health = InternString("health");
  EXPECT_EQ(InternString("health"), health);
  EXPECT_EQ(InternString("alth"), health + 2);
  EXPECT_STREQ(StringAt(health + 2), "alth");
  EXPECT_EQ(g_session.optres.noduplicatestrings, 7 + 5);
  EXPECT_EQ(InternString(""), 1);
  SetFlag(FlagNullemptystr, true);
  EXPECT_EQ(InternString(""), 0);
  // A string appended to the table by other code is found as well.
  int32_t at = g_program.stringsSize;
  memcpy(g_program.strings + at, "direct", 7);
  g_program.stringsSize += 7;
  EXPECT_EQ(InternString("rect"), at + 2);

  SetOptimisation(OptNoduplicatestrings, false);
  int32_t size = g_program.stringsSize;
  EXPECT_EQ(InternString("health"), size);
  int32_t immediate = InternString("IMMEDIATE");
  EXPECT_EQ(InternString("IMMEDIATE"), immediate);
}

TEST_F(ProgsWriterProgram, StringTableLimitIsFatal) {
  g_session.limits.maxStrings = 16;
  g_program.stringsSize = 2;
  ResetStringTable();
  EXPECT_EQ(InternString("0123456789"), 2);
  std::string printed = ExpectFatal([] { InternString("abcdef"); });
  EXPECT_NE(printed.find("Too many strings - 20\nAdd \"MAX_STRINGS\" \"32768\" "
                         "to qcc.cfg"),
            std::string::npos);
  EXPECT_EQ(g_program.stringsSize, 13);
}

}  // namespace

namespace {

TEST_F(ProgsWriterProgram, ParmsFlagNamesShareTheSystemWords) {
  MakeSystemDefs();
  SetFlag(FlagParms, true);
  g_program.numGlobals = MakeParmDefinitions();
  ASSERT_TRUE(WriteProgs(0));
  ProgsFile p = Written();
  EXPECT_EQ(p.header[HdrGlobalCount], 28);
  for (const char *name : {"parm3", "PARM3"}) {
    const ProgsDef *d = GlobalDef(p, name);
    ASSERT_NE(d, nullptr) << name;
    EXPECT_EQ(d->offset, 13u) << name;
  }
}

TEST(ProgsWriterCompile, EmptyProjectThroughTheDriver) {
  ResetMemoryHost();
  SetMemoryFile("progs.src", "progs.dat\n");
  ASSERT_TRUE(RunMemoryCompile({}));
  const std::string *data = FindMemoryFile("progs.dat");
  ASSERT_NE(data, nullptr) << g_memoryHost.printed;
  ProgsFile p;
  std::string error;
  ASSERT_TRUE(ReadProgs(reinterpret_cast<const uint8_t *>(data->data()),
                        data->size(), &p, &error))
      << error;
  EXPECT_EQ(p.header[HdrVersion], 6);
  EXPECT_EQ(p.header[HdrGlobalCount], 28);
  EXPECT_EQ(p.banner.rfind("Compiled [", 0), 0u) << p.banner;
  EXPECT_NE(p.banner.find("]. JEXQCC: Dec 28 2015"), std::string::npos);
  EXPECT_NE(FindMemoryFile("progs.lno"), nullptr);
}

}  // namespace

namespace {

TEST_F(ProgsWriterProgram, PrecacheWarnings) {
  g_diag.warningState[40] = 1;
  g_diag.warningState[41] = 1;
  PrecacheUse models[] = {{"progs/a.mdl", true, false, "w.qc", 3},
                          {"progs/b.mdl", true, true, "w.qc", 4},
                          {"progs/c.mdl", false, true, "w.qc", 5}};
  PrecacheUse sounds[12];
  for (int i = 0; i < 12; ++i) sounds[i] = {"s.wav", true, false, "w.qc", 6};
  ReportPrecacheWarnings(models, 3, sounds, 1);
  const std::string &out = g_memoryHost.printed;
  EXPECT_TRUE(Printed(
      "Model \"progs/a.mdl\" was precached but not directly used (annotate the "
      "usage with the used_model intrinsic to silence this warning)"));
  EXPECT_FALSE(Printed("progs/b.mdl"));
  EXPECT_TRUE(Printed("Model \"progs/c.mdl\" was used but not precached"));
  EXPECT_TRUE(Printed("Sound \"s.wav\" was precached but not directly used"));
  EXPECT_FALSE(Printed("used_sound"));

  g_memoryHost.printed.clear();
  ReportPrecacheWarnings(nullptr, 0, sounds, 12);
  EXPECT_TRUE(Printed("used_sound intrinsic"));
  size_t shown = 0;
  for (size_t at = out.find("s.wav"); at != std::string::npos;
       at = out.find("s.wav", at + 1))
    ++shown;
  EXPECT_EQ(shown, 10u);
  EXPECT_TRUE(Printed("suppressed 2 more warnings about precaches."));
}

}  // namespace

namespace {

TEST_F(ProgsWriterProgram, TableLimits) {
  struct Case {
    int32_t CompilerLimits::*limit;
    int32_t value;
    const char *message;
  } cases[] = {
      {&CompilerLimits::maxGlobals, 5,
       "Too many globals - 10\nAdd \"MAX_GLOBALS\" \"32768\" to qcc.cfg"},
      {&CompilerLimits::maxStatements, 1,
       "Too many statements - 2\nAdd \"MAX_STATEMENTS\" \"32768\" to qcc.cfg"},
      {&CompilerLimits::maxRegs, 20,
       "numpr_globals exceeded MAX_REGS - you'll need to use more "
       "optimisations"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    SetUp();
    MakeSystemDefs();
    QccDef *ret = g_program.defHead->next;
    Emit(OP_DONE, ret, nullptr, nullptr);
    g_session.limits.*c.limit = c.value;
    std::string printed = ExpectFatal([] { WriteProgs(0); });
    EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
    EXPECT_TRUE(g_memoryHost.writtenFiles.empty());
  }
  // Too many fields is an error of the run; the file is still laid out.
  SetUp();
  MakeSystemDefs();
  for (const char *name : {"f1", "f2"}) {
    QccDef *field = MakeDef(FieldOf(type_float), name, nullptr, 0, nullptr, 0,
                            true, kDefConstant);
    field->referenced = true;
  }
  g_session.limits.maxFields = 2;
  ASSERT_TRUE(WriteProgs(0));
  EXPECT_TRUE(Printed("Too many fields. Limit is 2\n"));
  EXPECT_EQ(g_diag.errorCount, 1);
  EXPECT_EQ(Written().fieldDefs.size(), 2u);
}

}  // namespace

namespace {

TEST_F(ProgsWriterProgram, VerboseStatisticsAndListings) {
  MakeSystemDefs();
  QccDef *field = MakeDef(FieldOf(type_vector), "origin", nullptr, 0, nullptr,
                          0, true, kDefConstant);
  field->referenced = true;
  for (int i = 0; i < 3; ++i) field->value[i] = uint32_t(4 + i);
  g_program.numFields = 7;
  g_session.verbosity = 2;
  ASSERT_TRUE(WriteProgs(0));
  for (const char *line :
       {"    31 numpr_globals (of 131072)\n", "     1 numstatements (of 524288)\n",
        "     5 numfielddefs (7 unique) (of 4096)\n", "     0 nummodels\n",
        "Writing progs.dat\n", "Fields Listing:\n", "    4 : (vector) origin\n",
        "    5 : (float) origin_y\n",
        " TOTAL SIZE\n", "Writing progs.lno for debugging\n",
        "Progs should run on any QuakeC VM\n"})
    EXPECT_TRUE(Printed(line)) << line;
  EXPECT_LT(g_memoryHost.printed.find("Writing progs.dat\n"),
            g_memoryHost.printed.find("Fields Listing:\n"));
}

}  // namespace

namespace {

TEST_F(ProgsWriterProgram, SecondWriteOfTheSameDefinitionsKeepsMembersInPlace) {
  MakeSystemDefs();
  QccDef *v = MakeDef(type_vector, "spot", nullptr, 0, nullptr, 0, true, 0);
  QccDef *y = v->next->next;  // spot_y
  Emit(OP_ADD_F, y, y, y);
  v->referenced = true;
  ASSERT_TRUE(WriteProgs(0));
  EXPECT_EQ(Written().statements[1].a, 29u);
  // A later source list of the run writes the same definitions again,
  // after one more global.
  QccDef *w = MakeDef(type_float, "first", nullptr, 0, nullptr, 0, true, 0);
  w->referenced = true;
  Emit(OP_ADD_F, w, y, y);
  g_program.numGlobals = 28;
  ASSERT_TRUE(WriteProgs(0));
  ProgsFile p = Written();
  EXPECT_EQ(p.statements[1].a, 29u);
  EXPECT_EQ(p.statements[2].a, 31u);
  EXPECT_EQ(y->offset, v->offset + 1);
}

}  // namespace

namespace {

TEST_F(ProgsWriterProgram, BodilessExternFunctionsAreListed) {
  MakeSystemDefs();
  QccType *fnType = NewType("", kTypeFunction, false);
  fnType->target = type_void;
  const char *names[] = {"addon_hook", "unused_hook", "defined"};
  for (const char *name : names) {
    QccDef *fn = MakeDef(fnType, name, nullptr, 0, nullptr, 0, true,
                         kDefConstant);
    fn->initialised = strcmp(name, "defined") ? 2 : 1;
    fn->referenced = strcmp(name, "unused_hook") != 0;
  }
  ASSERT_TRUE(WriteProgs(0));
  ProgsFile p = Written();
  EXPECT_EQ(p.bodilessNames, std::vector<std::string>{"addon_hook"});
  EXPECT_EQ(p.header[HdrBodilessCount], 1);
  EXPECT_TRUE(Printed("WARNING: progs format cannot handle extern functions\n"));
}

}  // namespace

// The progs writer's file level: target resolution, the layout of every
// target, lumps and the side file name, checked with the reader.
#include <gtest/gtest.h>

#include "compiler/codegen/opcodes.h"
#include "compiler/driver/output_stream.h"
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
  OutputStream stream;
  OpenMemoryStream(&stream, &out);
  EXPECT_EQ(WriteLump(4, LumpStored, text, &stream), 4);
  EXPECT_EQ(WriteLump(4, LumpScrambled, text, &stream), 4);
  FinishOutputStream(&stream);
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
  OpenMemoryStream(&stream, &out);
  std::string printed = ExpectFatal([&] { WriteLump(4, 2, text, &stream); });
  EXPECT_NE(printed.find("ZLIB compression not supported in this build"),
            std::string::npos);
  printed = ExpectFatal([&] { WriteLump(4, 3, text, &stream); });
  EXPECT_NE(printed.find("Wierd method"), std::string::npos);
  AbandonOutputStream(&stream);
}

TEST(ProgsWriterLayout, ScrambledLumpLargerThanTheStreamBuffer) {
  UseMemoryHost();
  // Starts off a word boundary and crosses several buffer hand-overs.
  std::vector<uint8_t> data(3 * kOutputStreamChunk + 5);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 31 + i / 251);
  std::vector<uint8_t> out;
  OutputStream stream;
  OpenMemoryStream(&stream, &out);
  PutStreamBytes(&stream, "abc", 3);
  WriteLump(int32_t(data.size()), LumpScrambled, data.data(), &stream);
  EXPECT_EQ(StreamOffset(&stream), data.size() + 3);
  FinishOutputStream(&stream);
  ASSERT_EQ(out.size(), data.size() + 3);
  std::vector<uint8_t> decoded(data.size());
  const char *error = nullptr;
  ASSERT_TRUE(DecodeLump(out.data() + 3, int32_t(data.size()), int32_t(data.size()),
                         LumpScrambled, decoded.data(), &error));
  EXPECT_EQ(decoded, data);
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

}  // namespace

// The progs writer on whole programs: tables set up as a compile leaves
// them, written through the memory host and checked with the reader; and
// the string interning.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/precache_names.h"
#include "compiler/codegen/program.h"
#include "compiler/codegen/string_table.h"
#include "compiler/codegen/values.h"
#include "compiler/driver/driver_steps.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/options.h"
#include "compiler/driver/output_stream.h"
#include "compiler/driver/progs_writer_internal.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/hash.h"
#include "compiler/language/lexer.h"
#include "compiler/language/text_loading.h"
#include "compiler/language/types.h"
#include "tests/driver/progs_test_fixture.h"

namespace {

// ---- Whole programs ----

// A compile's tables set up by hand, with the system definitions.
class ProgsWriterProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartMemoryRun());
    ResetOptimisationDefaults();
    g_session.verbosity = 0;
    AllocateRunTables();
    // Empty output tables; the tests make the system definitions they need.
    g_program.stringsSize = 2;
    g_program.numStatements = 1;
    g_program.numFunctions = 1;
    g_program.numGlobals = 1;
    ResetStringTable();
    g_pragmas.compressLevel = 0;
    snprintf(g_pragmas.copyrightText, sizeof g_pragmas.copyrightText, "test banner");
    g_targetOption = TargetId;
    snprintf(g_session.outputFile, sizeof g_session.outputFile, "progs.dat");
    g_lexer.fileName = "defs.qc";
    g_lexer.fileNameOffset = InternString("defs.qc");
    g_lexer.line = 1;
  }

  // The type void(vector, float).
  static QccType *VectorFloatFunctionType() {
    QccType *fnType = NewType("", kTypeFunction, false);
    fnType->target = type_void;
    fnType->paramCount = 2;
    fnType->params = static_cast<QccParam *>(HunkAlloc(2 * sizeof(QccParam)));
    fnType->params[0].type = type_vector;
    fnType->params[1].type = type_float;
    return fnType;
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
    st = QccStatement{};
    st.op = uint16_t(op);
    SetStatementLine(&st, g_program.numStatements * 10);
    PackOperandAt(&st, 0, {a, 0, nullptr});
    PackOperandAt(&st, 1, {b, 0, nullptr});
    PackOperandAt(&st, 2, {c, 0, nullptr});
  }

  // The written file, read back.
  ProgsFile Written(const char *name = "progs.dat") {
    ProgsFile p;
    std::string error;
    EXPECT_TRUE(ReadMemoryProgs(name, &p, &error)) << error;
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

TEST_F(ProgsWriterProgram, AFailureOnTheWayLeavesThePreviousFile) {
  // A string table bigger than the stream's buffer, so the file goes to the
  // host in several pieces and the failure comes after the first.
  const std::string text(kOutputStreamChunk + 1000, 'q');
  auto prepare = [&](int target) {
    SetUp();
    MakeSystemDefs();
    InternString(text.c_str());
    g_targetOption = TargetFormat(target);
    SetMemoryFile("progs.dat", "earlier");
    SetMemoryFile("progs.lno", "earlier lines");
  };
  auto previousKept = [] {
    EXPECT_EQ(*FindMemoryFile("progs.dat"), "earlier");
    EXPECT_EQ(*FindMemoryFile("progs.lno"), "earlier lines");
    EXPECT_TRUE(g_memoryHost.writtenFiles.empty());
    EXPECT_EQ(g_memoryHost.openWrites, 0);
  };

  prepare(TargetId);
  g_memoryHost.writeLimit = kOutputStreamChunk + 100;  // the disk fills
  EXPECT_THROW(WriteProgs(0), FatalCompileError);
  EXPECT_TRUE(Printed("Error while writing output progs.dat\n")) << g_memoryHost.printed;
  EXPECT_FALSE(Printed("Compile finished"));
  previousKept();

  prepare(TargetJex);
  g_pragmas.compressLevel = 9;  // fatal once the string table is reached
  ExpectFatal([] { WriteProgs(0); });
  previousKept();

  // With room, the same program replaces both files and reads back.
  prepare(TargetId);
  ASSERT_TRUE(WriteProgs(0));
  ProgsFile p = Written();
  ASSERT_GT(p.strings.size(), text.size());
  EXPECT_EQ(std::string(ProgsString(p, InternString(text.c_str()))), text);
  EXPECT_NE(*FindMemoryFile("progs.lno"), "earlier lines");
  EXPECT_EQ(g_memoryHost.openWrites, 0);
}

TEST_F(ProgsWriterProgram, StorageOfGlobalsArraysAndFields) {
  MakeSystemDefs();
  MakeDef(type_float, "lonely", nullptr, 0, nullptr, 0, true, kDefSaved);
  MakeDef(type_vector, "lonelyv", nullptr, 0, nullptr, 0, true, kDefSaved);
  QccDef *array = MakeDef(type_float, "table", nullptr, 3, nullptr, 0, true, 0);
  DefValue(array)[1] = 0x40000000;  // 2.0f in table[1]
  QccDef *vec = MakeDef(type_vector, "origin", nullptr, 0, nullptr, 0, true,
                        kDefSaved);
  QccDef *health = MakeDef(FieldOf(type_float), "health", nullptr, 0, nullptr,
                           0, true, kDefConstant);
  health->initialised = 1;
  DefValue(health)[0] = 5;
  g_program.numFields = 6;
  QccDef *table1 = DefNext(DefNext(array));  // table[1]
  QccDef *originY = DefNext(DefNext(vec));   // origin_y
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
    for (uint32_t w = 0; w < field->storageSize; ++w) DefValue(field)[w] = 3 + w;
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
  QccType *fnType = VectorFloatFunctionType();
  QccDef *fn = MakeDef(fnType, "think", nullptr, 0, nullptr, 0, true,
                       kDefConstant);
  QccDef *builtinDef = MakeDef(fnType, "sound", nullptr, 0, nullptr, 0, true,
                               kDefConstant);
  QccFunction &body = g_program.functions[g_program.numFunctions++];
  QccFunction &builtin = g_program.functions[g_program.numFunctions++];
  DefValue(fn)[0] = 1;
  DefValue(builtinDef)[0] = 2;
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

// Every form the compiler stores an operand in becomes the global offset
// the record holds: a definition with an offset the operand's word holds,
// one whose offset is kept in the side table, a plain value (a jump back
// is negative) and a value too wide for the word, in the 16-bit records
// and the 32-bit ones.
TEST_F(ProgsWriterProgram, StatementOperandsOfEveryFormBecomeGlobalOffsets) {
  struct Operand {
    bool inBlock;
    int32_t offset;
    uint32_t written;
  };
  const uint32_t block = 28 + 1;  // after the system words and the size word
  const Operand operands[] = {
      {true, 0, block},      {true, 6, block + 6},   {true, 7, block + 7},
      {true, 19, block + 19}, {false, 5, 5},         {false, -2, uint32_t(-2)},
      {false, 1 << 29, 1u << 29},
  };
  for (int target : {TargetId, TargetKk7}) {
    SCOPED_TRACE(target);
    SetUp();
    MakeSystemDefs();
    g_targetOption = TargetFormat(target);
    QccDef *big = MakeDef(type_float, "big", nullptr, 20, nullptr, 0, true, 0);
    big->referenced = true;
    const bool wide = target == TargetKk7;
    std::vector<uint32_t> expected;
    for (const Operand &o : operands) {
      if (!wide && o.offset == 1 << 29) continue;  // 16-bit records cannot hold it
      QccStatement &st = g_program.statements[g_program.numStatements++];
      st = QccStatement{};
      st.op = OP_ADD_F;
      SetStatementLine(&st, 1);
      QccValue value{o.inBlock ? big : nullptr, o.offset, nullptr};
      for (int slot = 0; slot < 3; ++slot) PackOperandAt(&st, slot, value);
      expected.push_back(wide ? o.written : o.written & 0xffff);
    }
    ASSERT_TRUE(WriteProgs(0));
    ProgsFile p = Written();
    EXPECT_EQ(p.layout, wide ? LayoutKk7 : Layout16);
    ASSERT_EQ(p.statements.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) {
      const ProgsStatement &r = p.statements[i + 1];
      EXPECT_EQ(r.a, expected[i]) << i;
      EXPECT_EQ(r.b, expected[i]) << i;
      EXPECT_EQ(r.c, expected[i]) << i;
    }
  }
}

TEST_F(ProgsWriterProgram, CompressionPragmaFailsOnJexOnly) {
  MakeSystemDefs();
  g_pragmas.compressLevel = 9;
  g_targetOption = TargetDp;
  EXPECT_TRUE(WriteProgs(0));
  SetUp();
  MakeSystemDefs();
  g_pragmas.compressLevel = 9;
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

// The suffix index grows as the table fills; a lookup still finds the
// newest equal string or tail, also among copies made before the growth.
TEST_F(ProgsWriterProgram, StringInterningFindsTheNewestCopyAcrossGrowth) {
  SetOptimisation(OptNoduplicatestrings, false);
  int32_t newest = -1;
  for (int i = 0; i < 3000; ++i) {
    char filler[32];
    std::snprintf(filler, sizeof filler, "filler string %d", i);
    InternString(filler);
    if (i == 0 || i == 500) newest = InternString("common name");
  }
  SetOptimisation(OptNoduplicatestrings, true);
  EXPECT_EQ(InternString("common name"), newest);
  EXPECT_EQ(InternString("name"), newest + 7);
  EXPECT_EQ(InternString("string 2999"), InternString("filler string 2999") + 7);
  // Given back when the output is laid out, the index is made again by the
  // next interning and finds the same copies.
  ReleaseStringIndex();
  EXPECT_EQ(InternString("common name"), newest);
  EXPECT_EQ(InternString("name"), newest + 7);
  ReleaseStringIndex();
  EXPECT_EQ(InternString("string 2999"), InternString("filler string 2999") + 7);
}

// Strings are indexed by their last bytes only: a text is shared with the
// newest string whose whole tail equals it, never with one that merely ends
// in the same bytes, and never across the zero before a string.
TEST_F(ProgsWriterProgram, StringInterningComparesWholeTails) {
  SetOptimisation(OptNoduplicatestrings, true);
  int32_t older = InternString("the first monster_walk_frame_12");
  int32_t newer = InternString("the other monster_walk_frame_12");
  InternString("xyz");
  struct Case {
    const char *text;
    int32_t expected;  // -1: a new string at the end of the table
  } cases[] = {
      {"first monster_walk_frame_12", older + 4},  // last 16 bytes match newer
      {"monster_walk_frame_12", newer + 10},       // the newest of both
      {"e_12", newer + 27},
      {"_12", newer + 28},                          // no indexed length of its own
      {"2", newer + 30},
      {"12xyz", -1},                                // would cross a string's end
      {"r monster_walk_frame_12", newer + 8},
  };
  for (const Case &c : cases) {
    int32_t end = g_program.stringsSize;
    EXPECT_EQ(InternString(c.text), c.expected < 0 ? end : c.expected) << c.text;
  }
}

// Every tail length finds its tail, whichever key length (1, 2, 4, 8 or
// 16 bytes) its look-up reads; a text one byte longer than a tail, that
// byte not in the table, is a new string.
TEST_F(ProgsWriterProgram, StringInterningFindsTailsOfEveryLength) {
  SetOptimisation(OptNoduplicatestrings, true);
  const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
  const int32_t length = int32_t(text.size());
  int32_t base = InternString(text.c_str());
  int32_t size = g_program.stringsSize;
  for (int32_t n = 1; n <= length; ++n)
    EXPECT_EQ(InternString(text.c_str() + (length - n)), base + length - n) << n;
  EXPECT_EQ(g_program.stringsSize, size);
  for (int32_t n = 1; n < length; ++n) {
    std::string longer = "#" + text.substr(size_t(length - n));
    int32_t end = g_program.stringsSize;
    EXPECT_EQ(InternString(longer.c_str()), end) << n;
  }
}

// A lasting text's remembered offset is the one InternString gives: the
// newest string ending with the text, also when strings made since end
// with it, when texts share a slot, and after the index is made again.
TEST_F(ProgsWriterProgram, LastingStringsGetTheOffsetsInternStringGives) {
  static const char *const kTexts[] = {
      "a",        "ta",       "data",         "metadata",  "walk",
      "k",        "alk",      "monster_walk", "frame",     "me",
      "e",        "IMMEDIATE", "world.qc",   "defs.qc",   "qc",
      "spawnfunc_info_player_start", "player_start", "start", "t", "rt"};
  static const char *const kPieces[] = {"me", "ta", "walk", "st", "art", "e", "qc", "."};
  for (bool share : {true, false}) {
    SCOPED_TRACE(share);
    SetUp();
    SetOptimisation(OptNoduplicatestrings, share);
    uint32_t random = 12345;
    for (int step = 0; step < 3000; ++step) {
      random = random * 1103515245u + 12345u;
      const char *text = kTexts[(random >> 8) % (sizeof kTexts / sizeof *kTexts)];
      int32_t lasting = InternLastingString(text);
      int32_t size = g_program.stringsSize;
      // Found again now: the table is unchanged and InternString agrees.
      EXPECT_EQ(InternString(text), share || !strcmp(text, "IMMEDIATE") ? lasting : size)
          << step << " " << text;
      // Other strings made in between, some ending with the texts.
      char made[64] = "";
      for (int k = int((random >> 20) % 4); k > 0; --k)
        strcat(made, kPieces[(random >> (4 * k)) % (sizeof kPieces / sizeof *kPieces)]);
      if (made[0]) InternString(made);
      if (step % 1000 == 999) ReleaseStringIndex();
    }
  }
}

// Strings of two bytes take more index entries than the index keeps room
// for at first (one for every two bytes the table may hold): it grows and
// still finds every string and tail.
TEST_F(ProgsWriterProgram, StringInterningOfShortStringsOutgrowsTheIndex) {
  g_session.limits.maxStrings = 3000;
  ResetStringTable();
  SetOptimisation(OptNoduplicatestrings, true);
  std::vector<int32_t> offsets;
  for (int i = 0; i < 900; ++i) {
    char text[3] = {char('0' + i / 30), char('0' + i % 30), 0};
    offsets.push_back(InternString(text));
  }
  for (int i = 0; i < 900; ++i) {
    char text[3] = {char('0' + i / 30), char('0' + i % 30), 0};
    EXPECT_EQ(InternString(text), offsets[size_t(i)]) << text;
  }
  // A one-byte tail is shared with the newest string ending in it, "MM".
  char last[2] = {char('0' + 29), 0};
  EXPECT_EQ(InternString(last), offsets.back() + 1);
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

TEST(ProgsWriterCompile, SmallProjectThroughTheDriver) {
  ResetMemoryHost();
  SetMemoryFile("progs.src", "progs.dat\na.qc\n");
  SetMemoryFile("a.qc", "void() main = {};\n");
  ASSERT_TRUE(RunMemoryCompile({}));
  ProgsFile p;
  std::string error;
  ASSERT_TRUE(ReadMemoryProgs("progs.dat", &p, &error)) << error << g_memoryHost.printed;
  EXPECT_EQ(p.header[HdrVersion], 6);
  EXPECT_GE(p.header[HdrGlobalCount], 28);
  EXPECT_EQ(p.banner.rfind("Compiled [", 0), 0u) << p.banner;
  EXPECT_NE(p.banner.find("]. JEXQCC: Dec 28 2015"), std::string::npos);
  EXPECT_NE(FindMemoryFile("progs.lno"), nullptr);
}

// A source's text is given back once it is compiled; when a later file
// turns the target to jexdbg, which embeds every source, the earlier ones
// are read again and embedded as they were loaded (a UTF-8 mark dropped).
TEST(ProgsWriterCompile, SourcesCompiledBeforeJexdbgAreStillEmbedded) {
  ResetMemoryHost();
  const std::string first = "\xEF\xBB\xBF" "float early;\n";
  const std::string second = "#pragma target jexdebug\nvoid() main = {};\n";
  SetMemoryFile("progs.src", "progs.dat\na.qc\nb.qc\n");
  SetMemoryFile("a.qc", first);
  SetMemoryFile("b.qc", second);
  ASSERT_TRUE(RunMemoryCompile({})) << g_memoryHost.printed;
  ProgsFile p;
  std::string error;
  ASSERT_TRUE(ReadMemoryProgs("progs.dat", &p, &error)) << error << g_memoryHost.printed;
  std::vector<std::string> names, texts;
  for (const ProgsEmbeddedFile &e : p.embedded) {
    names.push_back(e.name);
    texts.emplace_back(e.data.begin(), e.data.end());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"progs.src", "a.qc", "b.qc"}));
  if (texts.size() == 3) {
    EXPECT_EQ(texts[1], first.substr(3));
    EXPECT_EQ(texts[2], second);
  }
}

TEST_F(ProgsWriterProgram, PrecacheWarnings) {
  g_diag.warningState[kWarnPrecachedNotUsed] = 1;
  g_diag.warningState[kWarnUsedNotPrecached] = 1;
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

  // With the warning off (its default) nothing shows and nothing is said
  // to have been suppressed.
  g_memoryHost.printed.clear();
  g_diag.warningState[kWarnPrecachedNotUsed] = 0;
  ReportPrecacheWarnings(nullptr, 0, sounds, 12);
  EXPECT_EQ(out, "");
}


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
    QccDef *ret = DefNext(g_program.defHead);
    Emit(OP_DONE, ret, nullptr, nullptr);
    g_session.limits.*c.limit = c.value;
    std::string printed = ExpectFatal([] { WriteProgs(0); });
    EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
    EXPECT_TRUE(g_memoryHost.writtenFiles.empty());
  }
  // Too many fields is an error of the run: it fails and writes nothing.
  SetUp();
  MakeSystemDefs();
  for (const char *name : {"f1", "f2"}) {
    QccDef *field = MakeDef(FieldOf(type_float), name, nullptr, 0, nullptr, 0,
                            true, kDefConstant);
    field->referenced = true;
  }
  g_session.limits.maxFields = 2;
  std::string printed = ExpectFatal([] { WriteProgs(0); });
  EXPECT_NE(printed.find("Too many fields. Limit is 2\n"), std::string::npos)
      << printed;
  EXPECT_EQ(g_diag.errorCount, 1);
  EXPECT_TRUE(g_memoryHost.writtenFiles.empty());
}


TEST_F(ProgsWriterProgram, VerboseStatisticsAndListings) {
  MakeSystemDefs();
  QccDef *field = MakeDef(FieldOf(type_vector), "origin", nullptr, 0, nullptr,
                          0, true, kDefConstant);
  field->referenced = true;
  for (int i = 0; i < 3; ++i) DefValue(field)[i] = uint32_t(4 + i);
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


// A parameter that gets no storage is reported once, and the record holds
// only the parameters and locals that were placed.
TEST_F(ProgsWriterProgram, UnplacedParameterIsReportedOnceAndLeftOutOfTheRecord) {
  MakeSystemDefs();
  QccType *fnType = VectorFloatFunctionType();
  QccDef *fn = MakeDef(fnType, "touch", nullptr, 0, nullptr, 0, true, kDefConstant);
  QccFunction &body = g_program.functions[g_program.numFunctions++];
  DefValue(fn)[0] = 1;
  fn->initialised = 1;
  body = QccFunction{0, 1, 0, "world.qc", 7, "touch", nullptr, fnType, fn,
                     nullptr, 0};
  QccDef *dir = MakeDef(type_vector, "dir", &body, 0, nullptr, 0, true, kDefUsed);
  MakeDef(type_float, "unusedparm", &body, 0, nullptr, 0, true, 0);
  QccDef *tmp = MakeDef(type_float, "tmp", &body, 0, nullptr, 0, true, 0);
  body.parameters = dir;
  Emit(OP_ADD_F, tmp, tmp, tmp);
  Emit(OP_DONE, nullptr, nullptr, nullptr);
  ASSERT_TRUE(WriteProgs(0));
  const std::string &printed = g_memoryHost.printed;
  const std::string warning = "Argument unusedparm was not marked used.";
  size_t first = printed.find(warning);
  ASSERT_NE(first, std::string::npos) << printed;
  EXPECT_EQ(printed.find(warning, first + 1), std::string::npos) << printed;
  ProgsFile p = Written();
  const ProgsFunction &r = p.functions[1];
  EXPECT_EQ(r.numParms, 1);
  EXPECT_EQ(r.parmSize[0], 3);
  EXPECT_EQ(r.parmSize[1], 0);
  EXPECT_EQ(r.locals, 4);
  EXPECT_EQ(r.parmStart, int32_t(dir->offset));
}

// Everything up to the last "end_sys_fields" of the list, a local of that
// name included, is kept though nothing refers to it; what follows is not.
TEST_F(ProgsWriterProgram, DefinitionsUpToTheLastEndSysFieldsAreKept) {
  MakeSystemDefs();
  QccFunction &body = g_program.functions[g_program.numFunctions++];
  body = QccFunction{0, 1, 0, "world.qc", 7, "f", nullptr, nullptr, nullptr,
                     nullptr, 0};
  MakeDef(type_float, "before", nullptr, 0, nullptr, 0, true, 0);
  MakeDef(type_float, "end_sys_fields", nullptr, 0, nullptr, 0, true, 0);
  MakeDef(type_float, "between", nullptr, 0, nullptr, 0, true, 0);
  MakeDef(type_float, "end_sys_fields", &body, 0, nullptr, 0, true, 0);
  MakeDef(type_float, "after", nullptr, 0, nullptr, 0, true, 0);
  Emit(OP_DONE, nullptr, nullptr, nullptr);
  ASSERT_TRUE(WriteProgs(0));
  ProgsFile p = Written();
  EXPECT_NE(GlobalDef(p, "before"), nullptr);
  EXPECT_NE(GlobalDef(p, "between"), nullptr);
  EXPECT_EQ(GlobalDef(p, "after"), nullptr);
  EXPECT_FALSE(Printed("between  no references")) << g_memoryHost.printed;
  EXPECT_TRUE(Printed("after  no references")) << g_memoryHost.printed;
}

// A member listed before its root still moves with it when the root is a
// local no function record claims, placed after the member is passed.
TEST_F(ProgsWriterProgram, MemberListedBeforeItsUnclaimedLocalRootMovesWithIt) {
  MakeSystemDefs();
  QccFunction &body = g_program.functions[g_program.numFunctions++];
  body = QccFunction{0, 1, 0, "world.qc", 7, "f", nullptr, nullptr, nullptr,
                     nullptr, 0};
  QccDef *member = MakeDef(type_float, "early", &body, 0, nullptr, 0, true, 0);
  QccDef *root = MakeDef(type_vector, "late", &body, 0, nullptr, 0, true, 0);
  SetDefRoot(member, root);
  member->offset = 2;
  Emit(OP_ADD_F, member, member, member);
  Emit(OP_DONE, nullptr, nullptr, nullptr);
  ASSERT_TRUE(WriteProgs(0));
  ASSERT_TRUE(ReceivedStorage(root));
  EXPECT_EQ(member->offset, root->offset + 2);
  EXPECT_EQ(Written().statements[1].a, root->offset + 2);
}

TEST_F(ProgsWriterProgram, SecondWriteOfTheSameDefinitionsKeepsMembersInPlace) {
  MakeSystemDefs();
  QccDef *v = MakeDef(type_vector, "spot", nullptr, 0, nullptr, 0, true, 0);
  QccDef *y = DefNext(DefNext(v));  // spot_y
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

// The listings of a very verbose run: automatic cvars by kind with their
// values and descriptions, and the precached file lists of every pack.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "compiler/codegen/string_table.h"
#include "compiler/driver/progdefs.h"
#include "compiler/driver/progs_format.h"
#include "compiler/driver/progs_writer.h"
#include "tests/codegen/codegen_fixture.h"

namespace {

class ProgdefsListingsTest : public CodegenTest {
 protected:
  void SetUp() override {
    CodegenTest::SetUp();
    g_session.argc = 0;  // no -progdefs; nothing left from an earlier run
    g_session.argv = nullptr;
  }
  // Adds a global definition record named `name` of `kind` at `offset`;
  // with a description, a matching definition carries it.
  void AddGlobal(uint32_t kind, const char *name, uint32_t offset,
                 const char *description = nullptr) {
    defs_[count_++] = ProgsDef{kind, offset, InternString(name)};
    if (description) {
      QccDef *def = MakeDef(type_float, name, nullptr, 0, nullptr, 0, true, 0);
      SetDefComment(def, description);
    }
  }
  // Stores a float into global storage.
  void SetFloat(uint32_t offset, float value) {
    memcpy(&g_program.globals[offset], &value, sizeof value);
    if (int32_t(offset) >= g_program.numGlobals)
      g_program.numGlobals = int32_t(offset) + 1;
  }
  // Stores a word into global storage.
  void SetWord(uint32_t offset, uint32_t value) {
    g_program.globals[offset] = value;
    if (int32_t(offset) >= g_program.numGlobals)
      g_program.numGlobals = int32_t(offset) + 1;
  }

  ProgsDef defs_[16] = {};
  int32_t count_ = 1;  // entry 0 is reserved
};

TEST_F(ProgdefsListingsTest, AutoCvarLinesByKind) {
  SetFloat(30, 800);
  AddGlobal(kTypeFloat, "autocvar_sv_gravity", 30);
  SetWord(31, uint32_t(InternString("player")));
  AddGlobal(uint32_t(kTypeString) | DefSavedBit, "autocvar_name", 31, "Your name");
  SetFloat(32, 1.5f);
  SetFloat(33, -2);
  SetFloat(34, 0.25f);
  AddGlobal(kTypeVector, "autocvar_cl_color", 32);
  SetWord(35, uint32_t(-7));
  AddGlobal(uint32_t(kTypeInteger) | DefSharedBit, "autocvar_count", 35, "how many");
  AddGlobal(kTypeEntity, "autocvar_target", 36);
  SetFloat(37, 3);
  AddGlobal(kTypeFloat, "sv_gravity", 37);        // no prefix: not listed
  AddGlobal(kTypeFloat, "Autocvar_upper", 37);    // the prefix is exact
  AddGlobal(kTypeFloat, "autocvar_", 37);          // empty cvar name
  PrintAutoCvars(defs_, count_);
  EXPECT_EQ(CodegenPrinted(),
            "Auto Cvars:\n"
            "set sv_gravity\t800\n"
            "set name\t\"player\"\t//Your name\n"
            "set cl_color\t\"1.5 -2 0.25\"\n"
            "set count\t-7\t//how many\n"
            "//set target\t ?\n"
            "set \t3\n"
            "\n");
}

TEST_F(ProgdefsListingsTest, AutoCvarListingWithoutCvarsAndOutOfRangeValues) {
  PrintAutoCvars(defs_, count_);
  EXPECT_EQ(CodegenPrinted(), "Auto Cvars:\n\n");

  // A value word past the storage in use, or a string offset past the
  // table, reads as empty instead of running off the end.
  g_memoryHost.printed.clear();
  SetWord(40, 0x7FFFFFF0u);
  AddGlobal(kTypeString, "autocvar_far_string", 40);
  AddGlobal(kTypeVector, "autocvar_far_vector", 1u << 30);
  PrintAutoCvars(defs_, count_);
  EXPECT_EQ(CodegenPrinted(),
            "Auto Cvars:\n"
            "set far_string\t\"\"\n"
            "set far_vector\t\"0 0 0\"\n"
            "\n");
}

// A precache table laid out like the packager's: 64-byte names and pack
// numbers among other fields.
struct TestPrecacheEntry {
  char name[64];
  int32_t pack;
  int32_t used;
  int32_t line;
  const char *file;
};

// A view of a test table of `count` entries.
PrecacheTableView ViewOf(const TestPrecacheEntry *entries, int32_t count) {
  return PrecacheTableView{entries[0].name, &entries[0].pack,
                           sizeof(TestPrecacheEntry), sizeof entries[0].name,
                           count};
}

TEST_F(ProgdefsListingsTest, FileListsByPackInTableOrder) {
  TestPrecacheEntry sounds[] = {{"misc/null.wav", 1, 0, 0, nullptr},
                                {"*star.wav", 1, 0, 0, nullptr},
                                {"weapons/r_exp3.wav", 2, 0, 0, nullptr},
                                {"unused.wav", 0, 1, 0, nullptr}};
  TestPrecacheEntry textures[] = {{"gfx/conback.lmp", 2, 0, 0, nullptr}};
  TestPrecacheEntry models[] = {{"progs/player.mdl", 1, 0, 0, nullptr},
                                {"progs/last.mdl", 63, 0, 0, nullptr},
                                {"progs/beyond.mdl", 64, 0, 0, nullptr}};
  TestPrecacheEntry files[] = {{"maps/start.bsp", 1, 0, 0, nullptr}};
  // A name filling its whole field is printed within the field.
  memset(files[0].name, 'x', sizeof files[0].name);
  PrecacheTableView tables[kPrecacheTableKinds] = {
      ViewOf(sounds, 4), ViewOf(textures, 1), ViewOf(models, 3),
      ViewOf(files, 1)};
  PrintFileLists(tables);
  EXPECT_EQ(CodegenPrinted(), "\nFile lists:\n"
                              "pak0:\nunused.wav\n\n"
                              "pak1:\nmisc/null.wav\nprogs/player.mdl\n" +
                                  std::string(64, 'x') +
                                  "\n\n"
                                  "pak2:\nweapons/r_exp3.wav\n"
                                  "gfx/conback.lmp\n\n"
                                  "pak63:\nprogs/last.mdl\n\n");
}

TEST_F(ProgdefsListingsTest, InstalledFileListsReadTheTableSource) {
  InstallReportListings();
  bool (*saved)(PrecacheTableView *) = g_precacheTableSource;
  g_precacheTableSource = nullptr;
  g_writerListingHooks.fileLists();
  EXPECT_EQ(CodegenPrinted(), "\nFile lists:\n");

  static TestPrecacheEntry models[] = {{"progs/a.mdl", 3, 0, 0, nullptr}};
  g_memoryHost.printed.clear();
  g_precacheTableSource = [](PrecacheTableView tables[kPrecacheTableKinds]) {
    tables[2] = ViewOf(models, 1);
    return true;
  };
  g_writerListingHooks.fileLists();
  EXPECT_EQ(CodegenPrinted(), "\nFile lists:\npak3:\nprogs/a.mdl\n\n");
  g_precacheTableSource = saved;
  g_writerListingHooks = WriterListingHooks{};
}

TEST_F(ProgdefsListingsTest, WriterPrintsTheListingsAtVerbosityTwo) {
  QccDef *gravity = MakeDef(type_float, "autocvar_sv_gravity", nullptr, 0,
                            nullptr, 0, true, 0);
  float value = 800;
  memcpy(DefValue(gravity), &value, sizeof value);
  SetDefComment(gravity, "world gravity");
  MakeDef(FieldOf(type_float), "health", nullptr, 0, nullptr, 0, true,
          kDefConstant);
  // The system definitions up to the marker are written even unreferenced.
  MakeDef(type_void, "end_sys_fields", nullptr, 0, nullptr, 0, true, 0);
  g_program.numFields = 1;
  g_session.verbosity = 2;
  uint16_t crc = GenerateProgdefs("progdefs.h");
  ASSERT_TRUE(WriteProgs(crc));
  const std::string &printed = CodegenPrinted();
  size_t files = printed.find("\nFile lists:\n");
  size_t fields = printed.find("Fields Listing:\n    0 : (float) health\n");
  size_t cvars = printed.find(
      "Auto Cvars:\nset sv_gravity\t800\t//world gravity\n\n");
  EXPECT_NE(files, std::string::npos) << printed;
  EXPECT_NE(fields, std::string::npos) << printed;
  EXPECT_NE(cvars, std::string::npos) << printed;
  EXPECT_LT(files, fields);
  EXPECT_LT(fields, cvars);
  g_writerListingHooks = WriterListingHooks{};
  g_session.verbosity = 0;
}

}  // namespace

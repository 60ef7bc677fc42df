// The engine header: the CRC over its canonical text for the Quake system
// definitions, the written text beside it, the line forms and walk limits,
// the 16384-byte buffer, -progdefs, the forced CRC and the recognition
// reports.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/driver/progdefs.h"
#include "compiler/driver/progs_writer.h"
#include "compiler/language/preprocessor.h"
#include "tests/codegen/codegen_fixture.h"

namespace {

// The system globals and fields of Quake 1.06's defs.qc in their order:
// one declaration per line, a type word and the names it declares.
const char kQuakeSystemDefs[] =
    "entity self other world\n"
    "float time frametime force_retouch\n"
    "string mapname\n"
    "float deathmatch coop teamplay serverflags total_secrets total_monsters "
    "found_secrets killed_monsters\n"
    "float parm1 parm2 parm3 parm4 parm5 parm6 parm7 parm8 parm9 parm10 "
    "parm11 parm12 parm13 parm14 parm15 parm16\n"
    "vector v_forward v_up v_right\n"
    "float trace_allsolid trace_startsolid trace_fraction\n"
    "vector trace_endpos trace_plane_normal\n"
    "float trace_plane_dist\n"
    "entity trace_ent\n"
    "float trace_inopen trace_inwater\n"
    "entity msg_entity\n"
    "void() main StartFrame PlayerPreThink PlayerPostThink ClientKill "
    "ClientConnect PutClientInServer ClientDisconnect SetNewParms "
    "SetChangeParms\n"
    "void end_sys_globals\n"
    ".float modelindex\n"
    ".vector absmin absmax\n"
    ".float ltime movetype solid\n"
    ".vector origin oldorigin velocity angles avelocity punchangle\n"
    ".string classname model\n"
    ".float frame skin effects\n"
    ".vector mins maxs size\n"
    ".void() touch use think blocked\n"
    ".float nextthink\n"
    ".entity groundentity\n"
    ".float health frags weapon\n"
    ".string weaponmodel\n"
    ".float weaponframe currentammo ammo_shells ammo_nails ammo_rockets "
    "ammo_cells items takedamage\n"
    ".entity chain\n"
    ".float deadflag\n"
    ".vector view_ofs\n"
    ".float button0 button1 button2 impulse fixangle\n"
    ".vector v_angle\n"
    ".float idealpitch\n"
    ".string netname\n"
    ".entity enemy\n"
    ".float flags colormap team max_health teleport_time armortype "
    "armorvalue waterlevel watertype ideal_yaw yaw_speed\n"
    ".entity aiment goalentity\n"
    ".float spawnflags\n"
    ".string target targetname\n"
    ".float dmg_take dmg_save\n"
    ".entity dmg_inflictor owner\n"
    ".vector movedir\n"
    ".string message\n"
    ".float sounds\n"
    ".string noise noise1 noise2 noise3\n"
    "void end_sys_fields\n"
    "float FALSE TRUE\n"
    ".float style\n";

// The type a type word of the fixture names.
QccType *TypeOfWord(const std::string &word) {
  // Strips one dot and resolves the rest, so ".vector" becomes a field of type_vector and a second
  // dot would nest another field type.
  if (word[0] == '.') return FieldOf(TypeOfWord(word.substr(1)));
  if (word == "entity") return type_entity;
  if (word == "float") return type_float;
  if (word == "vector") return type_vector;
  if (word == "string") return type_string;
  if (word == "int") return type_integer;
  if (word == "void()") return type_function;
  if (word == "void") return type_void;
  // ADD_FAILURE records the failure but does not stop, so a valid type is still returned for the
  // caller to read.
  ADD_FAILURE() << "unknown type word " << word;
  return type_void;
}

// Makes the definitions of a fixture text, in its order.
void MakeDefinitions(const char *text) {
  // Each line is split at white space: the first word is the type and each further word makes one
  // definition. ".float ltime movetype solid" gives three. A type word may therefore hold no
  // space, and a blank line would fail as an unknown type.
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string typeWord, name;
    words >> typeWord;
    QccType *type = TypeOfWord(typeWord);
    // Fields are created as constants, since such a global holds the field's offset; other kinds
    // get no flags.
    uint32_t flags = type->kind == kTypeField ? uint32_t(kDefConstant) : 0u;
    // Each definition gets its own copy of the name, because the next read overwrites this string.
    while (words >> name)
      MakeDef(type, HunkStrdup(name.c_str()), nullptr, 0, nullptr, 0, true,
              flags);
  }
}

// Runs each test in a code generation session of its own. Tests make definitions first, then
// either call Build and read text_ through File and Canonical, or call GenerateProgdefs and look
// at the output and the memory host's files.
class ProgdefsTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(TargetId); }
  void TearDown() override {
    // These globals are set by single tests and would otherwise reach the next one. The argv
    // pointer in particular points into arguments_, which goes away with the fixture.
    g_pragmas.forcedCrc = 0;
    g_session.argc = 0;
    g_session.argv = nullptr;
    g_session.verbosity = 0;
    g_writerListingHooks = WriterListingHooks{};
    EndCodegenSession();
  }
  // Starts a fresh session for `target` with no arguments.
  void Start(TargetFormat target) {
    // May be called again in the middle of a test. The old definitions, printed output and warning
    // count are then gone, which the exact comparisons after a restart depend on.
    StartCodegenSession(target);
    g_pragmas.forcedCrc = 0;
    g_session.argc = 0;
    g_session.argv = nullptr;
    g_session.verbosity = 0;
  }
  // Sets the run's arguments after the program name.
  void Arguments(std::vector<const char *> arguments) {
    // The session points into this vector, so it is a member and not a local. No null entry
    // follows the last argument; argc alone bounds the list.
    arguments_ = {"jexqcc"};
    arguments_.insert(arguments_.end(), arguments.begin(), arguments.end());
    g_session.argc = int(arguments_.size());
    g_session.argv = arguments_.data();
  }
  // Builds the header for `target` into text_.
  const HeaderText &Build(int target) {
    // Overwrites the same text_ each time, so a result needed later must be copied out before
    // another target is built.
    BuildHeaderText(target, &text_);
    return text_;
  }
  // Cut by the recorded length and not by the terminator, so a wrong length shows up in the
  // comparisons.
  std::string File() const { return std::string(text_.file, text_.fileLength); }
  std::string Canonical() const {
    return std::string(text_.canonical, text_.canonicalLength);
  }

  // Starts zeroed, so both texts are empty until the first Build.
  HeaderText text_{};
  std::vector<const char *> arguments_;
};

TEST(ProgdefsCrc, CcittFalseCheckValues) {
  // The empty text returns the starting value 0xFFFF unchanged, and 0x29B1 is the standard check
  // value of this CRC for "123456789".
  struct Case {
    const char *text;
    uint16_t crc;
  } cases[] = {{"", 0xFFFF}, {"123456789", 0x29B1}, {"A", 0xB915}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Crc16(c.text, strlen(c.text)), c.crc);
  }
  // Feeding the first result back in must continue the sum, so the pieces "1234" and "56789" give
  // the same value as the whole.
  uint16_t split = Crc16Update(Crc16("1234", 4), "56789", 5);
  EXPECT_EQ(split, 0x29B1);
}

TEST_F(ProgdefsTest, QuakeSystemDefinitionsGiveTheNetQuakeCrc) {
  MakeDefinitions(kQuakeSystemDefs);
  // The value depends on every name, type and position in the fixture text, so reordering or
  // renaming a single definition there breaks this test.
  EXPECT_EQ(Build(TargetId).crc, 5927);
  // Recomputed from the canonical text alone, which shows that the written text has no part in the
  // CRC.
  EXPECT_EQ(Crc16(text_.canonical, size_t(text_.canonicalLength)), 5927);
  // The define line is 28 characters long with its newline, so this compares the very end of the
  // file.
  EXPECT_EQ(File().substr(File().size() - 28), "#define PROGHEADER_CRC 5927\n");

  g_session.verbosity = 1;
  EXPECT_EQ(GenerateProgdefs("progdefs.h"), 5927);
  EXPECT_EQ(CodegenPrinted(), "Recognised progs as NetQuake server gamecode\n");
  EXPECT_EQ(FindMemoryFile("progdefs.h"), nullptr);  // not asked for
  EXPECT_EQ(g_diag.warningCount, 0);
}

TEST_F(ProgdefsTest, CanonicalAndWrittenTextsDifferPieceByPiece) {
  MakeDefinitions(kQuakeSystemDefs);
  Build(TargetId);
  std::string canonical = Canonical(), file = File();
  // A search backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(canonical.rfind(
                "\n/* file generated by qcc, do not modify */\n\ntypedef "
                "struct\n{\tint\tpad[28];\n\tint\tself;\n\tint\tother;\n",
                0),
            0u)
      << canonical;
  // The file spells out the slots that the canonical text lumps together as pad[28]: one pad,
  // three for the return value and eight parameters of three, 1 + 3 + 24 = 28.
  EXPECT_EQ(file.rfind(
                "\n/* File generated by JEXQCC, relevent for engine modding "
                "only, the generated crc must be the same as your engine "
                "expects. */\n\ntypedef struct globalvars_s\n{\tint pad;\n"
                "\tint ofs_return[3];\n\tint ofs_parm0[3];\n",
                0),
            0u)
      << file;
  // The last parameter slot is followed directly by the first system global.
  EXPECT_NE(file.find("\tint ofs_parm7[3];\n\tint\tself;\n"), std::string::npos);
  // Both carry the same declaration lines.
  for (const char *line :
       {"\tstring_t\tmapname;\n", "\tfloat\tparm16;\n\tvec3_t\tv_forward;\n"
                                  "\tvec3_t\tv_up;\n",
        "\tfunc_t\tSetChangeParms;\n} globalvars_t;\n\n",
        "\tfloat\tmodelindex;\n\tvec3_t\tabsmin;\n\tvec3_t\tabsmax;\n",
        "\tfunc_t\ttouch;\n", "\tint\tgroundentity;\n",
        "\tstring_t\tnoise3;\n} entvars_t;\n\n"}) {
    // Several pieces span neighbouring lines on purpose. v_up right after v_forward shows that no
    // components come between them, and the closing brace after SetChangeParms shows that the end
    // marker stops the list.
    SCOPED_TRACE(line);
    EXPECT_NE(canonical.find(line), std::string::npos);
    EXPECT_NE(file.find(line), std::string::npos);
  }
  // The canonical structs have no tag, while the file names them; the difference must stay, as the
  // canonical bytes feed the CRC.
  EXPECT_NE(canonical.find("} globalvars_t;\n\ntypedef struct\n{\n\tfloat\t"
                           "modelindex;"),
            std::string::npos);
  EXPECT_NE(file.find("} globalvars_t;\n\ntypedef struct entvars_s\n{\n"),
            std::string::npos);
  // The reserved vectors, components, markers and what follows the
  // markers are not listed; the define line is only in the file.
  for (const char *absent : {"return", "parm0", "v_up_x", "origin_x",
                             "end_sys", "FALSE", "style", "PROGHEADER"})
    EXPECT_EQ(canonical.find(absent), std::string::npos) << absent;
  EXPECT_EQ(file.find("origin_x"), std::string::npos);
}

TEST_F(ProgdefsTest, HexenTwoTargetsFeedAnotherCommentToTheCrc) {
  MakeDefinitions(kQuakeSystemDefs);
  // The comma makes Build fill text_ before File copies it. The copy is needed because the loop
  // below rebuilds text_.
  std::string idFile = (Build(TargetId), File());
  uint16_t idCrc = text_.crc;
  for (TargetFormat target : {TargetHexen2, TargetJexH2}) {
    SCOPED_TRACE(int(target));
    Build(target);
    EXPECT_NE(text_.crc, idCrc);
    EXPECT_EQ(Canonical().rfind("\n/* generated by hcc, do not modify */\n", 0),
              0u);
    std::string define = "#define PROGHEADER_CRC " + std::to_string(text_.crc);
    // Compares everything before the define line: the target changes the canonical comment and
    // thus the CRC, but not the declarations written to the file.
    EXPECT_EQ(File().substr(0, File().rfind("#define")),
              idFile.substr(0, idFile.rfind("#define")));
    EXPECT_NE(File().find(define), std::string::npos);
  }
  // The remaining targets use the same canonical comment as the id format, so their CRC may not
  // differ.
  for (TargetFormat target : {TargetDp, TargetJex, TargetJexDbg, TargetKk7,
                              TargetQtest})
    EXPECT_EQ(Build(target).crc, idCrc) << int(target);
}

TEST_F(ProgdefsTest, LineFormsByKindAndTheWalkMarkers) {
  // Has one definition of each kind as a global and as a field, plus one after each marker that
  // must not appear. The fields stand behind the globals' marker and are still listed, so that
  // marker ends only the first struct.
  MakeDefinitions(
      "string s\nfloat f\nvector v\nvoid() fn\nentity e\nint i\n"
      "void end_sys_globals\nfloat after_globals\n"
      ".string fs\n.float ff\n.vector fv\n.void() ffn\n.entity fe\n.int fi\n"
      "void end_sys_fields\n.float after_fields\n");
  Build(TargetId);
  // Compared as a whole, so an extra line would fail too. Entities and integers both come out as
  // int, and the vectors bring no component lines.
  EXPECT_EQ(Canonical(),
            "\n/* file generated by qcc, do not modify */\n\ntypedef struct\n{"
            "\tint\tpad[28];\n"
            "\tstring_t\ts;\n\tfloat\tf;\n\tvec3_t\tv;\n\tfunc_t\tfn;\n"
            "\tint\te;\n\tint\ti;\n"
            "} globalvars_t;\n\ntypedef struct\n{\n"
            "\tstring_t\tfs;\n\tfloat\tff;\n\tvec3_t\tfv;\n\tfunc_t\tffn;\n"
            "\tint\tfe;\n\tint\tfi;\n"
            "} entvars_t;\n\n");
  EXPECT_EQ(text_.crc, Crc16(text_.canonical, size_t(text_.canonicalLength)));
}

TEST_F(ProgdefsTest, WithoutMarkersEveryDefinitionIsListed) {
  MakeDefinitions("float a\n.vector org\nstring b\n");
  Build(TargetId);
  // With no marker the globals' walk runs on through the field definitions. A field is itself a
  // global there, so org and its three components each appear as an int before b follows.
  EXPECT_NE(Canonical().find("{\tint\tpad[28];\n\tfloat\ta;\n\tint\torg;\n"
                             "\tint\torg_x;\n\tint\torg_y;\n\tint\torg_z;\n"
                             "\tstring_t\tb;\n} globalvars_t;"),
            std::string::npos)
      << Canonical();
  // In the entity struct the same field is a single vec3_t, without its components.
  EXPECT_NE(Canonical().find("{\n\tvec3_t\torg;\n} entvars_t;"),
            std::string::npos);
}

TEST_F(ProgdefsTest, ReservedSlotsAreNotListedButGlobalsOfTheirNamesAre) {
  // Both names are also used by reserved slots, yet these are ordinary globals and must be listed,
  // so the name alone cannot decide what is left out.
  MakeDefinitions("vector parm1\nfloat return\n");
  Build(TargetId);
  EXPECT_NE(Canonical().find("{\tint\tpad[28];\n\tvec3_t\tparm1;\n"
                             "\tfloat\treturn;\n} globalvars_t;"),
            std::string::npos)
      << Canonical();

  // The upper-case slots of the parms flag share the reserved words.
  StartCodegenSession(TargetId);
  SetFlag(FlagParms, true);
  MakeParmDefinitions();  // right behind the lower-case slots, as in a run
  MakeDefinitions("float first\n");
  // Off again before Build, so leaving out the upper-case slots has to rest on the definitions
  // themselves and not on the flag.
  SetFlag(FlagParms, false);
  Build(TargetId);
  EXPECT_NE(Canonical().find("{\tint\tpad[28];\n\tfloat\tfirst;\n} "),
            std::string::npos)
      << Canonical();
}

TEST_F(ProgdefsTest, PiecesBeyondTheBufferAreLeftOutOfBothTexts) {
  std::string many = "float";
  // Starting at 10000 gives every name the same width, so each line takes 15 bytes. 2000 of them
  // need 30000 bytes, far more than the 16384-byte buffer holds.
  for (int i = 0; i < 2000; ++i) many += " g" + std::to_string(10000 + i);
  MakeDefinitions((many + "\n").c_str());
  Build(TargetId);
  // The text may end at most two bytes short of the size, which leaves room for the terminator.
  // The next check shows that the buffer was filled to within one short line.
  EXPECT_LE(text_.fileLength, kHeaderTextSize - 2);
  EXPECT_GT(text_.fileLength, kHeaderTextSize - 20);
  EXPECT_EQ(text_.file[text_.fileLength], '\0');
  // Equal lengths show that there is no stray null byte inside the text.
  EXPECT_EQ(int(strlen(text_.file)), text_.fileLength);
  // The same declaration lines made it into both texts.
  auto lines = [](const std::string &text) {
    // Counts the declaration lines by their common beginning, resuming one character after each
    // hit.
    size_t count = 0;
    for (size_t at = text.find("\tfloat\tg"); at != std::string::npos;
         at = text.find("\tfloat\tg", at + 1))
      ++count;
    return count;
  };
  size_t listed = lines(File());
  EXPECT_GT(listed, 1000u);
  EXPECT_LT(listed, 2000u);
  // The canonical heading is shorter and would have room for more lines by itself. Equal counts
  // show that a line which does not fit the file is dropped from both texts.
  EXPECT_EQ(lines(Canonical()), listed);
  EXPECT_EQ(text_.crc, Crc16(text_.canonical, size_t(text_.canonicalLength)));
  // The define line needs at least 25 bytes and fewer than 20 are left, so it is dropped whole,
  // not cut.
  EXPECT_EQ(File().find("#define"), std::string::npos);
}

TEST_F(ProgdefsTest, ProgdefsSwitchWritesTheFileTextThroughTheHost) {
  MakeDefinitions(kQuakeSystemDefs);
  // The switch is given in upper case and behind another argument, so neither its case nor its
  // position may matter.
  Arguments({"-O2", "-PROGDEFS"});
  EXPECT_EQ(GenerateProgdefs("progdefs.h"), 5927);
  const std::string *written = FindMemoryFile("progdefs.h");
  ASSERT_NE(written, nullptr);
  // Built again independently, so the bytes the host received can be compared with the file text.
  Build(TargetId);
  EXPECT_EQ(*written, File());
  EXPECT_EQ(CodegenPrinted(), "writing progdefs.h\n");  // verbosity 0
}

TEST_F(ProgdefsTest, HeaderTheHostCannotWriteFailsTheRun) {
  MakeDefinitions("float only\n");
  Arguments({"-progdefs"});
  // A copy of the working host with only the write replaced, so printing still reaches the text
  // checked below. A result of 0 reports the failed write.
  CompilerHost failing = *MemoryHost();
  failing.writeFile = [](const char *, const void *, int) { return 0; };
  g_session.host = &failing;
  EXPECT_THROW(GenerateProgdefs("progdefs.h"), FatalCompileError);
  // The copy lives only in this test, so the session must stop pointing at it before the fixture
  // is taken down.
  g_session.host = MemoryHost();
  EXPECT_NE(CodegenPrinted().find("writing progdefs.h\n"), std::string::npos);
  EXPECT_NE(CodegenPrinted().find("Error while writing progdefs.h\n"),
            std::string::npos)
      << CodegenPrinted();
}

TEST_F(ProgdefsTest, ForcedCrcIsReportedAndReturnedButNotDefined) {
  MakeDefinitions("float only\n");
  Arguments({"-progdefs"});
  g_session.verbosity = 1;
  // The forced value decides the return value and the recognition line, while the header keeps the
  // CRC computed from its text.
  g_pragmas.forcedCrc = 5927;
  EXPECT_EQ(GenerateProgdefs("progdefs.h"), 5927);
  EXPECT_NE(CodegenPrinted().find(
                "Recognised progs as NetQuake server gamecode\n"),
            std::string::npos);
  uint16_t computed = Build(TargetId).crc;
  // Makes sure the two values differ; otherwise the search for the define line could not tell
  // which one was written.
  EXPECT_NE(computed, 5927);
  ASSERT_NE(FindMemoryFile("progdefs.h"), nullptr);
  EXPECT_NE(FindMemoryFile("progdefs.h")->find(
                "#define PROGHEADER_CRC " + std::to_string(computed) + "\n"),
            std::string::npos);
  EXPECT_EQ(g_diag.warningCount, 0);

  // Only the low 16 bits count.
  Start(TargetId);
  MakeDefinitions("float only\n");
  // 65536 + 52195 = 117731, which cut to 16 bits is 52195 again.
  g_pragmas.forcedCrc = 0x10000 + 52195;
  EXPECT_EQ(GenerateProgdefs("progdefs.h"), 52195);
  EXPECT_EQ(CodegenPrinted(), "Recognised progs as DP-specific CSQC module\n");
}

TEST_F(ProgdefsTest, RecognitionReportsByCrcAndVerbosity) {
  const std::string unknown =
      ": warning Q208: progs CRC not recognised from quake nor clones\n\n";
  // The verbosity column matters: 5927 is silent at 0 and named at 1, 52195 is named even at 0,
  // and 12923 prints nothing even at 2. The outdated modules count as warnings at verbosity 0 too.
  // 5928 is one more than a known value and must still be unknown.
  struct Case {
    uint16_t crc;
    int verbosity;
    std::string printed;
    int warnings;
  } cases[] = {
      {5927, 0, "", 0},
      {5927, 1, "Recognised progs as NetQuake server gamecode\n", 0},
      {10020, 2, "Recognised progs as a DP/JEX Menu module\n", 0},
      {14046, 1, "Recognised progs as Hexen2 (demo)\n", 0},
      {22390, 1, "Recognised progs as an EXT_CSQC_1 module\n", 0},
      {26905, 1, "Recognised progs as Hexen2 Mission Pack\n", 0},
      {26940, 1, "Recognised progs as Quake pre-release...\n", 0},
      {38488, 0, "", 0},
      {38488, 1, "Recognised progs as original Hexen2\n", 0},
      {54730, 1, "Recognised progs as QuakeWorld\n", 0},
      {52195, 0, "Recognised progs as DP-specific CSQC module\n", 0},
      {12923, 2, "", 0},
      {17105, 0,
       ": warning Q208: Recognised progs as outdated CSQC module\n\n", 1},
      {32199, 0,
       ": warning Q208: Recognised progs as outdated CSQC module\n\n", 1},
      {32401, 1, ": warning Q208: please update your tenebrae system defs.\n\n",
       1},
      {0, 0, unknown, 1},
      {5928, 1, unknown, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.crc);
    // Comes before the verbosity is set, because Start puts it back to 0. It also empties the
    // output and the warning count, so each case is compared by itself.
    Start(TargetId);
    g_session.verbosity = c.verbosity;
    ReportProgsRecognition(c.crc);
    EXPECT_EQ(CodegenPrinted(), c.printed);
    EXPECT_EQ(g_diag.warningCount, c.warnings);
  }
  // Warning 57 switched off silences the unknown CRC.
  Start(TargetId);
  // State 0 switches the warning off; without it, CRC 1 would print the same text as the unknown
  // values 0 and 5928 in the table.
  g_diag.warningState[kWarnProgsRecognition] = 0;
  ReportProgsRecognition(1);
  EXPECT_EQ(CodegenPrinted(), "");
}

}  // namespace

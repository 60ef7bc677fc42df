// id Software's Quake 1.06 game code, compiled by the command-line program for
// the default target and for JEX: no error, the NetQuake header CRC and its
// recognition line, every top-level function, field and global of the source
// in the output, and a headless run of worldspawn then StartFrame.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/driver/progs_reader.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/shell_commands.h"

namespace {

const char kCorpusDir[] = JEXQCC_SOURCE_DIR "/../shared/corpus/quake106";

// The tokens of QuakeC text with comments, string contents and "$" directive
// lines left out: names, numbers, and single punctuation characters (a string
// is one '"').
std::vector<std::string> SourceTokens(const std::string &text) {
  std::vector<std::string> tokens;
  size_t i = 0;
  bool lineStart = true;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') lineStart = true;
    if (std::isspace(static_cast<unsigned char>(c))) {
      i++;
      continue;
    }
    if (c == '$' && lineStart) {
      while (i < text.size() && text[i] != '\n') i++;
      continue;
    }
    lineStart = false;
    if (text.compare(i, 2, "//") == 0) {
      while (i < text.size() && text[i] != '\n') i++;
    } else if (text.compare(i, 2, "/*") == 0) {
      size_t end = text.find("*/", i + 2);
      i = end == std::string::npos ? text.size() : end + 2;
    } else if (c == '"') {
      for (i++; i < text.size() && text[i] != '"'; i++)
        if (text[i] == '\\') i++;
      i++;
      tokens.push_back("\"");
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t start = i;
      while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) i++;
      tokens.push_back(text.substr(start, i - start));
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      size_t start = i;
      while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '.')) i++;
      tokens.push_back(text.substr(start, i - start));
    } else {
      tokens.push_back(std::string(1, c));
      i++;
    }
  }
  return tokens;
}

// The names a source declares at top level. Functions are those of function
// type given a body, a state clause or a builtin number (each gets a function
// record); fields are the names of ".type" declarations; globals are every
// other declared name (function prototypes included, as they are global
// definitions of function type). A name counts once however often declared.
struct SourceNames {
  std::set<std::string> functions, fields, vectorFields, globals;
  std::set<std::string> zeroConstants;  // initialised to the number 0
  std::map<std::string, int> declarations;  // declarations of each global name
  std::map<std::string, int> occurrences;   // every appearance of each name
};

// Index just past the bracket that closes the one at tokens[i].
size_t SkipBracketed(const std::vector<std::string> &tokens, size_t i) {
  const std::string open = tokens[i];
  const std::string close = open == "(" ? ")" : open == "[" ? "]" : "}";
  int depth = 0;
  for (; i < tokens.size(); i++) {
    if (tokens[i] == open) depth++;
    else if (tokens[i] == close && --depth == 0) return i + 1;
  }
  return i;
}

// Adds the names of one top-level declaration [begin, end).
void AddDeclaration(const std::vector<std::string> &t, size_t begin, size_t end,
                    bool hasBody, SourceNames *names) {
  if (begin >= end) return;
  size_t i = begin;
  const bool field = t[i] == ".";
  if (field) i++;
  if (i >= end) return;
  const std::string type = t[i++];
  const bool function = i < end && t[i] == "(";
  if (function) i = SkipBracketed(t, i);
  // Names: the first token of each comma-separated piece.
  bool expectName = true;
  int depth = 0;
  for (; i < end; i++) {
    const std::string &tok = t[i];
    if (tok == "(" || tok == "[") depth++;
    if (tok == ")" || tok == "]") depth--;
    if (depth == 0 && tok == ",") {
      expectName = true;
      continue;
    }
    if (!expectName) continue;
    expectName = false;
    if (field) {
      names->fields.insert(tok);
      if (type == "vector") names->vectorFields.insert(tok);
      continue;
    }
    names->globals.insert(tok);
    names->declarations[tok]++;
    if (i + 2 < end && t[i + 1] == "=" && std::isdigit(static_cast<unsigned char>(t[i + 2][0])) &&
        std::strtod(t[i + 2].c_str(), nullptr) == 0)
      names->zeroConstants.insert(tok);
    const bool builtin = i + 2 < end && t[i + 1] == "=" && t[i + 2] == "#";
    if (function && (builtin || hasBody)) names->functions.insert(tok);
  }
}

// Collects the top-level names of one source text.
void CollectNames(const std::string &text, SourceNames *names) {
  const std::vector<std::string> t = SourceTokens(text);
  for (const std::string &tok : t) names->occurrences[tok]++;
  size_t begin = 0;
  int parens = 0;
  for (size_t i = 0; i < t.size();) {
    if (t[i] == "(") parens++;
    if (t[i] == ")") parens--;
    if (t[i] == ";" && parens == 0) {
      AddDeclaration(t, begin, i, false, names);
      begin = ++i;
    } else if ((t[i] == "{" || t[i] == "[") && parens == 0 && i > begin &&
               t[i - 1] == "=") {
      // A body or a state clause: the declaration ends before its "=".
      size_t name = i - 1;
      AddDeclaration(t, begin, name, true, names);
      if (t[i] == "[") i = SkipBracketed(t, i);
      if (i < t.size() && t[i] == "{") i = SkipBracketed(t, i);
      begin = i;
    } else {
      i++;
    }
  }
}

// The source files a progs.src lists after its output name.
std::vector<std::string> ProjectSources(const std::string &project) {
  std::istringstream words(project);
  std::vector<std::string> files;
  std::string word;
  bool output = true;
  while (words >> word) {
    if (word.rfind("//", 0) == 0) {
      std::getline(words, word);
      continue;
    }
    if (output) output = false;
    else files.push_back(word);
  }
  return files;
}

// The set of names (the nameless null record left out) of a list of definitions in a progs file.
std::set<std::string> DefNames(const ProgsFile &file, const std::vector<ProgsDef> &defs) {
  std::set<std::string> names;
  for (const ProgsDef &d : defs)
    if (*ProgsString(file, d.name)) names.insert(ProgsString(file, d.name));
  return names;
}

// Names of `want` not among `have`, as one line for a failure message.
std::string Missing(const std::set<std::string> &want, const std::set<std::string> &have) {
  std::string text;
  for (const std::string &n : want)
    if (!have.count(n)) text += n + " ";
  return text;
}

// The distinct names the listed sources pass as string constants to
// precache_<kind> and precache_<kind>2.
size_t PrecachedNames(const std::string &kind) {
  const std::regex call("precache_" + kind + "2?\\s*\\(\\s*\"([^\"]*)\"");
  std::set<std::string> names;
  for (const std::string &name : ProjectSources(ReadWholeFile(std::string(kCorpusDir) + "/progs.src"))) {
    const std::string text = ReadWholeFile(std::string(kCorpusDir) + "/" + name);
    for (std::sregex_iterator m(text.begin(), text.end(), call), end; m != end; ++m) names.insert((*m)[1]);
  }
  return names.size();
}

// "%3i unique precache_<kind>s\n" as the packager prints it.
std::string UniqueLine(size_t count, const std::string &kind) {
  char line[64];
  std::snprintf(line, sizeof line, "%3i unique precache_%ss\n", int(count), kind.c_str());
  return line;
}

class CorpusQuake106 : public ::testing::TestWithParam<const char *> {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(std::string(kCorpusDir) + "/progs.src"))
      GTEST_SKIP() << "Quake 1.06 game code not found at " << kCorpusDir;
    dir_ = MakeScratchDirectory("jexqcc-corpus");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { DeleteScratchDirectory(dir_); }
  // Compiles the corpus with -v and the arguments into the test directory;
  // false (with a failure) when no readable progs file came out.
  bool Compile(const std::string &arguments, std::string *printed, ProgsFile *file) {
    const std::string progs = dir_ + "/progs.dat";
    std::filesystem::remove(progs);
    const int status = RunShellCommand("'" JEXQCC_BINARY_DIR "/jexqcc' -stdout -v " + arguments + " -srcfile '" +
                                      kCorpusDir + "/progs.src' -o '" + progs + "'",
                                  printed);
    EXPECT_EQ(status, 0) << *printed;
    EXPECT_EQ(printed->find("error"), std::string::npos) << *printed;
    const std::string bytes = ReadWholeFile(progs);
    std::string error;
    const bool read = ReadProgs(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), file, &error);
    EXPECT_TRUE(read) << error;
    return read;
  }
  // The top-level names of the corpus sources in the order progs.src lists them.
  SourceNames CorpusNames() {
    SourceNames source;
    for (const std::string &name : ProjectSources(ReadWholeFile(std::string(kCorpusDir) + "/progs.src")))
      CollectNames(ReadWholeFile(std::string(kCorpusDir) + "/" + name), &source);
    return source;
  }
  std::string dir_;
};

// The whole game code: compiled with -v at the default optimisation level,
// read back and run in the executor.
TEST_P(CorpusQuake106, CompilesIsRecognisedHasEveryFunctionAndFieldAndRuns) {
  std::string printed;
  ProgsFile file;
  ASSERT_TRUE(Compile(GetParam(), &printed, &file));
  EXPECT_NE(printed.find("Recognised progs as NetQuake server gamecode\n"), std::string::npos) << printed;
  EXPECT_EQ(file.header[HdrCrc], 5927);
  EXPECT_FALSE(std::filesystem::exists(std::string(kCorpusDir) + "/../progs.dat"));
  const std::string precaches = UniqueLine(PrecachedNames("sound"), "sound") +
                                UniqueLine(PrecachedNames("model"), "model") +
                                UniqueLine(PrecachedNames("file"), "file");
  EXPECT_NE(printed.find(precaches), std::string::npos) << precaches << printed;

  const SourceNames source = CorpusNames();
  ASSERT_GT(source.functions.size(), 1000u);  // the scan found the game code

  // Functions: one record per function of the source after the null record 0.
  std::set<std::string> functions;
  for (size_t i = 1; i < file.functions.size(); i++) functions.insert(ProgsString(file, file.functions[i].name));
  EXPECT_EQ(Missing(source.functions, functions), "");
  EXPECT_EQ(file.functions.size() - 1, source.functions.size());
  EXPECT_EQ(functions.size(), source.functions.size());

  // Fields are never dropped: every field, plus the _x, _y, _z component of
  // each vector field, and nothing else.
  const std::set<std::string> fields = DefNames(file, file.fieldDefs);
  EXPECT_EQ(Missing(source.fields, fields), "");
  EXPECT_EQ(fields.size(), source.fields.size() + 3 * source.vectorFields.size());

  // The engine's first calls, then spawn functions of monsters, items, doors,
  // lights and triggers, each with a fresh entity as self.
  std::string calls = " --call worldspawn --spawn-self --call StartFrame";
  std::string run;
  int ran = RunShellCommand("'" JEXQCC_BINARY_DIR "/qcvm' '" + dir_ + "/progs.dat'" + calls, &run);
  EXPECT_EQ(ran, 0) << run;
  for (const char *spawn : {"info_player_start", "monster_army", "monster_ogre", "monster_shambler", "monster_zombie",
                            "monster_fish", "item_health", "item_armor1", "weapon_supershotgun", "func_door",
                            "func_plat", "func_button", "trigger_once", "light_torch_small_walltorch",
                            "misc_explobox"})
    calls += std::string(" --spawn-self --call ") + spawn;
  run.clear();
  ran = RunShellCommand("'" JEXQCC_BINARY_DIR "/qcvm' '" + dir_ + "/progs.dat'" + calls, &run);
  EXPECT_EQ(ran, 0) << run;
}

// Globals: only definitions that get storage are written, and a definition
// gets storage when a statement uses it or it is one of the system
// definitions up to end_sys_fields. So every top-level name the source uses
// anywhere beyond its own declarations must have its global definition, as
// must every field (its global is named like the field); an unused constant,
// variable or uncalled function (say worldspawn, which only the engine calls
// through its function record) is left out. A constant of value 0 is read as
// the always-zero word, so it too may have no storage.
TEST_P(CorpusQuake106, EveryUsedGlobalIsWritten) {
  std::string printed;
  ProgsFile file;
  ASSERT_TRUE(Compile(GetParam(), &printed, &file));
  const SourceNames source = CorpusNames();
  std::set<std::string> used;
  for (const std::string &name : source.globals)
    if (source.occurrences.at(name) > source.declarations.at(name) && !source.zeroConstants.count(name))
      used.insert(name);
  ASSERT_GT(used.size(), 1000u);
  const std::set<std::string> globals = DefNames(file, file.globalDefs);
  EXPECT_EQ(Missing(used, globals), "");
  EXPECT_EQ(Missing(source.fields, globals), "");
  for (const char *system : {"self", "parm16", "end_sys_globals", "end_sys_fields", "SetChangeParms"})
    EXPECT_TRUE(globals.count(system)) << system;
  size_t written = 0;
  for (const std::string &name : source.globals) written += globals.count(name);
  EXPECT_GE(written, used.size());
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusQuake106, ::testing::Values("", "-Tjex"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                           return std::string(*info.param ? "Jex" : "Default");
                         });

}  // namespace

// Parsing the front end's command line.
#include "frontend/runner/command_line.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "compiler/core.h"
#include "frontend/frontend_state.h"
#include "frontend/runner/project_path.h"
#include "frontend/settings.h"

// Joins program arguments into a command-line text.
std::string JoinCommandLine(int argc, const char *const *argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (!argv[i]) continue;
    if (!text.empty()) text += ' ';
    bool blank = strpbrk(argv[i], " \t") != nullptr;
    text += blank ? "\"" + std::string(argv[i]) + "\"" : std::string(argv[i]);
  }
  return text;
}

// Tells whether a text holds "-stdout" ignoring case.
bool CommandLineAsksForStdout(const std::string &text) {
  return strcasestr(text.c_str(), "-stdout") != nullptr;
}

// Reads jexqcc.arg.
bool ReadArgumentFile(std::string *text) {
  std::ifstream in(kArgumentFileName, std::ios::binary);
  if (!in) return false;
  text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  for (char &c : *text)
    if (c == '\r' || c == '\n') c = ' ';
  return true;
}

namespace {

// A cursor over the command-line text.
struct CommandLineCursor {
  const std::string &text;
  size_t at = 0;

  // Skips blanks and tabs.
  void SkipBlanks() {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  }
  // Tells whether the text is used up.
  bool AtEnd() {
    SkipBlanks();
    return at >= text.size();
  }
  // Takes the next token: quoted up to the closing quote, else up to the
  // next blank or tab.
  std::string NextWord() {
    SkipBlanks();
    std::string word;
    if (at < text.size() && text[at] == '"') {
      size_t close = text.find('"', at + 1);
      if (close == std::string::npos) close = text.size();
      word = text.substr(at + 1, close - at - 1);
      at = close < text.size() ? close + 1 : close;
      return word;
    }
    while (at < text.size() && text[at] != ' ' && text[at] != '\t') word += text[at++];
    return word;
  }
};

// Tells whether a token is a switch: "-..." or "/..." (a token with a
// further '/' is a path, as the compiler reads its arguments).
bool IsSwitch(const std::string &token) {
  return token[0] == '-' || (token[0] == '/' && token.find('/', 1) == std::string::npos);
}

// Tells whether a switch starts with "-NAME" or "/NAME" ignoring case.
bool SwitchStarts(const std::string &token, const char *name) {
  return strncasecmp(token.c_str() + 1, name, strlen(name)) == 0;
}

// Tells whether a switch is exactly "-NAME" or "/NAME" ignoring case.
bool SwitchIs(const std::string &token, const char *name) {
  return strcasecmp(token.c_str() + 1, name) == 0;
}

// Tells whether a compiler switch takes the following word as its value
// (the word is kept with it, uninterpreted).
bool CompilerSwitchTakesValue(const std::string &token) {
  return SwitchIs(token, "o") || SwitchIs(token, "qc");
}

// Sets or clears one attribute bit.
void SetBit(uint32_t &attributes, uint32_t bit, bool on) {
  attributes = on ? (attributes | bit) : (attributes & ~bit);
}

// Applies an -O token; false when it names no optimisation.
bool ApplyOptimisationSwitch(const std::string &token) {
  std::string rest = token.substr(2);
  if (rest.empty()) return false;  // a bare -O is the output switch -o
  g_frontend.explicitOptimisation = true;
  if (rest.size() == 1 && rest[0] >= '0' && rest[0] <= '3') {
    int level = rest[0] - '0';
    for (int i = 0; g_optimisationTable[i].name; ++i)
      SetBit(g_optimisationTable[i].attributes, OptAttrChoice,
             level >= g_optimisationTable[i].level);
    return true;
  }
  bool on = rest.compare(0, 3, "no-") != 0;
  std::string name = on ? rest : rest.substr(3);
  for (int i = 0; g_optimisationTable[i].name; ++i) {
    OptimisationRow &row = g_optimisationTable[i];
    if ((row.shortName && name == row.shortName) || name == row.name) {
      SetBit(row.attributes, OptAttrChoice, on);
      return true;
    }
  }
  return false;
}

// Applies an -F or -K token; false when it names no flag-table row (a bare
// switch counts as taken).
bool ApplyFlagSwitch(const std::string &token) {
  std::string rest = token.substr(2);
  if (rest.empty()) return true;
  bool on = rest.compare(0, 3, "no-") != 0;
  std::string name = on ? rest : rest.substr(3);
  for (int i = 0; g_flagTable[i].name; ++i) {
    FlagTableRow &row = g_flagTable[i];
    if (name == row.name || (row.label && name == row.label)) {
      SetBit(row.attributes, FlagAttrChoice, on);
      return true;
    }
  }
  return false;
}

// Takes the project-file token that leads the command line; false when
// there is none.
bool TakeLeadingProjectFile(CommandLineCursor &cursor, bool enterProjectDirectory) {
  cursor.SkipBlanks();
  if (cursor.AtEnd() || cursor.text[cursor.at] == '-') return false;
  std::string name = cursor.NextWord();
  if (enterProjectDirectory && name.find_first_of("/\\") != std::string::npos) {
    if (!ChooseProjectFile(name)) g_frontend.projectFile = name;
  } else {
    g_frontend.projectFile = name;
  }
  return true;
}

// Handles a switch that takes the following word; false for other tokens.
bool TakeValueSwitch(const std::string &token, CommandLineCursor &cursor) {
  std::string *target = nullptr;
  if (SwitchStarts(token, "engine")) target = &g_frontend.settings.engineBinary;
  else if (SwitchStarts(token, "basedir")) target = &g_frontend.settings.baseDirectory;
  else if (SwitchStarts(token, "srcfile")) target = &g_frontend.projectFile;
  else if (SwitchIs(token, "src")) target = &g_frontend.sourceDirectory;
  if (!target) return false;
  *target = cursor.NextWord();
  return true;
}

// Handles one token; false when it is kept for the compiler.
bool TakeToken(const std::string &token, CommandLineCursor &cursor) {
  if (!IsSwitch(token)) return false;
  if (TakeValueSwitch(token, cursor)) return true;
  if (SwitchStarts(token, "showall")) return g_frontend.settings.showAll = true;
  if (SwitchStarts(token, "ac")) return g_frontend.settings.compileOnStart = true;
  if (SwitchStarts(token, "log")) return g_frontend.settings.log = true;
  char kind = char(toupper(static_cast<unsigned char>(token.size() > 1 ? token[1] : 0)));
  if (kind == 'O') return ApplyOptimisationSwitch(token);
  if (kind == 'F' || kind == 'K') return ApplyFlagSwitch(token);
  if (kind == 'T') {
    g_frontend.settings.hexen2 = strncasecmp(token.c_str() + 2, "h2", 2) == 0;
    return g_frontend.settings.hexen2;
  }
  return false;
}

}  // namespace

// Parses the command-line text.
void ParseFrontendCommandLine(const std::string &text, bool enterProjectDirectory) {
  CommandLineCursor cursor{text};
  bool named = TakeLeadingProjectFile(cursor, enterProjectDirectory);
  std::string projectFile = g_frontend.projectFile;
  ReadSettingsFile();
  if (named) g_frontend.projectFile = projectFile;  // the settings' srcfile yields to it
  std::string kept;
  while (!cursor.AtEnd()) {
    std::string token = cursor.NextWord();
    if (token.empty() || TakeToken(token, cursor)) continue;
    if (IsSwitch(token) && CompilerSwitchTakesValue(token) && !cursor.AtEnd())
      token += ' ' + cursor.NextWord();
    if (!kept.empty()) kept += ' ';
    kept += token;
  }
  if (kept.size() > 16383) kept.resize(16383);
  g_frontend.extraParameters = kept;
}

// Uncovers the hidden flag rows for showall.
void ApplyShowAll() {
  if (!g_frontend.settings.showAll) return;
  for (int i = 0; g_flagTable[i].name; ++i) g_flagTable[i].attributes &= ~uint32_t(FlagAttrHidden);
}

// Tells whether acc is chosen.
bool ReaccChosen() { return FlagRow(FlagAcc).attributes & FlagAttrChoice; }

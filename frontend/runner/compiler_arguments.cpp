// Building the compiler's argument vector.
#include "frontend/runner/compiler_arguments.h"

#include "compiler/core.h"
#include "frontend/frontend_state.h"

// Splits an extra-parameter text into words.
std::vector<std::string> SplitExtraParameters(const std::string &text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    // The cast keeps bytes from 0x80 up inside words where char is signed. Quotes have no special
    // meaning here.
    if (static_cast<unsigned char>(c) < '!') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// The target argument the settings ask for, or null.
static const char *TargetArgument() {
  const FrontendSettings &s = g_frontend.settings;
  // The combined case comes first, since either single test below would also match it.
  if (s.hexen2 && s.extendedOpcodes) return "-Tjexh2";
  if (s.extendedOpcodes) return "-Tjex";
  if (s.hexen2) return "-Th2";
  return nullptr;
}

// Adds a word while the argument area has room for it.
static void AddWord(CompilerArguments *out, size_t *used, const std::string &word) {
  // The extra 1 is the terminator: with 73850 bytes used, a 3-letter word still fits and a
  // 4-letter one is dropped. A dropped word leaves the count alone, so a shorter later one may get
  // in.
  if (*used + word.size() + 1 > kArgumentAreaSize) return;
  *used += word.size() + 1;
  out->words.push_back(word);
}

// Builds the argument vector.
int BuildCompilerArguments(const std::vector<std::string> &extraWords, bool parseOnly,
                           CompilerArguments *out) {
  out->words.clear();
  size_t used = 0;
  AddWord(out, &used, "jexqcc");
  if (parseOnly) AddWord(out, &used, "-Tparse");
  for (const std::string &word : extraWords) AddWord(out, &used, word);
  if (const char *target = TargetArgument()) AddWord(out, &used, target);
  if (g_frontend.explicitOptimisation)
    for (int i = 0; g_optimisationTable[i].name; ++i) {
      bool on = g_optimisationTable[i].attributes & OptAttrChoice;
      AddWord(out, &used, std::string(on ? "-O" : "-Ono-") + g_optimisationTable[i].name);
    }
  // Flags are passed whether on or off: a row named x gives -Fx or -Fno-x.
  for (int i = 0; g_flagTable[i].name; ++i) {
    bool on = g_flagTable[i].attributes & FlagAttrChoice;
    AddWord(out, &used, std::string(on ? "-F" : "-Fno-") + g_flagTable[i].name);
  }
  if (!g_frontend.projectFile.empty()) {
    AddWord(out, &used, "-srcfile");
    AddWord(out, &used, g_frontend.projectFile);
  }
  if (!g_frontend.sourceDirectory.empty()) {
    AddWord(out, &used, "-src");
    AddWord(out, &used, g_frontend.sourceDirectory);
  }
  // Pointers are taken after the last word is added, because growing the vector can move the
  // strings. They stay valid while the words are left unchanged.
  out->pointers.clear();
  for (const std::string &word : out->words) out->pointers.push_back(word.c_str());
  // The closing null is not part of count(), which counts words.
  out->pointers.push_back(nullptr);
  return out->count();
}

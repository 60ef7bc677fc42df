// The compiler's argument vector as the front end builds it from its
// settings and option choices.
#pragma once

#include <string>
#include <vector>

// Bytes the argument strings may take, terminators included.
inline constexpr size_t kArgumentAreaSize = 73854;

// A built argument vector: the words and a null-ended pointer array into
// them for RunCompile.
struct CompilerArguments {
  std::vector<std::string> words;
  std::vector<const char *> pointers;
  int count() const { return int(words.size()); }
};

// Splits an extra-parameter text at every character below '!'.
std::vector<std::string> SplitExtraParameters(const std::string &text);

// Builds the vector: "jexqcc" ("-Tparse" for a parse-only run), the extra
// words, the target by the hexen2 and extendedopcodes settings, one -O per
// optimisation when they were chosen one by one, one -F per flag-table row,
// then "-srcfile" and "-src" when known. Words past the argument area are
// dropped. Returns the argument count.
int BuildCompilerArguments(const std::vector<std::string> &extraWords, bool parseOnly,
                           CompilerArguments *out);

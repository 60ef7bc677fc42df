// Shared fixture of the scanner tests: a fresh hunk, the memory host, the
// default options, and helpers that scan a snippet into readable tokens.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/driver/driver.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "tests/support/memory_run.h"

// Describes the current token: "n name", "p punct", "f 1.5", "i 31",
// "v 1 2 0" or "s text" (bytes outside printable ASCII as \xHH).
inline std::string DescribeToken() {
  char buffer[64];
  switch (g_lexer.tokenKind) {
    case TokenEof:
      return "eof";
    case TokenName:
      return std::string("n ") + g_lexer.tokenText;
    case TokenPunct:
      return std::string("p ") + g_lexer.tokenText;
    case TokenImmediate:
      break;
  }
  const ImmediateValue &v = g_lexer.immediateValue;
  switch (g_lexer.immediateKind) {
    case ImmediateFloat:
      snprintf(buffer, sizeof buffer, "f %g", v.floatValue);
      return buffer;
    case ImmediateInteger:
      snprintf(buffer, sizeof buffer, "i %d", v.intValue);
      return buffer;
    case ImmediateVector:
      snprintf(buffer, sizeof buffer, "v %g %g %g", v.vector[0], v.vector[1],
               v.vector[2]);
      return buffer;
    case ImmediateString:
      break;
  }
  std::string text = "s ";
  for (int i = 0; i < g_lexer.tokenLength; ++i) {
    unsigned char c = static_cast<unsigned char>(g_lexer.tokenText[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      text += static_cast<char>(c);
    } else {
      snprintf(buffer, sizeof buffer, "\\x%02x", c);
      text += buffer;
    }
  }
  return text;
}

struct LexerTest : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(StartMemoryRun());
  }

  void TearDown() override { Texts().clear(); }

  // Texts handed to the scanner, each in a heap block of its exact size so
  // that the address sanitizer catches any read past its end.
  static std::vector<std::unique_ptr<char[]>> &Texts() {
    static std::vector<std::unique_ptr<char[]>> texts;
    return texts;
  }

  // Copies `text` as a loaded source (line feed and zero byte appended).
  static char *SourceCopy(std::string_view text) {
    std::unique_ptr<char[]> copy(new char[text.size() + 2]);
    memcpy(copy.get(), text.data(), text.size());
    copy[text.size()] = '\n';
    copy[text.size() + 1] = 0;
    Texts().push_back(std::move(copy));
    return Texts().back().get();
  }

  // Starts scanning `text` and reads its first token.
  static void Start(std::string_view text) {
    LexStartFile(SourceCopy(text), "test.qc", "test.qc");
    LexBeginLine(false);
    LexNext();
  }

  // All tokens of `text` up to the end, described; a parse error shows as
  // the entry "error" and scanning goes on after it.
  static std::vector<std::string> Scan(std::string_view text) {
    std::vector<std::string> tokens;
    bool started = false;
    for (int guard = 0; guard < 100000; ++guard) {
      try {
        if (!started) {
          started = true;
          Start(text);
        } else {
          LexNext();
        }
      } catch (const ParseErrorSignal &) {
        tokens.push_back("error");
        continue;
      }
      if (g_lexer.tokenKind == TokenEof) break;
      tokens.push_back(DescribeToken());
    }
    return tokens;
  }

  // Everything the compiler printed so far.
  static const std::string &Printed() { return g_memoryHost.printed; }
};

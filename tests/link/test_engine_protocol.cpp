// Engine lines as the front end reads them: every line form, the token
// grammar, and lines that are malformed, binary, over-long or unended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/link/engine_protocol.h"
#include "frontend/link/engine_reader.h"

namespace {

// Reads a line held in a string (which may contain any bytes).
EngineLine Parse(const std::string &line) { return ParseEngineLine(line.data(), line.size()); }

// One row of the table: a line and all it must give. Fields a kind does not carry are written out
// as empty or 0, so a value that strays into the wrong field fails too.
struct LineCase {
  std::string line;
  EngineLineKind kind;
  std::string file;
  // Compared with `line` of the result. 0 means no number was read, as for `qcstep "a.qc"` with
  // only a comment after it, which is still a position.
  int number;
  std::string text;
};

// A keyword counts only as a whole, lower-case word: `statusbar` and `QCSTEP` are unknown. What
// may follow depends on the keyword: `status` and `qcreloaded` accept more words, `curserver` does
// not, and `qcstep` needs a file.
TEST(EngineProtocol, EveryLineFormIsReadAsItsKind) {
  // A fault's text arrives decoded: `\"say \"hi\"\n"` becomes say "hi" and a newline, and a bare
  // message loses its trailing space. A value's text stays raw, quotes included, because
  // ReadValueTokens splits it later.
  const LineCase cases[] = {
      {"status", EngineLineIgnored, "", 0, ""},
      {"status 3 players", EngineLineIgnored, "", 0, ""},
      {"statusbar", EngineLineUnknown, "", 0, ""},
      {"curserver", EngineLineIgnored, "", 0, ""},
      {"curserver 2", EngineLineUnknown, "", 0, ""},
      {"qcstack \"world.qc\":3", EngineLineIgnored, "", 0, ""},
      {"qcstep \"world.qc\":12", EngineLinePosition, "world.qc", 12, ""},
      {"qcstep \"my dir/world.qc\" 12", EngineLinePosition, "my dir/world.qc", 12, ""},
      {"qcstep world.qc:12", EngineLinePosition, "world.qc", 12, ""},
      {"qcstep \\quake\\id1\\world.qc:9", EngineLinePosition, "\\quake\\id1\\world.qc", 9, ""},
      {"qcstep world.qc : 12", EngineLinePosition, "world.qc", 12, ""},
      {"qcstep \"world.qc\":12\r", EngineLinePosition, "world.qc", 12, ""},
      {"qcstep /* where */ \"a.qc\" // the line\n", EngineLinePosition, "a.qc", 0, ""},
      {"qcstep", EngineLineUnknown, "", 0, ""},
      {"QCSTEP \"a.qc\":1", EngineLineUnknown, "", 0, ""},
      {"qcfault \"progs/ai.qc\":120 \"Null function\"", EngineLineFault, "progs/ai.qc", 120, "Null function"},
      {"qcfault ai.qc:7 entity 3 is not valid ", EngineLineFault, "ai.qc", 7, "entity 3 is not valid"},
      {"qcfault \"ai.qc\":7", EngineLineFault, "ai.qc", 7, ""},
      {"qcfault \"ai.qc\":7 \\\"say \\\"hi\\\"\\n\"", EngineLineFault, "ai.qc", 7, "say \"hi\"\n"},
      {"qcvalue \"self.health\" \"100\"", EngineLineValue, "", 0, "\"self.health\" \"100\""},
      {"qcreloaded", EngineLineReloaded, "", 0, ""},
      {"qcreloaded progs.dat", EngineLineReloaded, "", 0, ""},
      {"qcresume", EngineLineUnknown, "", 0, ""},
      {"", EngineLineUnknown, "", 0, ""},
  };
  for (const LineCase &c : cases) {
    EngineLine read = Parse(c.line);
    EXPECT_EQ(read.kind, c.kind) << c.line;
    EXPECT_EQ(read.file, c.file) << c.line;
    EXPECT_EQ(read.line, c.number) << c.line;
    EXPECT_EQ(read.text, c.text) << c.line;
  }
}

// The prefix picks the base, so `017` is 1 * 8 + 7 = 15. A missing or unreadable number gives
// window 0 but keeps the refocus kind.
TEST(EngineProtocol, RefocusWindowReadsDecimalHexadecimalAndOctal) {
  const std::pair<std::string, unsigned long long> cases[] = {
      {"refocuswindow", 0}, {"refocuswindow 1234", 1234}, {"refocuswindow 0x4a00007", 0x4a00007},
      {"refocuswindow 017", 15}, {"refocuswindow junk", 0}};
  for (const auto &[line, window] : cases) {
    EngineLine read = Parse(line);
    EXPECT_EQ(read.kind, EngineLineRefocus) << line;
    EXPECT_EQ(read.window, window) << line;
  }
  EXPECT_EQ(Parse("refocuswindows").kind, EngineLineUnknown);
}

// Each row holds the text, the name and the value. A token opened by `\"` has escapes: `\t` is a
// tab, `\$` a dollar sign, the unknown `\q` a question mark, and a backslash before a newline
// drops both. An unclosed token runs to the end of the text.
TEST(EngineProtocol, ValueTokensFollowTheGrammar) {
  const std::vector<std::vector<std::string>> cases = {
      {"\"self.health\" \"100\"", "self.health", "100"},
      {"counter 7", "counter", "7"},
      {"\"v\" \\\"'1 2 3'\\t\\$\\q\"", "v", "'1 2 3'\t$?"},
      {"/* c */ name // rest is a comment", "name", ""},
      {"\"name\" \\\"a\\\nb\"", "name", "ab"},
      {"\"unterminated", "unterminated", ""},
      {"\"name\" \\\"open", "name", "open"},
      {"\"name\" \\\"ends in a backslash\\", "name", "ends in a backslash"},
      {"", "", ""},
  };
  for (const auto &c : cases) {
    // The filler shows that a missing token is written as empty: the last row would leave "x" in
    // both if the outputs were not touched.
    std::string name = "x", value = "x";
    ReadValueTokens(c[0], &name, &value);
    EXPECT_EQ(name, c[1]) << c[0];
    EXPECT_EQ(value, c[2]) << c[0];
  }
}

TEST(EngineProtocol, LongTokensAreCutAtTheirLimits) {
  std::string longName(3000, 'f');
  EngineLine step = Parse("qcstep \"" + longName + "\":" + std::string(40, '9'));
  EXPECT_EQ(step.file.size(), kEngineFileChars);
  EXPECT_EQ(step.line, 0) << "a 15-digit number is not a line";
  // The value would be 5, but the number has 31 digits and is cut before its last one is reached,
  // so leading zeros count towards the limit.
  EXPECT_EQ(Parse("qcstep a.qc:" + std::string(30, '0') + "5").line, 0);
  std::string name, value;
  // The name is quoted and the value is bare, so the limit is checked on both token forms.
  ReadValueTokens("\"" + longName + "\" " + longName, &name, &value);
  EXPECT_EQ(name.size(), kEngineValueChars);
  EXPECT_EQ(value.size(), kEngineValueChars);
}

TEST(EngineProtocol, BinaryBytesNeverBreakTheReader) {
  std::string binary;
  for (int i = 0; i < 256; ++i) binary.push_back(char(i));
  for (const std::string prefix : {"", "qcstep ", "qcfault ", "qcvalue ", "refocuswindow "}) {
    // All 256 byte values follow each keyword twice, so quotes, backslashes, newlines and NUL turn
    // up inside every form. The kind is left open; the calls must return and the file must stay
    // within its limit.
    EngineLine read = Parse(prefix + binary + binary);
    std::string name, value;
    ReadValueTokens(read.text, &name, &value);
    EXPECT_LE(read.file.size(), kEngineFileChars);
  }
  // The length is given because a string built from the bare literal would stop at the NUL. The 17
  // counts every byte from `q` to `4`, the NUL included.
  EngineLine nul = Parse(std::string("qcstep \"a\0b.qc\":4", 17));
  EXPECT_EQ(nul.file, std::string("a\0b.qc", 6));
  EXPECT_EQ(nul.line, 4);
  EXPECT_EQ(UnknownEngineLineText("hi\x01", 3), "Unknown command from engine \"hi\x01\"\n");
}

// Collects the lines a splitter hands over.
void CollectLine(const char *line, size_t length, void *context) {
  // The context has to be the address of a vector of strings, as in each call below; the cast
  // cannot check it.
  static_cast<std::vector<std::string> *>(context)->push_back(std::string(line, length));
}

TEST(EngineProtocol, SplitterKeepsPartialLinesAndCutsOverLongOnes) {
  EngineLineSplitter splitter;
  std::vector<std::string> lines;
  const std::string text = "qcstep a.qc:1\nqcval";
  // The splitter keeps `qcval` for the next call, so one splitter has to serve the whole stream.
  SplitEngineOutput(splitter, text.data(), text.size(), CollectLine, &lines);
  ASSERT_EQ(lines, std::vector<std::string>{"qcstep a.qc:1"});
  // `ue x 1` completes the kept start to `qcvalue x 1`. The second newline ends an empty line,
  // which is handed over as well.
  SplitEngineOutput(splitter, "ue x 1\n\n", 8, CollectLine, &lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"qcstep a.qc:1", "qcvalue x 1", ""}));
  lines.clear();
  std::string huge(20000, 'z');
  // The pieces are 3000 bytes, the last one 2000. The third piece takes the total to 9000, past
  // the 8191 characters the buffer holds, so the line is handed over there and later pieces add
  // none.
  for (size_t at = 0; at < huge.size(); at += 3000)
    SplitEngineOutput(splitter, huge.data() + at, std::min<size_t>(3000, huge.size() - at), CollectLine, &lines);
  ASSERT_EQ(lines.size(), 1u) << "a line without its end is cut once the buffer is full";
  EXPECT_EQ(lines[0].size(), sizeof splitter.buffer - 1);
  SplitEngineOutput(splitter, "zzz\nqcreloaded\n", 15, CollectLine, &lines);
  // The `zzz` still belongs to the cut line; its newline ends the dropping, and `qcreloaded` comes
  // through whole. The 8191 is the buffer size less one, so it changes with the buffer.
  EXPECT_EQ(lines, (std::vector<std::string>{std::string(8191, 'z'), "qcreloaded"}))
      << "the rest of a cut line is dropped";
}

}  // namespace

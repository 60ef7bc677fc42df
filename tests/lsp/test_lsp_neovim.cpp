// End to end with a real editor: headless Neovim's own LSP client starts
// the server on a copy of the example project and reads back a diagnostic
// of unsaved text and a definition location.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/scratch_directory.h"
#include "tests/support/shell_commands.h"

class LspNeovimTest : public ScratchDirectoryTest {};

TEST_F(LspNeovimTest, NeovimReadsADiagnosticAndADefinition) {
  if (system("command -v nvim >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "nvim is not installed (Debian package neovim)";
  std::string copy = "cp '" JEXQCC_SOURCE_DIR "/examples/hello/'* '" + dir_ + "/'";
  ASSERT_EQ(system(copy.c_str()), 0);
  std::string answerFile = dir_ + "/answer.json";
  std::string command = "cd '" + dir_ + "' && HOME='" + dir_ +
                        "' JEXQCC_LSP_SERVER='" JEXQCC_BINARY_DIR "/jexqcc' JEXQCC_LSP_FILE='" +
                        dir_ + "/world.qc' JEXQCC_LSP_OUT='" + answerFile +
                        "' timeout 120 nvim --headless -u NONE -i NONE -n -c 'luafile " +
                        JEXQCC_SOURCE_DIR "/tests/lsp/neovim_check.lua' >/dev/null 2>&1";
  ASSERT_EQ(system(command.c_str()), 0) << "Neovim did not finish";
  std::string text = ReadWholeFile(answerFile);
  nlohmann::json answer = nlohmann::json::parse(text, nullptr, false);
  ASSERT_TRUE(answer.is_object()) << text;
  ASSERT_FALSE(answer.contains("error")) << text;
  EXPECT_EQ(answer["diagnostic"]["line"], 2) << text;
  EXPECT_EQ(answer["diagnostic"]["severity"], 1) << text;  // vim.diagnostic.severity.ERROR
  const nlohmann::json &definition = answer["definition"];
  ASSERT_TRUE(definition.is_object() || definition.is_array()) << text;
  const nlohmann::json &location = definition.is_array() ? definition[0] : definition;
  std::string uri = location["uri"];
  EXPECT_EQ(uri, "file://" + dir_ + "/world.qc");
  // The function's body starts just below its declaration.
  int line = location["range"]["start"]["line"];
  int declared = answer["max_line"];
  EXPECT_GT(line, declared) << text;
  EXPECT_LE(line, declared + 3) << text;
}

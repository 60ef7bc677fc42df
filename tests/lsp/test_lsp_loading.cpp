// The language server is part of the command-line program: it maps no GUI
// library and no front-end module.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/shell_commands.h"

TEST(LspLoading, ServerLoadsNoGuiLibrary) {
  std::string out;
  RunShellCommand("LD_DEBUG=libs '" JEXQCC_BINARY_DIR "/jexqcc' -lsp </dev/null", &out);
  EXPECT_NE(out.find("calling init"), std::string::npos) << out;
  EXPECT_EQ(out.find("libQt6"), std::string::npos) << out;
  EXPECT_EQ(out.find("jexqcc_frontend"), std::string::npos) << out;
}

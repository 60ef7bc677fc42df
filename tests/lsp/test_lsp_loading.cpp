// The language server is part of the command-line program: it maps no GUI
// library and no front-end module.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// Runs a shell command and returns what it printed on both streams.
static std::string CaptureOutput(const std::string &command) {
  std::string text;
  FILE *pipe = popen(("{ " + command + "; } 2>&1").c_str(), "r");
  if (!pipe) return text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  pclose(pipe);
  return text;
}

TEST(LspLoading, ServerLoadsNoGuiLibrary) {
  std::string out = CaptureOutput("LD_DEBUG=libs '" JEXQCC_BINARY_DIR "/jexqcc' -lsp </dev/null");
  EXPECT_NE(out.find("calling init"), std::string::npos) << out;
  EXPECT_EQ(out.find("libQt6"), std::string::npos) << out;
  EXPECT_EQ(out.find("jexqcc_frontend"), std::string::npos) << out;
}

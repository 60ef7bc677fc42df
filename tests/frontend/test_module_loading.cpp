// The split between the command-line compiler and the windowed front end:
// the module exports its entry, and a command-line compile maps no Qt.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "capture_command.h"

// Checks that the command-line compiler and the windowed front end stay separate. The module is
// loaded with dlopen and its symbols are looked up by name; the jexqcc program is then run as a
// command and its captured output is searched. LD_DEBUG=libs makes the dynamic loader log the
// libraries it handles, so that log shows whether Qt or the module came in.
TEST(FrontendModule, ExportsItsEntry) {
  std::string path = std::string(JEXQCC_BINARY_DIR) + "/jexqcc_frontend.so";
  void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  EXPECT_NE(dlsym(module, "JexFrontendMain"), nullptr);
  EXPECT_EQ(dlsym(module, "RunCompile"), nullptr) << "the module exports only its entry";
}

TEST(FrontendModule, CommandLineCompileLoadsNoGuiLibrary) {
  std::string out = CaptureCommand("LD_DEBUG=libs " + std::string(JEXQCC_BINARY_DIR) +
                                   "/jexqcc -stdout -?");
  // Proves that the loader's log was captured; on empty output the two absence checks below would
  // pass without meaning anything.
  EXPECT_NE(out.find("calling init"), std::string::npos) << out;
  EXPECT_EQ(out.find("libQt6"), std::string::npos) << out;
  EXPECT_EQ(out.find("jexqcc_frontend"), std::string::npos) << out;
}

TEST(FrontendModule, MissingModuleIsReportedNotACrash) {
  std::string out = CaptureCommand("JEXQCC_FRONTEND=/nonexistent/module.so " +
                                   std::string(JEXQCC_BINARY_DIR) + "/jexqcc; echo status=$?");
  EXPECT_NE(out.find("cannot load the front end"), std::string::npos) << out;
  EXPECT_NE(out.find("status=1"), std::string::npos) << out;
}

// The engine launch made from the settings: words of the engine arguments,
// paths, default arguments, and the reasons a start fails.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "frontend/frontend_state.h"
#include "frontend/link/engine_launch.h"
#include "frontend/link/engine_process.h"
#include "tests/support/scratch_directory.h"

namespace {

// Covers the way from user settings to a running engine. SplitEngineArguments cuts the argument
// line into words, BuildEngineLaunch resolves the paths against a current directory and assembles
// argv, and StartEngineProcess runs the result or gives a reason. The first three tests work on
// text alone, while the last starts real programs from a scratch directory.
TEST(EngineLaunch, ArgumentsSplitIntoWordsWithQuotesRespected) {
  // Quotes group text without ending a word, so a"b c"d is one word and "" is an empty one. Shell
  // characters have no special meaning.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"", {}},
      {"   ", {}},
      {"-window -nohome -game mod", {"-window", "-nohome", "-game", "mod"}},
      {"  -game\t\"my mod\"  +map start ", {"-game", "my mod", "+map", "start"}},
      {"\"\" x", {"", "x"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"unterminated quote", {"unterminated quote"}},
      {"; rm -rf / `id` $(id) | x", {";", "rm", "-rf", "/", "`id`", "$(id)", "|", "x"}},
  };
  for (const auto &[line, words] : cases) EXPECT_EQ(SplitEngineArguments(line), words) << line;
}

TEST(EngineLaunch, PathsComeFromTheBaseDirectoryAndTheEngineBinary) {
  FrontendSettings settings;
  settings.baseDirectory = "../quake";
  settings.engineBinary = "bin\\engine";
  settings.engineArgs = "-game \"my mod\"";
  EngineLaunch launch = BuildEngineLaunch(settings, "/home/u/quake/mymod");
  // The relative base is resolved against the given directory: "../quake" from /home/u/quake/mymod
  // gives /home/u/quake/quake.
  EXPECT_EQ(launch.directory, "/home/u/quake/quake");
  EXPECT_EQ(launch.executable, "/home/u/quake/quake/bin/engine");
  EXPECT_EQ(launch.argv, (std::vector<std::string>{launch.executable, "-game", "my mod", "-qcdebug"}));
  settings.baseDirectory = "/opt/game/";
  // An absolute engine path is used as it is, without the base directory.
  settings.engineBinary = "/usr/bin/engine";
  settings.engineArgs = "";
  launch = BuildEngineLaunch(settings, "/home/u");
  EXPECT_EQ(launch.directory, "/opt/game");
  EXPECT_EQ(launch.argv, (std::vector<std::string>{"/usr/bin/engine", "-qcdebug"}));
  settings.baseDirectory = ".";
  EXPECT_EQ(BuildEngineLaunch(settings, "/home/u").directory, "/home/u");
}

TEST(EngineLaunch, RelativePathsAndDefaultArguments) {
  EXPECT_EQ(RelativePath("/q/id1/progs", "/q"), "id1/progs");
  EXPECT_EQ(RelativePath("/q", "/q/"), ".");
  // The prefix must end at a whole path component, so /qq is not inside /q.
  EXPECT_EQ(RelativePath("/qq/x", "/q"), "/qq/x") << "outside: absolute";
  EXPECT_EQ(RelativePath("C:\\q\\id1", "C:/q"), "id1");
  EXPECT_EQ(RelativePath("/q/a/../b/./c/", "/q"), "b/c");
  EXPECT_EQ(DefaultEngineArguments("/q/mymod/src", "/q"), "-window -nohome -game mymod");
  // The game is the first directory below the base. Its name has a space, so it is quoted to
  // remain one word when split.
  EXPECT_EQ(DefaultEngineArguments("/q/my mod/src", "../.."), "-window -nohome -game \"my mod\"");
  EXPECT_EQ(DefaultEngineArguments("/q", "."), "-window -nohome");
  EXPECT_EQ(DefaultEngineArguments("/elsewhere", "/q"), "-window -nohome");
  EXPECT_EQ(GrandparentDirectory("/home/u/quake/mod"), "/home/u");
  EXPECT_EQ(GrandparentDirectory("/home"), "/");
}

class EngineStart : public ScratchDirectoryTest {
 protected:
  // Tries to start argv[0] in a directory; returns the failure reason.
  std::string StartFailure(const std::string &directory, const std::string &program) {
    EngineLaunch launch{directory, program, {program, "-qcdebug"}};
    EngineProcess process;
    std::string reason;
    if (StartEngineProcess(launch, "debuggerwnd 0\n", &process, &reason)) {
      // The child did start, so it is reaped here and not left behind.
      ReapEngineProcess(process, 1);
      return "started";
    }
    return reason;
  }
};

TEST_F(EngineStart, FailuresSayWhy) {
  Write("plain.txt", "not a program");
  chmod((dir_ + "/plain.txt").c_str(), 0644);
  EXPECT_EQ(StartFailure(dir_, dir_ + "/missing-engine"), "File Not Found");
  // /bin/true exists, so the reason can only come from the missing directory.
  EXPECT_EQ(StartFailure(dir_ + "/no-such-directory", "/bin/true"), "Path Not Found");
  // Permission checks can differ for root. The direct call below covers the same text for every
  // user.
  if (geteuid() != 0) {
    EXPECT_EQ(StartFailure(dir_, dir_ + "/plain.txt"), "Access Denied");
  }
  EXPECT_EQ(EngineStartFailureText(EACCES, false), "Access Denied");
  EXPECT_EQ(EngineStartFailureText(ENOEXEC, false), "gla: 8");
  EXPECT_EQ(StartFailure(dir_, "/bin/true"), "started");
}

}  // namespace

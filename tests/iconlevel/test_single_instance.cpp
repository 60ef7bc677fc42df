// One iconlevel per user: a second start brings the first to the front and
// ends; the command line and environment choose the store and the depth.
#include <QProcess>

#include "iconlevel/single_instance.h"
#include "iconlevel/start_up.h"
#include "tests/iconlevel/iconlevel_window_fixture.h"

using SingleInstanceTest = IconLevelWindowTest;

TEST_F(SingleInstanceTest, SecondStartRaisesTheFirstAndEnds) {
  // The name depends on the store path, so the scratch store keeps this test apart from an
  // iconlevel already running for the user.
  std::string name = InstanceName(store_);
  // The call must come before the second program starts: its false answer makes this process the
  // first instance.
  ASSERT_FALSE(RaiseRunningInstance(name)) << "this test is the first start";
  Open(32);
  g_iconlevel.frame->showMinimized();
  ASSERT_TRUE(g_iconlevel.frame->isMinimized());
  QProcess second;
  second.start(ICONLEVEL_BINARY, {"--store", QString::fromStdString(store_)});
  // This wait runs no event loop here, so the second program has to finish before this process
  // handles its events.
  ASSERT_TRUE(second.waitForFinished(30000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  // Events that arrived during the wait are handled now, and only then is the frame restored.
  for (int i = 0; i < 3; i++) QCoreApplication::processEvents();
  EXPECT_FALSE(g_iconlevel.frame->isMinimized());
  EXPECT_TRUE(g_iconlevel.frame->isVisible());
  ReleaseInstance();
  EXPECT_FALSE(RaiseRunningInstance(name)) << "once the first has gone, a start is first again";
  // The check above made this process the first instance again, so the name is given up once more.
  ReleaseInstance();
  EXPECT_NE(InstanceName(store_), InstanceName(store_ + "2"));
}

TEST(StartOptions, CommandLineBeatsEnvironment) {
  setenv("ICONLEVEL_STORE", "/from/environment", 1);
  setenv("ICONLEVEL_DISPLAY_DEPTH", "8", 1);
  const char *none[] = {"iconlevel"};
  StartOptions options = ReadStartOptions(1, none);
  EXPECT_EQ(options.storePath, "/from/environment");
  EXPECT_EQ(options.displayDepth, 8);
  const char *given[] = {"iconlevel", "--store", "/given", "--display-depth", "24", "--other"};
  // Both options override the environment, and the unknown "--other" is passed over.
  options = ReadStartOptions(6, given);
  EXPECT_EQ(options.storePath, "/given");
  EXPECT_EQ(options.displayDepth, 24);
  setenv("ICONLEVEL_DISPLAY_DEPTH", "eight", 1);
  // Neither "-1" nor "eight" counts as a depth, which leaves 0. The closing "--store" has no value
  // after it, so the path from the environment stands.
  const char *bad[] = {"iconlevel", "--display-depth", "-1", "--store"};
  options = ReadStartOptions(4, bad);
  EXPECT_EQ(options.displayDepth, 0) << "a depth that is no number leaves the screen's";
  EXPECT_EQ(options.storePath, "/from/environment");
  unsetenv("ICONLEVEL_STORE");
  unsetenv("ICONLEVEL_DISPLAY_DEPTH");
  // With no option and no variable left, the path falls back to the default location.
  options = ReadStartOptions(1, none);
  EXPECT_NE(options.storePath.find("/iconlevel/registry"), std::string::npos);
}

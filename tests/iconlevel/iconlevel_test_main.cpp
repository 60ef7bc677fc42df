// Entry of the iconlevel tests: one application object on the offscreen
// platform for every test, then GoogleTest.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

// Runs the iconlevel tests.
int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

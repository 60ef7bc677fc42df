// The front end's entry: the application object and the frame window.
#include "frontend/frontend_main.h"

#include <QApplication>
#include <QMainWindow>

// Runs the development front end until its last window closes.
int FrontendMain(int argc, char **argv) {
  QApplication app(argc, argv);
  QMainWindow frame;
  frame.setWindowTitle("JEX QuakeC Development Suite");
  frame.resize(640, 480);
  frame.show();
  return app.exec();
}

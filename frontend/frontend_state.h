// The front end's process-wide state: the project, the settings, the
// pending-work flags the main loop consumes and the frame's widgets.
#pragma once

#include <string>

class QMainWindow;
class QMdiArea;
class QTreeWidget;
class QComboBox;
class QWidget;

// Front-end settings kept in jexqcc.ini (the option-table choices live in
// the rows of the option tables themselves).
struct FrontendSettings {
  std::string engineBinary;   // engine executable, relative to the base directory
  std::string baseDirectory;  // the game's base directory
  std::string engineArgs;     // engine command line used when debugging
  bool log = false;           // write jexqcc.log during compiles
  bool compileOnStart = false;
  bool showAll = false;       // show keyword rows in the options window
  bool extraMargins = false;  // line-number and folding margins in editors
  bool hexen2 = false;
  bool extendedOpcodes = false;
};

// Work the main loop runs on its next pass.
struct PendingWork {
  bool compile = false;
  bool progsSrc = false;
  bool debug = false;
  bool options = false;
  bool quit = false;
  bool reloadProjectTree = false;
  std::string goToDefinition;  // at most 255 characters
  std::string grep;            // at most 255 characters
};

// Everything the front end keeps for the whole process.
struct FrontendState {
  std::string projectFile;      // srcfile
  std::string sourceDirectory;  // src
  std::string extraParameters;  // at most 16384 bytes
  bool explicitOptimisation = false;
  bool plainTextEditors = false;  // editors use the plain-text control, not Scintilla
  FrontendSettings settings;
  PendingWork pending;
  QMainWindow *frame = nullptr;
  QMdiArea *mdi = nullptr;
  QTreeWidget *projectTree = nullptr;
  QComboBox *definitionBox = nullptr;
  QTreeWidget *watchList = nullptr;
};

extern FrontendState g_frontend;

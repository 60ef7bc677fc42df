// The options window's parts: its controls, the commands of its buttons and
// the context help, for the window itself and for tests.
#pragma once

#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// Control identifiers of the options window.
enum OptionsControl : int {
  ControlLevel0 = 55,
  ControlLevel1 = 56,
  ControlLevel2 = 57,
  ControlLevel3 = 58,
  ControlDefault = 59,
  ControlDebug = 60,
  ControlProgsSrc = 61,
  ControlExtraParameters = 62,
  ControlOptimisationBox = 63,
  ControlFlagBox = 64,
  ControlSave = 65,
  ControlApply = 66,
  ControlHexen2 = 67,
  ControlExtendedInstructions = 68,
  ControlEngineBinary = 69,
  ControlBaseDirectory = 70,
  ControlEngineArgs = 71
};

// A check box and the table row it shows.
struct OptionBox {
  QCheckBox *box;
  int row;
};

// The open options window and its controls; all null when it is closed.
struct OptionsWindowParts {
  QWidget *window = nullptr;
  std::vector<OptionBox> optimisations;  // one per visible optimisation
  std::vector<OptionBox> flags;          // one per visible flag-table row
  QCheckBox *hexen2 = nullptr;
  QCheckBox *extendedInstructions = nullptr;
  QLineEdit *engineBinary = nullptr;
  QLineEdit *baseDirectory = nullptr;
  QLineEdit *engineArgs = nullptr;
  QPlainTextEdit *extraParameters = nullptr;
};

extern OptionsWindowParts g_optionsWindow;

// The window's class name and title.
inline constexpr const char *kOptionsWindowClass = "JEXOPTIONSWINDOW";
inline constexpr const char *kOptionsWindowTitle = "Options - JEX QuakeC compiler";

// Returns the first control of the open window with identifier `id`, or null.
QWidget *FindOptionsControl(int id);

// Runs the command of button `id` (55-61, 65, 66).
void RunOptionsCommand(int id);

// O0-O3: checks every visible optimisation whose level is at most `level`
// and clears the others, enables the boxes and sets the explicit mark.
void ChooseOptimisationLevel(int level);

// Default: every visible optimisation box to its table default, the boxes
// disabled, the explicit mark cleared.
void ChooseDefaultOptimisations();

// Debug: clears every visible optimisation box that harms debugging,
// enables the boxes and sets the explicit mark.
void ChooseDebugOptimisations();

// Apply: stores every control into the choices and settings, then closes.
void ApplyOptions();

// Save: as Apply, and writes the settings file before closing; a failed
// write says so.
void SaveOptions();

// progs.src: asks for a project file; the chosen one becomes the project
// file and current directory, and the project tree is reloaded.
void ChooseProjectFromOptions();

// Returns the context help of control `id` (the row's description for the
// option boxes), or null when it has none.
const char *OptionsHelpText(int id, const char *rowDescription);

// Gives `control` its context help: its What's This text, shown in a
// "Help" message box when asked for.
void AttachOptionsHelp(QWidget *control, const char *text);

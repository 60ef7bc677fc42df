// The frame window: its widgets beyond those in g_frontend, its creation,
// layout and command routing, and the main loop that runs pending work.
#pragma once

#include <string>

class QAction;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QTextEdit;
class QWidget;

// The frame's own widgets.
struct FrameWidgets {
  QPushButton *buttons[5] = {};  // Compile, Progs.src, Debug, Options, Quit
  QPushButton *defButton = nullptr;
  QPushButton *grepButton = nullptr;
  QWidget *client = nullptr;  // the frame's central widget, laid out by hand
  QMenu *windowMenu = nullptr;
  QAction *lineNumbersAction = nullptr;
  QMdiSubWindow *outputWindow = nullptr;  // "Compiler output", while open
  QTextEdit *outputText = nullptr;        // its text control, while open
};

extern FrameWidgets g_frame;

// Frame titles before and after the MDI area exists.
inline constexpr const char *kFrameTitle = "JEX QuakeC compiler";
inline constexpr const char *kSuiteTitle = "JEX QuakeC Development Suite";

// Creates the frame window with its menu, accelerators, MDI area, project
// tree, definition box, watch list and buttons, and shows it; false when it
// could not be made.
bool CreateFrameWindow();

// Destroys the frame window (the Quit button's work).
void DestroyFrameWindow();

// Places the frame's widgets for the client area's size.
void LayoutFrame();

// Routes a frame command: 32-71 to the active editor first, the rest (and
// what the editor does not take) to the frame's own handler.
void DispatchFrameCommand(int command);

// Runs a command the active editor did not take.
void RunGlobalCommand(int command);

// Runs the pending work the window events flagged (one pass of the main
// loop without the message dispatch and the sleep).
void RunPendingWork();

// One pass of the main loop: tree reload, message dispatch, pending work,
// a 10 ms sleep.
void RunMainLoopPass();

// Runs the main loop until the frame is gone and no editor remains.
void RunMainLoop();

// Dispatches every queued window message (the compile's step callback uses
// this too).
void DispatchWindowMessages();

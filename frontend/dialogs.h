// Message boxes and file dialogs. Every one the front end shows goes
// through this table, so tests can answer them without a modal window.
#pragma once

#include <string>

// Button sets and icons of a message box.
enum MessageButtons : int { DialogOk, DialogYesNo, DialogYesNoCancel };
enum DialogIcon : int { DialogNoIcon, DialogInformationIcon, DialogWarningIcon, DialogErrorIcon };

// The button the user pressed.
enum MessageAnswer : int { AnswerOk, AnswerYes, AnswerNo, AnswerCancel };

struct DialogTable {
  // Shows a message box; returns the button pressed (AnswerCancel or AnswerNo
  // when it was closed without one).
  MessageAnswer (*messageBox)(const std::string &caption, const std::string &text,
                             MessageButtons buttons, DialogIcon icon);
  // Asks for an existing file. `filters` is a list of "Name (*.ext)" entries
  // separated by ";;" (empty: every file). Returns the chosen path, or an
  // empty string when the user cancelled.
  std::string (*openFile)(const std::string &title, const std::string &filters,
                          const std::string &directory);
  // Asks for a folder; returns it, or an empty string when cancelled.
  std::string (*browseFolder)(const std::string &title, const std::string &directory);
};

// The table in use: the real dialogs unless a test replaced an entry.
extern DialogTable g_dialogs;

// The real dialogs, for restoring entries a test replaced.
const DialogTable &StandardDialogs();

// Shorthands for the common boxes.
MessageAnswer ShowMessage(const std::string &caption, const std::string &text,
                         MessageButtons buttons = DialogOk, DialogIcon icon = DialogNoIcon);

// The open-file filters of the project-file dialog.
inline constexpr const char *kProjectFileFilters = "QuakeC source (*.src);;All files (*)";

// What editors need from the rest of the front end (message boxes, the
// output window, the engine link), through a replaceable table so tests can
// answer and record instead of a modal box or a live engine.
#pragma once

#include <string>

// Buttons of a message box.
enum DialogButtons { kButtonsOk, kButtonsYesNo, kButtonsYesNoDefaultNo, kButtonsYesNoCancel };

// Answers of a message box.
enum DialogAnswer { kAnswerOk, kAnswerYes, kAnswerNo, kAnswerCancel };

// What the editors show, where their output goes and what they tell the
// engine.
struct EditorServices {
  // Shows a message box and returns the button chosen.
  DialogAnswer (*messageBox)(const std::string &text, const std::string &caption,
                             DialogButtons buttons);
  // Shows the output window with source annotations on or off.
  void (*showOutput)(bool annotations);
  // Prints text into the output window; an empty text clears it.
  void (*print)(const std::string &text);
  // Sends a protocol line to the engine.
  void (*sendToEngine)(const std::string &line);
};

// The table in use (message boxes and the output window by default).
extern EditorServices g_editorServices;

// Shows a message box through the table.
DialogAnswer AskUser(const std::string &text, const std::string &caption,
                     DialogButtons buttons);

// Prints into the output window through the table.
void PrintToOutput(const std::string &text);

// Sends a line to the engine through the table.
void TellEngine(const std::string &line);

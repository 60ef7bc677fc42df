// What editors need from the rest of the front end (message boxes, the
// output window, the engine link). Output and engine lines go through a
// replaceable table so tests can record them; message boxes go through the
// front end's dialog table.
#pragma once

#include <string>

#include "frontend/dialogs.h"

// The dialog table's button-set and answer types, named by their values.
using EditorButtons = decltype(DialogOk);
using EditorAnswer = decltype(AnswerOk);

// Where the editors' output goes and what they tell the engine.
struct EditorServices {
  // Shows the output window with source annotations on or off.
  void (*showOutput)(bool annotations);
  // Prints text into the output window; an empty text clears it.
  void (*print)(const std::string &text);
  // Sends a protocol line to the engine.
  void (*sendToEngine)(const std::string &line);
};

// The table in use (the output window and the engine link by default).
extern EditorServices g_editorServices;

// The default table, for restoring entries a test replaced.
const EditorServices &StandardEditorServices();

// Shows a message box through the dialog table.
EditorAnswer AskUser(const std::string &text, const std::string &caption,
                     EditorButtons buttons, DialogIcon icon = DialogNoIcon);

// Prints into the output window through the table.
void PrintToOutput(const std::string &text);

// Sends a line to the engine through the table.
void TellEngine(const std::string &line);

// Message boxes, output and engine lines of the editors.
#include "frontend/editor_services.h"

#include "frontend/engine_link.h"
#include "frontend/gui/output_window.h"
#include "frontend/runner/output_printer.h"

// Sends a line through the engine link.
static void SendLineToEngine(const std::string &line) { SendToEngine("%s", line.c_str()); }

// The default table.
const EditorServices &StandardEditorServices() {
  static const EditorServices services = {ShowOutputWindow, PrintOutputText, SendLineToEngine};
  return services;
}

EditorServices g_editorServices = StandardEditorServices();

// Shows a message box through the dialog table.
EditorAnswer AskUser(const std::string &text, const std::string &caption,
                     EditorButtons buttons, DialogIcon icon) {
  return ShowMessage(caption, text, buttons, icon);
}

// Prints into the output window through the table.
void PrintToOutput(const std::string &text) { g_editorServices.print(text); }

// Sends a line to the engine through the table.
void TellEngine(const std::string &line) { g_editorServices.sendToEngine(line); }

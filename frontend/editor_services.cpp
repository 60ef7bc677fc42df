// Message boxes, output and engine lines of the editors.
#include "frontend/editor_services.h"

#include <QMessageBox>
#include <cstdio>

#include "frontend/engine_link.h"

// Shows a modal message box.
static DialogAnswer ShowMessageBox(const std::string &text, const std::string &caption,
                                   DialogButtons buttons) {
  QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption),
                  QString::fromStdString(text));
  if (buttons == kButtonsOk) {
    box.setIcon(QMessageBox::Information);
    box.setStandardButtons(QMessageBox::Ok);
  } else if (buttons == kButtonsYesNoCancel) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  } else {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(buttons == kButtonsYesNoDefaultNo ? QMessageBox::No : QMessageBox::Yes);
  }
  int chosen = box.exec();
  if (chosen == QMessageBox::Yes) return kAnswerYes;
  if (chosen == QMessageBox::No) return kAnswerNo;
  if (chosen == QMessageBox::Cancel) return kAnswerCancel;
  return kAnswerOk;
}

// Shows nothing until the frame's output window exists.
static void ShowNoOutput(bool) {}

// Prints to standard output until the frame's output window exists.
static void PrintToStandardOutput(const std::string &text) {
  fputs(text.c_str(), stdout);
}

// Sends a line through the engine link.
static void SendLineToEngine(const std::string &line) { SendToEngine("%s", line.c_str()); }

EditorServices g_editorServices = {ShowMessageBox, ShowNoOutput, PrintToStandardOutput,
                                   SendLineToEngine};

// Shows a message box through the table.
DialogAnswer AskUser(const std::string &text, const std::string &caption,
                     DialogButtons buttons) {
  return g_editorServices.messageBox(text, caption, buttons);
}

// Prints into the output window through the table.
void PrintToOutput(const std::string &text) { g_editorServices.print(text); }

// Sends a line to the engine through the table.
void TellEngine(const std::string &line) { g_editorServices.sendToEngine(line); }

// Joins the compile runner to the output window, the project tree, the
// editors and the engine link.
#include "frontend/gui/compile_session.h"

#include <QTextEdit>

#include "frontend/engine_link.h"
#include "frontend/frontend_state.h"
#include "frontend/gui/editor_seam.h"
#include "frontend/gui/frame.h"
#include "frontend/gui/frame_parts.h"
#include "frontend/gui/output_window.h"
#include "frontend/runner/compile_runner.h"
#include "frontend/runner/compiler_arguments.h"
#include "frontend/runner/output_printer.h"

// The open editor's text size, through the editor seam.
static long SeamTextSize(const char *name) { return g_editorSeam.textSize(name); }

// The open editor's text, through the editor seam.
static bool SeamReadText(const char *name, std::string *bytes) {
  return g_editorSeam.readText(name, bytes);
}

// Reconciles the editors through the editor seam.
static void SeamReconcile() { g_editorSeam.reconcile(); }

// Adds a file the compiler found to the project tree.
static void AddFoundFile(const char *name) { AddProjectTreeFile(name); }

// Suspends or resumes redrawing of the output control.
static void SuspendOutputRedraw(bool suspend) {
  if (g_frame.outputText) g_frame.outputText->setUpdatesEnabled(!suspend);
}

// Between compile steps: repaint the output and take window messages.
static void RefreshDuringCompile() {
  if (g_frame.outputText) g_frame.outputText->repaint();
  DispatchWindowMessages();
}

// After a successful compile: the debugged engine reloads the program.
static void TellEngineToReload() {
  if (!EngineConnected()) return;
  BringEngineForward();
  SendToEngine("qcresume\nqcreload\n");
}

// Annotates through the editor seam.
static void SeamAnnotate(const std::string &file, int line, const std::string &text) {
  g_editorSeam.annotate(file, line, text);
}

// Clears annotations through the editor seam.
static void SeamClearAnnotations() { g_editorSeam.clearAnnotations(); }

// Connects the runner and the printer to the windows.
void InstallCompileLinks() {
  g_runnerLinks = {SeamTextSize,        SeamReadText,         SeamReconcile,     AddFoundFile,
                   SuspendOutputRedraw, RefreshDuringCompile, TellEngineToReload};
  g_printer.window = {ClearOutputControl, AppendOutputText, SetProjectTreeSeverity, SeamAnnotate,
                      SeamClearAnnotations};
}

// Runs one compile.
bool CompileFromFrontEnd(const std::string &extraParameters, bool parseOnly) {
  bool succeeded = RunFrontEndCompile(SplitExtraParameters(extraParameters), parseOnly);
  if (g_frame.outputText) {
    g_frame.outputText->setUpdatesEnabled(true);
    g_frame.outputText->repaint();
  }
  return succeeded;
}

// Tells whether a compile is running.
bool CompileRunning() { return FrontEndCompileRunning(); }

// Breakpoint and execution-line markers, margins and annotations.
#include "frontend/editor_markers.h"

#include <Qsci/qsciscintillabase.h>
#include <strings.h>

#include <cstdio>

#include "frontend/editor_record.h"
#include "frontend/editor_services.h"
#include "frontend/editor_text.h"
#include "frontend/editors.h"
#include "frontend/runner/output_printer.h"
#include "frontend/scintilla_setup.h"

using Sci = QsciScintillaBase;

enum : int {
  kBreakpointMarker = 0,
  kArrowMarker = 1,
  kBackgroundMarker = 2,
  kAnnotationLimit = 8191,
  kAnnotationsBoxed = 2,
};

// Sends a breakpoint line for a 0-based line to the engine.
static void SendBreakpoint(EditorWindow *editor, int state, int line) {
  char text[kEditorNameSize + 64];
  snprintf(text, sizeof text, "qcbreakpoint %i \"%s\" %i\n", state, editor->fileName, line + 1);
  TellEngine(text);
}

// Toggles the breakpoint marker on a line and tells the engine.
void ToggleBreakpoint(EditorWindow *editor, int line) {
  if (!editor->scintilla) {
    SendBreakpoint(editor, 2, line);
    return;
  }
  bool set = SendToScintilla(editor, Sci::SCI_MARKERGET, line) & (1 << kBreakpointMarker);
  if (set) SendToScintilla(editor, Sci::SCI_MARKERDELETE, line, kBreakpointMarker);
  else SendToScintilla(editor, Sci::SCI_MARKERADD, line, kBreakpointMarker);
  SendBreakpoint(editor, set ? 0 : 1, line);
}

// Handles a click in a margin.
void ClickMargin(EditorWindow *editor, long position, int margin) {
  int line = EditorLineOfPosition(editor, position);
  if (margin == 1) ToggleBreakpoint(editor, line);
  else if (margin == 2) SendToScintilla(editor, Sci::SCI_TOGGLEFOLD, line);
}

// Sets the execution-line markers on a line.
void MarkExecutionLine(EditorWindow *editor, int line) {
  SendToScintilla(editor, Sci::SCI_MARKERADD, line, kArrowMarker);
  SendToScintilla(editor, Sci::SCI_MARKERADD, line, kBackgroundMarker);
}

// Clears the execution-line markers in every editor.
void ClearExecutionMarkers() {
  for (EditorWindow *e = g_editors; e; e = e->next) {
    SendToScintilla(e, Sci::SCI_MARKERDELETEALL, kArrowMarker);
    SendToScintilla(e, Sci::SCI_MARKERDELETEALL, kBackgroundMarker);
  }
}

// Sets margin 0 and margin 2 of every editor.
void ApplyLineNumberMargins(bool on) {
  for (EditorWindow *e = g_editors; e; e = e->next)
    if (e->scintilla) SetScintillaMargins(e->scintilla, on);
}

// Returns the lines that carry the breakpoint marker.
std::vector<int> BreakpointLines(EditorWindow *editor) {
  std::vector<int> lines;
  if (!editor || !editor->scintilla) return lines;
  for (long line = SendToScintilla(editor, Sci::SCI_MARKERNEXT, 0, 1 << kBreakpointMarker);
       line >= 0;
       line = SendToScintilla(editor, Sci::SCI_MARKERNEXT, line + 1, 1 << kBreakpointMarker))
    lines.push_back(int(line));
  return lines;
}

// Returns a line's annotation text.
static std::string AnnotationOf(EditorWindow *editor, int line) {
  long length = editor->scintilla->SendScintilla(Sci::SCI_ANNOTATIONGETTEXT, (unsigned long)line,
                                                 (void *)nullptr);
  if (length <= 0) return std::string();
  std::string text(size_t(length) + 1, '\0');
  editor->scintilla->SendScintilla(Sci::SCI_ANNOTATIONGETTEXT, (unsigned long)line,
                                   (void *)text.data());
  text.resize(size_t(length));
  return text;
}

// Adds an annotation under a 1-based line of the editor of a file.
void AnnotateEditorLine(const std::string &file, int line, const std::string &text) {
  size_t start = text.find_first_not_of(" \t");
  std::string message = start == std::string::npos ? std::string() : text.substr(start);
  for (EditorWindow *e = g_editors; e; e = e->next) {
    if (!e->scintilla || strcasecmp(e->fileName, file.c_str()) != 0) continue;
    int at = line - 1;
    if (at < 0 || at >= EditorLineCount(e)) continue;
    message = CombineAnnotation(AnnotationOf(e, at), message);
    if (message.size() > size_t(kAnnotationLimit)) message.resize(kAnnotationLimit);
    e->scintilla->SendScintilla(Sci::SCI_ANNOTATIONSETTEXT, (uintptr_t)at, message.c_str());
    SendToScintilla(e, Sci::SCI_ANNOTATIONSETVISIBLE, kAnnotationsBoxed);
    return;
  }
}

// Removes the annotations of every Scintilla editor.
void ClearEditorAnnotations() {
  for (EditorWindow *e = g_editors; e; e = e->next)
    SendToScintilla(e, Sci::SCI_ANNOTATIONCLEARALL);
}

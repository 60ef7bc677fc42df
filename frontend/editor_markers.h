// Markers (breakpoints and the execution line), margin clicks and the
// annotations compile messages leave under source lines.
#pragma once

struct EditorWindow;

// Toggles the breakpoint marker on a 0-based line and sends
// "qcbreakpoint %i \"%s\" %i" with 1 when set, 0 when cleared.
void ToggleBreakpoint(EditorWindow *editor, int line);

// A click in a margin at a text position: margin 1 toggles the breakpoint,
// margin 2 the fold.
void ClickMargin(EditorWindow *editor, long position, int margin);

// Sets the execution-line markers (arrow and background) on a 0-based line.
void MarkExecutionLine(EditorWindow *editor, int line);

// The editor's window: its creation as an MDI child of the frame or as a
// top-level window, its title and its closing.
#pragma once

struct EditorWindow;

// Creates the window and text control of a new editor record; false when
// no window could be made.
bool CreateEditorWindow(EditorWindow *editor);

// Sets the title "%s:%i - JEXQCC Editor", starred while modified.
void RefreshEditorTitle(EditorWindow *editor);

// Shows, activates and focuses the editor's window.
void ActivateEditor(EditorWindow *editor);

// Asks "Would you like to save?" for a modified editor; false when the
// window must stay open.
bool AllowEditorClose(EditorWindow *editor);

// Connects the text control's notifications (editor_notifications.cpp).
void ConnectEditorNotifications(EditorWindow *editor);

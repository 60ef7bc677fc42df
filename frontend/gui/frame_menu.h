// The frame's menu and accelerator tables.
#pragma once

class QMainWindow;

// One menu item: the menu it belongs to, its text (the accelerator text
// after a tab) and its command; checkable items show a setting.
struct MenuItemRow {
  const char *menu;
  const char *text;
  int command;
};

// One accelerator: its key sequence in Qt's portable text and its command.
struct AcceleratorRow {
  const char *keys;
  int command;
};

// The menus in order, ended by a null entry.
extern const char *const g_menuTitles[];
// The menu items in order, ended by a row whose text is null.
extern const MenuItemRow g_menuItems[];
// The 13 accelerators, ended by a row whose keys are null.
extern const AcceleratorRow g_accelerators[];

// Builds the menu bar and the accelerators of the frame window.
void BuildFrameMenu(QMainWindow *frame);

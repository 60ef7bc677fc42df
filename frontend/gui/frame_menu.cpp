// The frame's menu bar, its window list and its accelerators.
#include "frontend/gui/frame_menu.h"

#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

#include "frontend/commands.h"
#include "frontend/frontend_state.h"
#include "frontend/gui/frame.h"

// Turns two constant tables into the frame's menu bar and its application-wide keys. Menu items
// and keys become separate actions that all end in DispatchFrameCommand, so a key and its menu
// item behave alike. The window entries are the exception: they are rebuilt each time their menu
// opens and activate an MDI child directly.
const char *const g_menuTitles[] = {"&File", "&Navigation", "&Window", "&Debug", "&Help", nullptr};

// The menu field must equal a g_menuTitles entry exactly, ampersand included, or the row appears
// nowhere. The text after a tab is only displayed; the key itself works through g_accelerators, so
// change both together.
const MenuItemRow g_menuItems[] = {
    {"&File", "Open new file ", CommandOpenNewFile},
    {"&File", "&Save\tCtrl+S ", CommandSave},
    {"&File", "&Recompile\tCtrl+R ", CommandRecompile},
    {"&File", "Undo\tCtrl+Z", CommandUndo},
    {"&File", "Redo\tCtrl+Y", CommandRedo},
    {"&Navigation", "Go to definition\tF12", CommandGoToDefinition},
    {"&Navigation", "Grep for selection\tCtrl+G", CommandGrepSelection},
    {"&Navigation", "Open selected file", CommandOpenSelectedFile},
    {"&Navigation", "Show Output Window\tF6", CommandShowOutputWindow},
    {"&Navigation", "Show Line Numbers", CommandShowLineNumbers},
    {"&Window", "Cascade", CommandCascade},
    {"&Window", "Tile Horizontally", CommandTileHorizontally},
    {"&Window", "Tile Vertically", CommandTileVertically},
    {"&Debug", "Rebuild\tF7", CommandRebuild},
    {"&Debug", "Set Next Statement\tF8", CommandSetNextStatement},
    {"&Debug", "Run/Resume\tF5", CommandRunResume},
    {"&Debug", "Step Over\tF10", CommandStepOver},
    {"&Debug", "Step Into\tF11", CommandStepInto},
    {"&Debug", "Step Out\tShift-F11", CommandStepOut},
    {"&Debug", "Set Breakpoint\tF9", CommandSetBreakpoint},
    {"&Help", "About", CommandAbout},
    {nullptr, nullptr, 0},
};

const AcceleratorRow g_accelerators[] = {
    {"Ctrl+S", CommandSave},          {"Ctrl+F", CommandFocusDefinitionBox},
    {"Ctrl+G", CommandGrepSelection}, {"Ctrl+R", CommandRecompile},
    {"F5", CommandRunResume},         {"F6", CommandShowOutputWindow},
    {"F7", CommandRebuild},           {"F8", CommandSetNextStatement},
    {"F9", CommandSetBreakpoint},     {"F10", CommandStepOver},
    {"F11", CommandStepInto},         {"Shift+F11", CommandStepOut},
    {"F12", CommandGoToDefinition},   {nullptr, 0},
};

// Makes an action that runs a frame command when triggered.
static QAction *MakeCommandAction(QObject *owner, const char *text, int command) {
  QAction *action = new QAction(QString::fromUtf8(text), owner);
  // RefillWindowList reads this number to tell the fixed items from window entries.
  action->setData(command);
  QObject::connect(action, &QAction::triggered, [command] { DispatchFrameCommand(command); });
  return action;
}

// Refills the window list below the fixed items of the "&Window" menu; its
// entries get identifiers from 72 up.
static void RefillWindowList(QMenu *menu) {
  // actions() returns a copy of the list, so removing entries inside the loop does not disturb the
  // iteration.
  for (QAction *action : menu->actions())
    if (action->isSeparator() || action->data().toInt() >= kFirstWindowListCommand) {
      menu->removeAction(action);
      action->deleteLater();
    }
  // The old entries are already gone here, so without windows the menu keeps just its fixed items.
  if (!g_frontend.mdi) return;
  QList<QMdiSubWindow *> windows = g_frontend.mdi->subWindowList();
  if (windows.isEmpty()) return;
  menu->addSeparator();
  int command = kFirstWindowListCommand;
  for (QMdiSubWindow *window : windows) {
    // The first window gets data 72 and the label "&1 title", since 72 - 72 + 1 = 1. The title is
    // substituted last, so a percent sign in it is not taken for a placeholder.
    QAction *action = menu->addAction(
        QString("&%1 %2").arg(command - kFirstWindowListCommand + 1).arg(window->windowTitle()));
    action->setData(command++);
    action->setCheckable(true);
    action->setChecked(window == g_frontend.mdi->activeSubWindow());
    QObject::connect(action, &QAction::triggered,
                     [window] { g_frontend.mdi->setActiveSubWindow(window); });
  }
}

// Builds the menus from the item table.
static void BuildMenus(QMainWindow *frame) {
  for (int m = 0; g_menuTitles[m]; ++m) {
    QMenu *menu = frame->menuBar()->addMenu(QString::fromUtf8(g_menuTitles[m]));
    for (const MenuItemRow *row = g_menuItems; row->text; ++row) {
      // Rows keep their table order within a menu; the "&Help" pass, for example, picks up only
      // "About".
      if (strcmp(row->menu, g_menuTitles[m]) != 0) continue;
      QAction *action = MakeCommandAction(frame, row->text, row->command);
      if (row->command == CommandShowLineNumbers) {
        action->setCheckable(true);
        action->setChecked(g_frontend.settings.extraMargins);
        // Kept so that ToggleLineNumbers can set the check mark to match the setting; setChecked
        // does not emit triggered, so the command does not run again.
        g_frame.lineNumbersAction = action;
      }
      menu->addAction(action);
    }
    if (strcmp(g_menuTitles[m], "&Window") == 0) {
      g_frame.windowMenu = menu;
      // Windows come and go without notifying the menu, so the list is refreshed just before it is
      // shown.
      QObject::connect(menu, &QMenu::aboutToShow, [menu] { RefillWindowList(menu); });
    }
  }
}

// Adds the accelerators as frame actions that work in every window of the
// front end.
static void BuildAccelerators(QMainWindow *frame) {
  for (const AcceleratorRow *row = g_accelerators; row->keys; ++row) {
    QAction *action = MakeCommandAction(frame, row->keys, row->command);
    action->setShortcut(QKeySequence(QString::fromUtf8(row->keys)));
    // The default context would limit the key to the frame's own window.
    action->setShortcutContext(Qt::ApplicationShortcut);
    action->setObjectName(QString("accelerator%1").arg(row->command));
    // A shortcut takes effect only once its action is added to a widget; having the frame as
    // parent is not enough.
    frame->addAction(action);
  }
}

// Builds the menu bar and the accelerators.
void BuildFrameMenu(QMainWindow *frame) {
  BuildMenus(frame);
  BuildAccelerators(frame);
}

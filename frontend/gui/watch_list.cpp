// The watch list: names whose values the debugged engine reports; shown
// only while an engine is connected. Double-clicking a row edits its name;
// a finished edit asks the engine for the value.
#include <QHeaderView>
#include <QTreeWidget>

#include "frontend/engine_link.h"
#include "frontend/frontend_state.h"
#include "frontend/gui/frame.h"
#include "frontend/gui/frame_parts.h"

// The text of the row that adds a new watch.
static const char *const kAddRowText = "<click to add>";

// Appends an empty watch row.
static QTreeWidgetItem *AppendAddRow(QTreeWidget *list) {
  QTreeWidgetItem *item = new QTreeWidgetItem(list, QStringList{kAddRowText, ""});
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  return item;
}

// A name edit finished: a new "<click to add>" row after the last one, the
// engine asked for the value, the frame laid out again.
static void FinishWatchEdit(QTreeWidget *list, QTreeWidgetItem *item, int column) {
  if (column != 0) return;
  std::string name = item->text(0).toStdString();
  if (name.size() > 255) name.resize(255);
  if (list->indexOfTopLevelItem(item) == list->topLevelItemCount() - 1) {
    QSignalBlocker blocker(list);
    AppendAddRow(list);
  }
  SendToEngine("qcinspect \"%s\" \"%s\"\n", name.c_str(), "");
  LayoutFrame();
}

// Creates the watch list.
QTreeWidget *CreateWatchList(QWidget *parent) {
  QTreeWidget *list = new QTreeWidget(parent);
  list->setObjectName("watchList");
  list->setColumnCount(2);
  list->setHeaderLabels({"Variable", "Value"});
  list->setColumnWidth(0, 320);
  list->setRootIsDecorated(false);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setStyleSheet("QTreeView::item { border: 1px solid #d0d0d0; }");
  AppendAddRow(list);
  QObject::connect(list, &QTreeWidget::itemDoubleClicked,
                   [list](QTreeWidgetItem *item, int) { list->editItem(item, 0); });
  QObject::connect(list, &QTreeWidget::itemChanged,
                   [list](QTreeWidgetItem *item, int column) { FinishWatchEdit(list, item, column); });
  list->hide();
  return list;
}

// The number of rows of the watch list.
int WatchListRowCount() {
  return g_frontend.watchList ? g_frontend.watchList->topLevelItemCount() : 0;
}

// The watch list: names whose values the debugged engine reports; shown
// only while an engine is connected.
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

// Creates the watch list.
QTreeWidget *CreateWatchList(QWidget *parent) {
  QTreeWidget *list = new QTreeWidget(parent);
  list->setObjectName("watchList");
  list->setColumnCount(2);
  list->setHeaderLabels({"Variable", "Value"});
  list->setColumnWidth(0, 320);
  list->setRootIsDecorated(false);
  list->setEditTriggers(QAbstractItemView::DoubleClicked);
  AppendAddRow(list);
  list->hide();
  return list;
}

// The number of rows of the watch list.
int WatchListRowCount() {
  return g_frontend.watchList ? g_frontend.watchList->topLevelItemCount() : 0;
}

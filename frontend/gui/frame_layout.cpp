// Placing the frame's widgets: the tree column on the left, the buttons
// along the bottom, the watch list (while debugging) above the MDI area.
#include <QComboBox>
#include <QMdiArea>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

#include "frontend/engine_link.h"
#include "frontend/frontend_state.h"
#include "frontend/gui/frame.h"
#include "frontend/gui/frame_parts.h"

// Places the frame's widgets for the client area's size.
void LayoutFrame() {
  if (!g_frame.client) return;
  const int width = g_frame.client->width(), height = g_frame.client->height();
  const int buttonTop = height - 32;
  for (int i = 0; i < 5; ++i)
    if (g_frame.buttons[i])
      g_frame.buttons[i]->setGeometry(width * i / 5, buttonTop, width * (i + 1) / 5 - width * i / 5,
                                      32);
  int left = 0;
  if (g_frontend.projectTree) {
    left = 192;
    g_frontend.projectTree->setGeometry(0, 0, 192, std::max(0, height - 82));
    if (g_frontend.definitionBox) g_frontend.definitionBox->setGeometry(0, height - 81, 192, 24);
    if (g_frame.defButton) g_frame.defButton->setGeometry(0, height - 57, 96, 24);
    if (g_frame.grepButton) g_frame.grepButton->setGeometry(96, height - 57, 96, 24);
  }
  int watchHeight = 0;
  if (g_frontend.watchList && EngineConnected())
    watchHeight = std::min((WatchListRowCount() + 2) * 16, std::max(0, buttonTop) / 2);
  if (g_frontend.watchList) {
    g_frontend.watchList->setGeometry(left, 0, std::max(0, width - left), watchHeight);
    g_frontend.watchList->setVisible(watchHeight > 0);
  }
  if (g_frontend.mdi)
    g_frontend.mdi->setGeometry(left, watchHeight, std::max(0, width - left),
                                std::max(0, buttonTop - watchHeight));
}
